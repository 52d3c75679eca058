// Trials in forked children with a time limit, and memory figures from a fresh process image
// (fork and exec), whose VmHWM counts nothing of the parent's inputs.
#include "child_runs.h"

#include "KV_JsonReader.h"

#include <rapidjson/document.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs work in child processes and turns a slow, failing or crashing case into a result the parent
// can report. runTrial forks and calls the work in the copy, while runFreshChild forks and
// executes this program anew with its output on a pipe; both start the clock before the fork and
// leave the waiting to awaitChild. measureMemory passes a holder's name on the command line,
// runMemoryChild matches it in the new process, loads the file and prints two figures, and
// measureMemory parses them from the reply.
double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Waits for the child, killing it once the limit has passed.
TrialEnd awaitChild(pid_t child, double limitSeconds, std::chrono::steady_clock::time_point start)
{
    for (;;) {
        int status = 0;
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            // Death by a signal, such as an abort, counts as a failure just like a nonzero exit
            // code.
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? TRIAL_DONE : TRIAL_FAILED;
        }
        if (done < 0) {
            return TRIAL_FAILED;
        }
        // Tested after waitpid, so a child that finished during the last sleep still counts as
        // done.
        if (secondsSince(start) > limitSeconds) {
            kill(child, SIGKILL);
            // Waits without WNOHANG to collect the killed child, which would otherwise stay behind
            // as a zombie.
            waitpid(child, &status, 0);
            return TRIAL_TOO_SLOW;
        }
        // Polling adds up to about 2 ms to a measured time, plus any delay in scheduling.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

int64_t readStatusKiB(const char* field)
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return -1;
    }
    char line[256];
    int64_t kib = -1;
    size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status) != nullptr) {
        // The colon must follow directly, so a field whose name merely begins with the wanted one
        // is passed over. strtoll then skips the blanks and stops before the unit. A missing field
        // leaves -1.
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kib = std::strtoll(line + length + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kib;
}

// What HOLD_RAPIDJSON keeps alive: the document only, as a handle keeps only its tree.
std::unique_ptr<rapidjson::Document> parseRapidDocument(const char* file)
{
    FILE* handle = std::fopen(file, "rb");
    if (handle == nullptr) {
        return nullptr;
    }
    std::fseek(handle, 0, SEEK_END);
    long size = std::ftell(handle);
    std::fseek(handle, 0, SEEK_SET);
    std::unique_ptr<char[]> text(new char[static_cast<size_t>(size) + 1]);
    size_t read = std::fread(text.get(), 1, static_cast<size_t>(size), handle);
    std::fclose(handle);
    auto document = std::make_unique<rapidjson::Document>();
    // The length is passed, so the text needs no closing NUL. Parse copies the strings it keeps,
    // so the buffer can be freed on return and does not count towards the held memory.
    document->Parse(text.get(), read);
    if (document->HasParseError()) {
        return nullptr;
    }
    return document;
}

}  // namespace

TrialOutcome runTrial(double limitSeconds, const std::function<bool()>& work)
{
    std::fflush(nullptr);  // the child must not write out the parent's buffered text again
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child < 0) {
        return TrialOutcome{TRIAL_FAILED, 0.0};
    }
    if (child == 0) {
        // _exit skips exit handlers and stdio flushing inherited from the parent. Only the bool
        // comes back; whatever else work changes in memory is lost with the child.
        _exit(work() ? 0 : 1);
    }
    TrialEnd end = awaitChild(child, limitSeconds, start);
    return TrialOutcome{end, secondsSince(start)};
}

// These names are also the command-line words between measureMemory and runMemoryChild, so they
// must stay distinct.
const char* nameMemoryHolder(MemoryHolder holder)
{
    switch (holder) {
    case HOLD_NOTHING: return "nothing";
    case HOLD_OURS: return "ours";
    case HOLD_OURS_STANDARD: return "ours_standard";
    case HOLD_RAPIDJSON: return "rapidjson";
    }
    return "?";
}

ChildReply runFreshChild(const std::vector<std::string>& arguments, double limitSeconds)
{
    ChildReply reply{TRIAL_FAILED, ""};
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("kvbench"));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return reply;
    }
    std::fflush(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return reply;
    }
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    reply.end = awaitChild(child, limitSeconds, start);
    // the child has ended, so what it wrote lies in the pipe whole (a reply under its capacity)
    char text[4096];
    ssize_t length = 0;
    while ((length = read(pipeEnds[0], text, sizeof text)) > 0) {
        reply.text.append(text, static_cast<size_t>(length));
    }
    close(pipeEnds[0]);
    return reply;
}

MemoryFigure measureMemory(MemoryHolder holder, const char* file, double limitSeconds)
{
    MemoryFigure figure{TRIAL_FAILED, 0, 0};
    ChildReply reply =
        runFreshChild({"--memory-child", nameMemoryHolder(holder), file}, limitSeconds);
    figure.end = reply.end;
    long long peak = 0;
    long long held = 0;
    if (figure.end == TRIAL_DONE &&
        std::sscanf(reply.text.c_str(), "%lld %lld", &peak, &held) != 2) {
        figure.end = TRIAL_FAILED;
    }
    figure.peakKiB = peak;
    figure.heldKiB = held;
    return figure;
}

int runMemoryChild(const char* holder, const char* file)
{
    std::string name = holder;
    void* handle = nullptr;
    // Declared outside the branches so that the document is still alive when the memory figures
    // are read.
    std::unique_ptr<rapidjson::Document> document;
    if (name == nameMemoryHolder(HOLD_OURS)) {
        handle = KV_createJSON(file);  // a report aborts the child, and the parent sees it fail
    } else if (name == nameMemoryHolder(HOLD_OURS_STANDARD)) {
        handle = KV_createStandardJSON(file);
    } else if (name == nameMemoryHolder(HOLD_RAPIDJSON)) {
        document = parseRapidDocument(file);
        if (document == nullptr) {
            return 1;
        }
    } else if (name != nameMemoryHolder(HOLD_NOTHING)) {
        return 2;
    }
    // read while the document is alive: VmRSS is what it holds, VmHWM what loading it took
    std::printf("%lld %lld\n", static_cast<long long>(readStatusKiB("VmHWM")),
                static_cast<long long>(readStatusKiB("VmRSS")));
    std::fflush(stdout);
    KV_destroyJSON(handle);
    return 0;
}
