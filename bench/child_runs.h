// Work run in child processes: a trial under a time limit, so that a reader that has become
// slow drops its case instead of stalling the run, and peak memory measured in a fresh image,
// so that one measurement does not pollute another.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum TrialEnd {
    TRIAL_DONE,      // work returned true within the limit
    TRIAL_FAILED,    // work returned false, or the child died
    TRIAL_TOO_SLOW,  // the limit passed first; the child was killed
};

struct TrialOutcome {
    TrialEnd end;    // how the trial ended
    double seconds;  // wall time until it ended
};

// Runs work in a forked child and kills it once limitSeconds have passed.
TrialOutcome runTrial(double limitSeconds, const std::function<bool()>& work);

enum MemoryHolder {
    HOLD_NOTHING,        // the bare process, subtracted from the others
    HOLD_OURS,           // a KV_createJSON handle
    HOLD_OURS_STANDARD,  // a KV_createStandardJSON handle
    HOLD_RAPIDJSON,      // a RapidJSON document parsed from a copy of the text, the copy released
};

const char* nameMemoryHolder(MemoryHolder holder);

struct MemoryFigure {
    TrialEnd end;     // TRIAL_DONE when the figures below are valid
    int64_t peakKiB;  // VmHWM of the child: its peak resident size
    int64_t heldKiB;  // VmRSS while the document is alive
};

// Starts this executable afresh (--memory-child) to load file into holder.
MemoryFigure measureMemory(MemoryHolder holder, const char* file, double limitSeconds);

// The --memory-child side: loads the file, prints "peak held" in KiB; returns the exit code.
int runMemoryChild(const char* holder, const char* file);

// What a fresh child printed, once it has ended.
struct ChildReply {
    TrialEnd end;      // TRIAL_DONE when the child exited with 0 within the limit
    std::string text;  // its standard output, of at most a pipe's capacity (64 KiB)
};

// Starts this executable afresh (fork and exec) with arguments, so that it shares no heap with
// this process, and kills it once limitSeconds have passed.
ChildReply runFreshChild(const std::vector<std::string>& arguments, double limitSeconds);
