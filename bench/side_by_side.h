// The standard form side by side with the fastest DOM parsers (yyjson, simdjson), under equal
// memory pages: each case runs in a child of its own page setting, the readers taking turns
// round by round, and each figure is the min / median / max over the rounds of ours / peer.
#pragma once

#include <string>
#include <vector>

// The memory pages a child runs with. PAGES_OWN is unequal wherever the library advises the
// kernel on its pages (it did for its large blocks) and the peers' plain malloc does not.
enum PageSetting {
    PAGES_OWN,    // as shipped: the library's own advice, if any, the peers' plain malloc
    PAGES_HUGE,   // GLIBC_TUNABLES=glibc.malloc.hugetlb=1: malloc asks for huge pages for all
    PAGES_SMALL,  // transparent huge pages off for the process (prctl): small pages for all
};

const char* namePageSetting(PageSetting pages);

enum SideReader {
    SIDE_OURS,           // KV_createStandardJSON and the getters
    SIDE_OURS_SMALL,     // the same with huge pages off around the call, to weigh the advice
    SIDE_YYJSON,         // the file read whole into a buffer of its own, then yyjson_read_opts
    SIDE_YYJSON_INSITU,  // the same, parsed in the buffer (YYJSON_READ_INSITU)
    SIDE_SIMDJSON,       // dom::parser::load, a new parser each time
    SIDE_NOTHING,        // the bare process, for the memory figures
};

const char* nameSideReader(SideReader reader);

// Whether kvbench was built with the yyjson peer (its sources beside the checkout).
bool haveYyjson();

enum SideJob {
    JOB_CREATE,      // read and parse the file, then drop the document
    JOB_PARAMETERS,  // the parameter file: create, five numbers, one string, destroy
    JOB_ARRAY,       // create, size of "values", fill 'values' into doubles, destroy
    JOB_PEAK,        // create and hold the document: the child's VmHWM
};

const char* nameSideJob(SideJob job);

// What a case asks a child for: one file, the readers in their turn order, rounds of batches.
struct SideRequest {
    PageSetting pages;                // the child's memory pages
    SideJob job;                      // what each reader does per call
    std::string file;                 // the input
    int rounds;                       // turns of every reader
    int batch;                        // calls per turn; the time is per call
    std::vector<SideReader> readers;  // in the order of the first round, rotated after
    std::vector<std::string> paths;   // JOB_PARAMETERS: five number paths, then a string path
};

// What the child gave back for one reader.
struct SideReply {
    SideReader reader;
    unsigned long long sum;       // the checksum of its first call (see Checksum)
    long long count;              // its count
    std::vector<double> samples;  // seconds per call per round; KiB of peak for JOB_PEAK
};

// Runs the request in a fresh child (fork and exec, then the page setting); false when the
// child failed, outlasted limitSeconds, or gave no readable reply.
bool runSideChild(const SideRequest& request, double limitSeconds, std::vector<SideReply>* out);

// The --side-child side: argv after that flag; returns the exit code.
int runSideChildMain(int argc, char** argv);
