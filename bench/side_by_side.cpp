// The side-by-side cases' child: sets its memory pages, then lets the readers take turns on one
// job, round by round, and writes each reader's first checksum and its samples to its parent.
#include "side_by_side.h"

#include "KV_JsonReader.h"
#include "bench_inputs.h"
#include "child_runs.h"

#include <simdjson.h>

#if defined(KV_BENCH_HAVE_YYJSON)
#include <yyjson.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Serves twice in runSideChildMain: it is written to GLIBC_TUNABLES before the restart and
// searched for after it. Finding it there is what stops the child from restarting itself again and
// again.
constexpr const char* HUGE_PAGES_TUNABLE = "glibc.malloc.hugetlb=1";

// These three tables are what findNamed searches when the child reads its command line. A new
// enumerator needs an entry here as well as a name in its naming function, or the child turns the
// name down with exit code 2.
const PageSetting ALL_PAGES[] = {PAGES_OWN, PAGES_HUGE, PAGES_SMALL};
const SideReader ALL_READERS[] = {SIDE_OURS,          SIDE_OURS_SMALL, SIDE_YYJSON,
                                  SIDE_YYJSON_INSITU, SIDE_SIMDJSON,   SIDE_NOTHING};
const SideJob ALL_JOBS[] = {JOB_CREATE, JOB_PARAMETERS, JOB_ARRAY, JOB_PEAK};

// Compares name with what nameOf gives for each item, so the spelling lives only in the naming
// functions. Writes *found on a match alone; otherwise the caller's starting value stays and the
// result is false.
template <typename Item, size_t count>
bool findNamed(const Item (&items)[count], const char* (*nameOf)(Item), const char* name,
               Item* found)
{
    for (Item item : items) {
        if (std::strcmp(nameOf(item), name) == 0) {
            *found = item;
            return true;
        }
    }
    return false;
}

// Takes the kernel's high-water mark of resident memory, or -1 when the status file cannot be
// opened or has no such line. The mark belongs to the whole process and does not fall when memory
// is freed, so a reader that runs later in the same child also reports the peak of those before
// it.
int64_t readPeakKiB()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return -1;
    }
    char line[256];
    int64_t kib = -1;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            // strtoll skips the blanks after the six characters of the label and stops at the
            // unit: "VmHWM:    5120 kB" gives 5120.
            kib = std::strtoll(line + 6, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kib;
}

#if defined(KV_BENCH_HAVE_YYJSON)
// The file whole in a buffer of the peer's own, with the padding yyjson asks for, through the
// same four system calls as the library's file reading: open, fstat, read, close.
struct PaddedText {
    char* bytes = nullptr;  // length bytes, then zeros; released by releaseText
    size_t length = 0;
};

// On true the caller owns text->bytes, which comes from malloc and goes back through std::free. On
// false nothing is left to release: the descriptor is closed and bytes is null, given a fresh
// PaddedText.
bool readPadded(const char* file, PaddedText* text)
{
    int descriptor = open(file, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    struct stat about {};
    bool read = fstat(descriptor, &about) == 0;
    // A failed fstat leaves about without a usable size, so the size becomes 0 and the null buffer
    // below carries the failure to the check after close.
    size_t size = read ? static_cast<size_t>(about.st_size) : 0;
    constexpr size_t PADDING = 64;  // yyjson needs 4, simdjson's own reading pads its own
    text->bytes = read ? static_cast<char*>(std::malloc(size + PADDING)) : nullptr;
    size_t done = 0;
    // One read may return less than was asked for, so the loop goes on from done: a file of 10000
    // bytes may arrive as 4096 and then 5904. An error, or an end of file that comes too early,
    // leaves done short of size.
    while (text->bytes != nullptr && done < size) {
        ssize_t got = ::read(descriptor, text->bytes + done, size - done);
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    close(descriptor);
    // Both failures share this exit, as free does nothing with a null pointer. An empty file is no
    // failure here: the buffer still has its padding and done equals size at 0.
    if (text->bytes == nullptr || done != size) {
        std::free(text->bytes);
        text->bytes = nullptr;
        return false;
    }
    // malloc leaves the padding with indeterminate bytes; the parser is promised zeros after the
    // text.
    std::memset(text->bytes + size, 0, PADDING);
    text->length = size;
    return true;
}
#endif

// Calls the segments of a dotted path in turn, without allocating.
template <typename Step>
bool walkPath(std::string_view path, Step&& step)
{
    // For "a.b.c" step sees "a", "b" and "c"; a path without a dot is one segment, and an empty
    // path gives one empty segment. The segments are views into path and carry no NUL, so step has
    // to use their length.
    size_t start = 0;
    for (;;) {
        size_t dot = path.find('.', start);
        std::string_view segment = path.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // The first segment that step refuses ends the walk, so no later segment is looked up in a
        // value that was not found.
        if (!step(segment)) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        start = dot + 1;
    }
}

// One call of a job by one reader; the checksum lets the parent check what it read, and for
// JOB_PEAK it holds the document while the peak is read.
struct JobContext {
    SideJob job;
    const char* file;
    // The context owns neither vector; both live in runSideChildMain for as long as the rounds
    // last.
    const std::vector<std::string>* paths;  // JOB_PARAMETERS: five numbers, then a string
    // Shared by the readers in turn. It grows when an array needs more room and is not shrunk, so
    // after the first calls no reader pays for its allocation, and its size may exceed the current
    // array's count.
    std::vector<double>* values;            // JOB_ARRAY: room for the elements
    int64_t peakKiB = 0;                    // JOB_PEAK: VmHWM with the document alive
};

// Takes count apart from the vector because the shared buffer may be longer than the array just
// read; elements past count are left from earlier calls or from resize.
void sumArray(const std::vector<double>& values, size_t count, Checksum* sum)
{
    for (size_t i = 0; i < count; ++i) {
        sum->addValue(values[i]);
    }
}

// Creates and destroys the handle within the call, so the time covers the document's whole life.
// The string is measured and the peak is read before the destroy, while the document still exists.
Checksum runOurs(JobContext* context)
{
    Checksum sum;
    void* handle = KV_createStandardJSON(context->file);
    switch (context->job) {
    case JOB_CREATE: break;
    case JOB_PARAMETERS:
        // Written as i + 1 < size so that nothing is subtracted from an unsigned size. With six
        // paths, i runs from 0 to 4 for the numbers and back() is the string. This job needs at
        // least one path.
        for (size_t i = 0; i + 1 < context->paths->size(); ++i) {
            sum.addValue(KV_getDoubleFromJSON(handle, (*context->paths)[i].c_str()));
        }
        sum.addLength(std::strlen(KV_getStringFromJSON(handle, context->paths->back().c_str())));
        break;
    case JOB_ARRAY: {
        int count = KV_getArraySizeFromJSON(handle, "values");
        if (static_cast<size_t>(count) > context->values->size()) {
            context->values->resize(static_cast<size_t>(count));
        }
        KV_getDoubleArrayFromJSON(handle, "values", context->values->data(), count);
        sumArray(*context->values, static_cast<size_t>(count), &sum);
        break;
    }
    case JOB_PEAK: context->peakKiB = readPeakKiB(); break;
    }
    KV_destroyJSON(handle);
    return sum;
}

// The parser owns the document, so root and the values taken from it are good only while parser
// lives. Being local, it also makes each call pay for its own buffers. A file that does not load,
// or a missing array, gives a count of -1 as the mark of failure.
Checksum runSimdjson(JobContext* context)
{
    Checksum sum;
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.load(context->file).get(root) != simdjson::SUCCESS) {
        return Checksum{0, -1};
    }
    switch (context->job) {
    case JOB_CREATE: break;
    case JOB_PARAMETERS:
        for (size_t i = 0; i < context->paths->size(); ++i) {
            // Each path starts from the root again; the step then moves at down one level per
            // segment. A missing key, or a value that is not an object, gives an error and ends
            // the walk.
            simdjson::dom::element at = root;
            bool found = walkPath((*context->paths)[i], [&](std::string_view segment) {
                return at.at_key(segment).get(at) == simdjson::SUCCESS;
            });
            if (i + 1 < context->paths->size()) {
                double number = 0.0;
                // A path that is missing or of another type adds 0.0, so each number path still
                // puts one value into the checksum. get_double takes integers too.
                sum.addValue(found && at.get_double().get(number) == simdjson::SUCCESS ? number
                                                                                       : 0.0);
            } else {
                std::string_view text;
                sum.addLength(found && at.get_string().get(text) == simdjson::SUCCESS ? text.size()
                                                                                      : 0);
            }
        }
        break;
    case JOB_ARRAY: {
        simdjson::dom::array values;
        if (root.at_key("values").get(values) != simdjson::SUCCESS) {
            return Checksum{0, -1};
        }
        size_t count = values.size();
        if (count > context->values->size()) {
            context->values->resize(count);
        }
        // Taken after the resize, which may move the buffer.
        double* into = context->values->data();
        for (simdjson::dom::element element : values) {
            double number = 0.0;
            *into++ = element.get_double().get(number) == simdjson::SUCCESS ? number : 0.0;
        }
        sumArray(*context->values, count, &sum);
        break;
    }
    case JOB_PEAK: context->peakKiB = readPeakKiB(); break;
    }
    return sum;
}

#if defined(KV_BENCH_HAVE_YYJSON)
// The two forms differ in who needs the text. A plain parse copies what it keeps, so the text can
// go at once; an in-situ parse leaves strings in the buffer, which must then outlive the document.
Checksum runYyjson(JobContext* context, bool insitu)
{
    Checksum sum;
    PaddedText text;
    if (!readPadded(context->file, &text)) {
        return Checksum{0, -1};
    }
    yyjson_doc* document = yyjson_read_opts(text.bytes, text.length,
                                            insitu ? YYJSON_READ_INSITU : 0, nullptr, nullptr);
    if (!insitu) {
        std::free(text.bytes);  // the document holds no pointer into the text
        // Set to null so that the frees further down, shared with the in-situ form, do nothing
        // here.
        text.bytes = nullptr;
    }
    if (document == nullptr) {
        std::free(text.bytes);
        return Checksum{0, -1};
    }
    yyjson_val* root = yyjson_doc_get_root(document);
    switch (context->job) {
    case JOB_CREATE: break;
    case JOB_PARAMETERS:
        for (size_t i = 0; i < context->paths->size(); ++i) {
            yyjson_val* at = root;
            bool found = walkPath((*context->paths)[i], [&](std::string_view segment) {
                // yyjson_obj_getn takes the key with its length, which suits a segment that has no
                // NUL. It returns null for a missing key and for a value that is not an object.
                at = yyjson_obj_getn(at, segment.data(), segment.size());
                return at != nullptr;
            });
            if (i + 1 < context->paths->size()) {
                sum.addValue(found && yyjson_is_num(at) ? yyjson_get_num(at) : 0.0);
            } else {
                sum.addLength(found && yyjson_is_str(at) ? yyjson_get_len(at) : 0);
            }
        }
        break;
    case JOB_ARRAY: {
        yyjson_val* values = yyjson_obj_get(root, "values");
        // The size is 0 when "values" is missing or is no array; the loop then does not run and
        // the checksum stays empty.
        size_t count = yyjson_arr_size(values);
        if (count > context->values->size()) {
            context->values->resize(count);
        }
        double* into = context->values->data();
        size_t index = 0;
        size_t limit = 0;
        yyjson_val* element = nullptr;
        yyjson_arr_foreach(values, index, limit, element)
        {
            *into++ = yyjson_get_num(element);
        }
        sumArray(*context->values, count, &sum);
        break;
    }
    case JOB_PEAK: context->peakKiB = readPeakKiB(); break;
    }
    // The document goes before the text, since an in-situ document points into it.
    yyjson_doc_free(document);
    std::free(text.bytes);
    return sum;
}
#endif

// Sends one call to its reader. A reader that this build lacks, or an unknown value, gives the
// failure mark of count -1.
Checksum runReader(SideReader reader, JobContext* context)
{
    switch (reader) {
    case SIDE_OURS: return runOurs(context);
    case SIDE_OURS_SMALL: {
        // new faults take small pages while the flag is set; it is this process's alone
        prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
        // Creation, reading and destruction all happen inside runOurs, so the flag covers the
        // document's whole life and is lifted before the next reader's turn.
        Checksum sum = runOurs(context);
        prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
        return sum;
    }
    case SIDE_SIMDJSON: return runSimdjson(context);
#if defined(KV_BENCH_HAVE_YYJSON)
    case SIDE_YYJSON: return runYyjson(context, false);
    case SIDE_YYJSON_INSITU: return runYyjson(context, true);
#else
    case SIDE_YYJSON:
    case SIDE_YYJSON_INSITU: return Checksum{0, -1};
#endif
    // Parses nothing and returns an empty checksum; the peak it stores is the floor to hold the
    // other readers' figures against.
    case SIDE_NOTHING: context->peakKiB = readPeakKiB(); return Checksum();
    }
    return Checksum{0, -1};
}

// Uses the steady clock, which a change of the system time does not move.
double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// These names travel on the child's command line and are matched there by findNamed, so they must
// differ from one another. "?" stands for a value outside the enum and matches no entry.
const char* namePageSetting(PageSetting pages)
{
    switch (pages) {
    case PAGES_OWN: return "own";
    case PAGES_HUGE: return "huge";
    case PAGES_SMALL: return "small";
    }
    return "?";
}

// These names also open the reply lines, which are read back with %63s: they must hold no blanks
// and stay within 63 characters.
const char* nameSideReader(SideReader reader)
{
    switch (reader) {
    case SIDE_OURS: return "ours";
    case SIDE_OURS_SMALL: return "ours_small_pages";
    case SIDE_YYJSON: return "yyjson";
    case SIDE_YYJSON_INSITU: return "yyjson_insitu";
    case SIDE_SIMDJSON: return "simdjson";
    case SIDE_NOTHING: return "nothing";
    }
    return "?";
}

const char* nameSideJob(SideJob job)
{
    switch (job) {
    case JOB_CREATE: return "create";
    case JOB_PARAMETERS: return "parameters";
    case JOB_ARRAY: return "array";
    case JOB_PEAK: return "peak";
    }
    return "?";
}

// Lets a caller leave the two yyjson readers out of a request; in a build without them they would
// only return the failure mark.
bool haveYyjson()
{
#if defined(KV_BENCH_HAVE_YYJSON)
    return true;
#else
    return false;
#endif
}

// Writes the request as arguments, runs the child and reads its lines back. On false, out may
// still hold its old contents or only some of the replies, so use it on true alone.
bool runSideChild(const SideRequest& request, double limitSeconds, std::vector<SideReply>* out)
{
    // The order must match the indices that runSideChildMain reads. The number of paths goes ahead
    // of the paths because the readers follow them with no other boundary.
    std::vector<std::string> arguments = {"--side-child",
                                          namePageSetting(request.pages),
                                          nameSideJob(request.job),
                                          request.file,
                                          std::to_string(request.rounds),
                                          std::to_string(request.batch),
                                          std::to_string(request.paths.size())};
    arguments.insert(arguments.end(), request.paths.begin(), request.paths.end());
    for (SideReader reader : request.readers) {
        arguments.emplace_back(nameSideReader(reader));
    }
    ChildReply reply = runFreshChild(arguments, limitSeconds);
    if (reply.end != TRIAL_DONE) {
        return false;
    }
    // one line per reader: "name sum count sample sample ..."
    out->clear();
    const char* at = reply.text.c_str();
    // The child prints in the order of its arguments, whatever the turns were, so the lines can be
    // matched with request.readers one by one.
    for (SideReader reader : request.readers) {
        char name[64] = {};
        SideReply line{reader, 0, 0, {}};
        int used = 0;
        // %n stores how far the scan got but is not counted in the result, hence 3 and not 4. The
        // name check catches a reply that is out of step.
        if (std::sscanf(at, "%63s %llu %lld%n", name, &line.sum, &line.count, &used) != 3 ||
            std::strcmp(name, nameSideReader(reader)) != 0) {
            return false;
        }
        at += used;
        for (int round = 0; round < request.rounds; ++round) {
            double sample = 0.0;
            // Exactly one sample per round is expected. The scan skips blanks and newlines, so a
            // line that is too short runs into the next reader's name, which is no number, and the
            // reply is refused.
            if (std::sscanf(at, "%lf%n", &sample, &used) != 1) {
                return false;
            }
            at += used;
            line.samples.push_back(sample);
        }
        out->push_back(line);
    }
    return true;
}

// Returns 0 when done, 2 for arguments it cannot use and 127 when the restart fails. The page
// setting comes before any reader runs, so that their memory is faulted in under it.
int runSideChildMain(int argc, char** argv)
{
    // pages job file rounds batch pathCount paths... readers...
    if (argc < 7) {
        return 2;
    }
    PageSetting pages = PAGES_OWN;
    SideJob job = JOB_CREATE;
    if (!findNamed(ALL_PAGES, namePageSetting, argv[0], &pages) ||
        !findNamed(ALL_JOBS, nameSideJob, argv[1], &job)) {
        return 2;
    }
    if (pages == PAGES_HUGE) {
        // the tunable is read when the process starts: start again with it
        const char* tunables = std::getenv("GLIBC_TUNABLES");
        if (tunables == nullptr || std::strstr(tunables, HUGE_PAGES_TUNABLE) == nullptr) {
            // Replaces the variable as a whole: other tunables that the parent had set are gone
            // after the restart.
            setenv("GLIBC_TUNABLES", HUGE_PAGES_TUNABLE, 1);
            std::vector<char*> again = {const_cast<char*>("kvbench"),
                                        const_cast<char*>("--side-child")};
            // argv here starts after the flag, so the program name and the flag are put back in
            // front. execv wants a null pointer at the end of the list.
            again.insert(again.end(), argv, argv + argc);
            again.push_back(nullptr);
            execv("/proc/self/exe", again.data());
            // Reached only when execv fails, as on success it does not return.
            return 127;
        }
    } else if (pages == PAGES_SMALL) {
        prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
    }
    const char* file = argv[2];
    int rounds = std::atoi(argv[3]);
    int batch = std::atoi(argv[4]);
    int pathCount = std::atoi(argv[5]);
    // atoi gives 0 for text that is no number, which the first two tests refuse. The last test
    // keeps the range of paths within argv: with 6 paths and 2 readers argc is 14, the paths are
    // at 6 to 11 and the readers at 12 and 13.
    if (rounds < 1 || batch < 1 || pathCount < 0 || 6 + pathCount > argc) {
        return 2;
    }
    std::vector<std::string> paths(argv + 6, argv + 6 + pathCount);
    std::vector<SideReader> readers;
    for (int i = 6 + pathCount; i < argc; ++i) {
        SideReader reader = SIDE_OURS;
        if (!findNamed(ALL_READERS, nameSideReader, argv[i], &reader)) {
            return 2;
        }
        readers.push_back(reader);
    }
    std::vector<double> values;
    JobContext context{job, file, &paths, &values};
    std::vector<Checksum> first(readers.size());
    std::vector<std::vector<double>> samples(readers.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t turn = 0; turn < readers.size(); ++turn) {
            // Shifts the order by one place per round. Three readers run as 0 1 2, then 1 2 0,
            // then 2 0 1, so over three rounds each has stood in each place.
            size_t which = (turn + static_cast<size_t>(round)) % readers.size();
            auto start = std::chrono::steady_clock::now();
            Checksum sum;
            for (int i = 0; i < batch; ++i) {
                sum = runReader(readers[which], &context);
            }
            // The time of the whole turn, checksum work included, shared over its calls: 0.5 s for
            // a batch of 10 gives 0.05 s.
            double seconds = secondsSince(start) / batch;
            // Keeps the checksum of the last call in the first round's batch; the sums of later
            // rounds are dropped.
            if (round == 0) {
                first[which] = sum;
            }
            samples[which].push_back(job == JOB_PEAK ? static_cast<double>(context.peakKiB)
                                                     : seconds);
        }
    }
    // Printing waits until the rounds are over, so that output does not fall between timed turns.
    // This layout is what runSideChild scans.
    for (size_t which = 0; which < readers.size(); ++which) {
        std::printf("%s %llu %lld", nameSideReader(readers[which]),
                    static_cast<unsigned long long>(first[which].sum),
                    static_cast<long long>(first[which].count));
        for (double sample : samples[which]) {
            std::printf(" %.9g", sample);
        }
        std::printf("\n");
    }
    std::fflush(stdout);
    return 0;
}
