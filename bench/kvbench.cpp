// kvbench: the two readers timed against peer parsers, a raw line loop and a hash map on seeded
// files, medians of several rounds, a checksum of every value read, and numbered ratios at the
// end. --smoke runs every case once on small files, so that CI keeps them all building.
#include "KV_IniReader.h"
#include "KV_JsonReader.h"
#include "bench_inputs.h"
#include "c_numeric.h"
#include "read_padding.h"
#include "child_runs.h"
#include "event_parsers.h"
#include "modelica_host.h"
#include "peer_readers.h"
#include "side_by_side.h"
#include "table_cases.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <locale.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr size_t MIB = size_t{1} << 20;

struct Options {
    bool smoke = false;                      // small files, one round, one iteration
    std::string scratch = KV_BENCH_SCRATCH;  // where the inputs are written
    int rounds = 5;                          // repetitions; their median is reported
    double limitSeconds = 60.0;              // longest create of ours before its case is dropped
    double lookupRoundSeconds = 2.0;         // a round of our lookups reads fewer paths beyond it
    double checkSeconds = 2.0;               // a check of our create reads fewer values beyond it
};

Options options;

// What one case read, checked outside the timed rounds or at the end of every round.
struct CaseCheck {
    std::string name;      // benchmark name
    Checksum expected;     // what the generator wrote, for the values read
    Checksum read;         // what the reader gave back
    bool done = false;     // read has been filled in
    bool failed = false;   // a report, a wrong checksum, a failed trial
    bool tooSlow = false;  // the trial create outlasted the limit: not timed
    std::string note;      // why the case was not timed, or how much of it was checked
};

std::deque<CaseCheck> caseChecks;             // addresses stay put for the benchmark lambdas
std::map<std::string, double> medianSeconds;  // benchmark name -> median seconds per iteration
std::map<std::string, size_t> callsPerRound;  // lookup benchmark name -> calls per iteration

// One numbered line of the summary: ours against one peer.
struct Figure {
    std::string label;         // what is compared
    std::string ours;          // benchmark name of ours
    std::string peer;          // benchmark name of the peer
    size_t bytes;              // file size, for MB/s; 0 for lookups
    const char* per = "call";  // for lookups: what a time is given per (callsPerRound of them)
};

std::vector<Figure> figures;
std::vector<Figure> standardFigures;  // printed after the dialect's memory rows, keeping numbers
std::vector<Figure> arrayFigures;     // printed after the standard memory rows, keeping numbers
std::vector<Figure> freshFigures;     // printed after the array rows, keeping numbers
std::vector<Figure> numberFigures;    // printed after the fresh rows, keeping numbers
std::vector<void*> arrayHandles;      // standard JSON handles of the array cases, destroyed last
std::vector<void*> iniArrayHandles;   // INI handles of the array cases, destroyed last

// The two forms of JSON handle, made by their two constructors and read by the same getters.
enum JsonForm {
    FORM_DIALECT,   // KV_createJSON
    FORM_STANDARD,  // KV_createStandardJSON
};

void* createJsonHandle(JsonForm form, const char* file)
{
    return form == FORM_STANDARD ? KV_createStandardJSON(file) : KV_createJSON(file);
}

struct LookupCase {
    bool ini = false;                  // the handle is KV_IniReader's, else KV_JsonReader's
    void* handle = nullptr;            // ours, made at setup, destroyed at the end
    std::vector<std::string> mapKeys;  // the path, or section and key, per call
    std::unordered_map<std::string, std::string> map;  // mapKeys -> value text
    size_t calls = 0;                                  // calls per round of ours
    Checksum expected;                                 // what one round of ours must read
    Checksum mapExpected;  // what one round of the map reads: every value
};

std::deque<LookupCase> lookupCases;
std::map<std::string, std::unique_ptr<JsonInput>> jsonInputs;
std::map<std::string, std::unique_ptr<IniInput>> iniInputs;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

CaseCheck* addCheck(const std::string& name, const Checksum& expected)
{
    for (CaseCheck& check : caseChecks) {
        if (check.name == name) {
            return nullptr;  // in the smoke run several figures share one file
        }
    }
    caseChecks.push_back(CaseCheck{name, expected, Checksum(), false, false, false, ""});
    return &caseChecks.back();
}

void noteRound(CaseCheck* check, const Checksum& round)
{
    if (!check->done) {
        check->read = round;
        check->done = true;
    }
    if (!(round == check->expected)) {
        check->read = round;
        check->failed = true;
    }
}

void configure(benchmark::internal::Benchmark* benchmark, benchmark::TimeUnit unit)
{
    benchmark->Unit(unit)->UseRealTime()->Repetitions(options.rounds)->DisplayAggregatesOnly();
    if (options.smoke) {
        benchmark->Iterations(1);
    }
}

// A trial of ours in a child: drops the case when it fails or outlasts the limit.
bool passesTrial(CaseCheck* check, const std::function<bool()>& work)
{
    TrialOutcome trial = runTrial(options.limitSeconds, work);
    if (trial.end == TRIAL_TOO_SLOW) {
        char note[96];
        std::snprintf(note, sizeof note, "not timed: one create took over the %g s limit",
                      options.limitSeconds);
        check->note = note;
        check->tooSlow = true;
        std::fprintf(stderr, "kvbench: %s: %s\n", check->name.c_str(), note);
        return false;
    }
    if (trial.end == TRIAL_FAILED) {
        check->note = "not timed: the trial create failed";
        check->failed = true;
        return false;
    }
    return true;
}

bool reportsNothing(const std::function<void()>& call)
{
    if (endsWithReport(call)) {
        std::fprintf(stderr, "kvbench: report: %s", lastHostReport());
        return false;
    }
    return true;
}

// Reads values until all are read or the time is up; tells how many were read.
template <typename Read>
size_t readWithin(double seconds, size_t count, Checksum* sum, bool* reported, Read&& read)
{
    auto start = std::chrono::steady_clock::now();
    size_t done = 0;
    *reported = false;
    while (done < count && (done == 0 || secondsSince(start) < seconds)) {
        double value = 0.0;
        if (endsWithReport([&] { value = read(done); })) {
            std::fprintf(stderr, "kvbench: report: %s", lastHostReport());
            *reported = true;
            break;
        }
        sum->addValue(value);
        ++done;
    }
    return done;
}

void noteSampleCheck(CaseCheck* check, const std::vector<double>& values, size_t done,
                     bool reported, const Checksum& sum)
{
    check->expected = sumValues(values, done);
    check->read = sum;
    check->done = true;
    check->failed = reported || !(sum == check->expected);
    if (done < values.size()) {
        check->note = "read " + std::to_string(done) + " of " + std::to_string(values.size()) +
                      " values within the check time";
    }
}

// ---- JSON create ----

void checkOursJsonCreate(const JsonInput* input, JsonForm form, CaseCheck* check)
{
    void* handle = nullptr;
    if (!reportsNothing([&] { handle = createJsonHandle(form, input->file.c_str()); })) {
        check->failed = true;
        return;
    }
    Checksum sum;
    bool reported = false;
    size_t done =
        readWithin(options.checkSeconds, input->paths.size(), &sum, &reported,
                   [&](size_t i) { return KV_getDoubleFromJSON(handle, input->paths[i].c_str()); });
    KV_destroyJSON(handle);
    noteSampleCheck(check, input->values, done, reported, sum);
}

std::string registerOursJsonCreate(const JsonInput* input, JsonForm form)
{
    std::string group = form == FORM_STANDARD ? "json_standard_create/" : "json_create/";
    std::string name = group + input->name + "/ours";
    CaseCheck* check = addCheck(name, sumValues(input->values, input->values.size()));
    if (check == nullptr) {
        return name;
    }
    const char* file = input->file.c_str();
    if (!passesTrial(check, [file, form] {
            return reportsNothing([file, form] { KV_destroyJSON(createJsonHandle(form, file)); });
        })) {
        return name;
    }
    auto* benchmark =
        benchmark::RegisterBenchmark(name.c_str(), [input, form, check](benchmark::State& state) {
            for (auto _ : state) {
                KV_destroyJSON(createJsonHandle(form, input->file.c_str()));
            }
            state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input->bytes));
            if (!check->done) {
                checkOursJsonCreate(input, form, check);
            }
        });
    configure(benchmark, benchmark::kMillisecond);
    return name;
}

std::string registerPeerJsonCreate(const JsonInput* input, JsonPeer peer)
{
    std::string name = "json_create/" + input->name + "/" + nameJsonPeer(peer);
    CaseCheck* check = addCheck(name, sumValues(input->values, input->values.size()));
    if (check == nullptr) {
        return name;
    }
    auto* benchmark =
        benchmark::RegisterBenchmark(name.c_str(), [input, check, peer](benchmark::State& state) {
            for (auto _ : state) {
                benchmark::DoNotOptimize(parseWithPeer(peer, input->file.c_str()));
            }
            state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input->bytes));
            if (!check->done) {
                Checksum every;
                checkWithPeer(peer, *input, &check->read, &every);
                check->done = true;
                bool allRight = every == input->every;
                check->failed = !(check->read == check->expected) || !allRight;
                check->note =
                    "every value " + describeChecksum(every) + (allRight ? " ok" : " WRONG");
            }
        });
    configure(benchmark, benchmark::kMillisecond);
    return name;
}

void addCreateFigures(const JsonInput* input, const std::vector<JsonPeer>& peers,
                      const std::string& label)
{
    std::string ours = registerOursJsonCreate(input, FORM_DIALECT);
    for (JsonPeer peer : peers) {
        std::string peerName = registerPeerJsonCreate(input, peer);
        figures.push_back(Figure{label + " " + input->name + " vs " + nameJsonPeer(peer), ours,
                                 peerName, input->bytes});
    }
}

// Standard JSON, with escaped strings, against RapidJSON's DOM parse of the same file.
void addStandardCreateFigure(const JsonInput* input)
{
    std::string ours = registerOursJsonCreate(input, FORM_STANDARD);
    std::string peer = registerPeerJsonCreate(input, PEER_RAPIDJSON);
    standardFigures.push_back(
        Figure{"JSON standard create " + input->name + " vs rapidjson", ours, peer, input->bytes});
}

// ---- standard JSON creates, each timed alone in a fresh process ----

// In one process the nested creates' times depend on the heap that the cases before them left;
// a fresh image of kvbench per create (or per peer parse) starts each from the same state.
constexpr const char* FRESH_OURS = "ours_standard";
constexpr const char* FRESH_PEER = "rapidjson";

// The --create-child side: times one create and destroy of ours, or one RapidJSON parse of a
// copy of the text, and prints "seconds sample-sum sample-count every-sum every-count"; with
// a paths file it reads those paths afterwards, untimed, from a document made once more.
int runCreateChild(const char* reader, const char* file, const char* pathsFile)
{
    bool ours = std::strcmp(reader, FRESH_OURS) == 0;
    if (!ours && std::strcmp(reader, FRESH_PEER) != 0) {
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    if (ours) {
        if (!reportsNothing([&] { KV_destroyJSON(KV_createStandardJSON(file)); })) {
            return 1;
        }
    } else {
        benchmark::DoNotOptimize(parseWithPeer(PEER_RAPIDJSON, file));
    }
    double seconds = secondsSince(start);
    Checksum sample;
    Checksum every;
    if (pathsFile[0] != '\0') {
        JsonInput input;
        input.file = file;
        std::ifstream paths(pathsFile);
        for (std::string path; std::getline(paths, path);) {
            input.paths.push_back(path);
        }
        if (ours) {
            void* handle = nullptr;
            if (!reportsNothing([&] { handle = KV_createStandardJSON(file); })) {
                return 1;
            }
            for (const std::string& path : input.paths) {
                double value = 0.0;
                if (!reportsNothing([&] { value = KV_getDoubleFromJSON(handle, path.c_str()); })) {
                    KV_destroyJSON(handle);
                    return 1;
                }
                sample.addValue(value);
            }
            KV_destroyJSON(handle);
        } else {
            checkWithPeer(PEER_RAPIDJSON, input, &sample, &every);
        }
    }
    std::printf("%.9f %llu %lld %llu %lld\n", seconds, static_cast<unsigned long long>(sample.sum),
                static_cast<long long>(sample.count), static_cast<unsigned long long>(every.sum),
                static_cast<long long>(every.count));
    std::fflush(stdout);
    return 0;
}

struct FreshRound {
    bool done = false;  // the child ran within the limit and replied
    double seconds = 0.0;
    Checksum sample;
    Checksum every;
};

FreshRound runFreshCreate(const char* reader, const JsonInput* input, const std::string& paths)
{
    FreshRound round;
    ChildReply reply =
        runFreshChild({"--create-child", reader, input->file, paths}, options.limitSeconds);
    unsigned long long sampleSum = 0;
    long long sampleCount = 0;
    unsigned long long everySum = 0;
    long long everyCount = 0;
    round.done = reply.end == TRIAL_DONE &&
                 std::sscanf(reply.text.c_str(), "%lf %llu %lld %llu %lld", &round.seconds,
                             &sampleSum, &sampleCount, &everySum, &everyCount) == 5;
    round.sample = Checksum{sampleSum, sampleCount};
    round.every = Checksum{everySum, everyCount};
    return round;
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

constexpr int FRESH_ROUNDS = 11;

// One case per file: the rounds alternate ours and the peer, each in its own child, and the two
// medians stand under the names <case>/ours_standard and <case>/rapidjson for the figure.
void addFreshStandardCreateFigure(const JsonInput* input)
{
    std::string name = "json_standard_create_fresh/" + input->name;
    std::string oursName = name + "/" + FRESH_OURS;
    std::string peerName = name + "/" + FRESH_PEER;
    Checksum expected = sumValues(input->values, input->values.size());
    CaseCheck* oursCheck = addCheck(oursName, expected);
    CaseCheck* peerCheck = addCheck(peerName, expected);
    if (oursCheck == nullptr || peerCheck == nullptr) {
        return;
    }
    std::string pathsFile = options.scratch + "/" + input->name + ".paths";
    {
        std::ofstream paths(pathsFile, std::ios::binary | std::ios::trunc);
        for (const std::string& path : input->paths) {
            paths << path << '\n';
        }
        if (!paths) {
            std::fprintf(stderr, "kvbench: cannot write %s\n", pathsFile.c_str());
            std::exit(2);
        }
    }
    auto* benchmark = benchmark::RegisterBenchmark(
        name.c_str(),
        [input, oursCheck, peerCheck, oursName, peerName, pathsFile](benchmark::State& state) {
            for (auto _ : state) {
                std::vector<double> ours;
                std::vector<double> peer;
                // one child is one sample, and a fresh process's first touch of its memory
                // varies from run to run with the machine (see bench/README.md): at least
                // FRESH_ROUNDS of them, unless the smoke run asks for one
                int rounds =
                    options.smoke ? options.rounds : std::max(options.rounds, FRESH_ROUNDS);
                for (int round = 0; round < rounds; ++round) {
                    // the first round of each also reads the sample; its time counts alike
                    std::string paths = round == 0 ? pathsFile : "";
                    FreshRound mine = runFreshCreate(FRESH_OURS, input, paths);
                    FreshRound theirs = runFreshCreate(FRESH_PEER, input, paths);
                    if (!mine.done || !theirs.done) {
                        oursCheck->failed = oursCheck->failed || !mine.done;
                        peerCheck->failed = peerCheck->failed || !theirs.done;
                        oursCheck->note = "a child failed or outlasted the limit";
                        state.SkipWithError("a child failed or outlasted the limit");
                        return;
                    }
                    if (round == 0) {
                        noteRound(oursCheck, mine.sample);
                        noteRound(peerCheck, theirs.sample);
                        bool allRight = theirs.every == input->every;
                        peerCheck->failed = peerCheck->failed || !allRight;
                        peerCheck->note = "every value " + describeChecksum(theirs.every) +
                                          (allRight ? " ok" : " WRONG");
                    }
                    ours.push_back(mine.seconds);
                    peer.push_back(theirs.seconds);
                }
                medianSeconds[oursName] = medianOf(ours);
                medianSeconds[peerName] = medianOf(peer);
                state.SetIterationTime(medianSeconds[oursName]);
                state.counters["rapidjson_ms"] = medianSeconds[peerName] * 1e3;
                state.counters["ratio"] = medianSeconds[oursName] / medianSeconds[peerName];
            }
        });
    benchmark->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
    freshFigures.push_back(
        Figure{"JSON standard create fresh process " + input->name + " vs rapidjson", oursName,
               peerName, input->bytes});
}

// ---- the common case: a small parameter file made, read six times and dropped ----

// Create, the five numbers and the string, destroy: what one model's initialisation costs.
Checksum readParametersWithOurs(const ParameterInput& input, JsonForm form)
{
    Checksum sum;
    void* handle = createJsonHandle(form, input.file.c_str());
    for (const std::string& path : input.numberPaths) {
        sum.addValue(KV_getDoubleFromJSON(handle, path.c_str()));
    }
    sum.addLength(std::strlen(KV_getStringFromJSON(handle, input.stringPath.c_str())));
    KV_destroyJSON(handle);
    return sum;
}

// The three readers of the parameter file, in the order of their names under the case.
struct ParameterReader {
    const char* name;
    std::function<Checksum()> read;
};

// Creates of a small file last microseconds, so the state of the machine drifts between
// readers timed one after the other. The readers therefore take turns: a round times one batch
// of each, in an order that rotates from round to round, and each reader's figure is the
// median of its batches. The strings ours hands out are released after each batch, untimed,
// as a tool releases them after the call.
void addParameterFigures(const ParameterInput* input)
{
    std::string name = std::string("json_parameters/") + input->name;
    std::vector<ParameterReader> readers = {
        {"ours", [input] { return readParametersWithOurs(*input, FORM_DIALECT); }},
        {"ours_standard", [input] { return readParametersWithOurs(*input, FORM_STANDARD); }},
        {"rapidjson", [input] { return readParametersWithRapid(*input); }},
    };
    std::vector<CaseCheck*> checks;
    for (const ParameterReader& reader : readers) {
        CaseCheck* check = addCheck(name + "/" + reader.name, input->expected);
        if (check == nullptr) {
            return;
        }
        Checksum first;
        if (!reportsNothing([&] { first = reader.read(); }) || !(first == input->expected)) {
            check->read = first;
            check->done = true;
            check->failed = true;
            check->note = "not timed: the first read failed";
            return;
        }
        releaseHostStrings();
        checks.push_back(check);
    }
    auto* benchmark = benchmark::RegisterBenchmark(
        name.c_str(), [name, readers, checks](benchmark::State& state) {
            for (auto _ : state) {
                // a batch of about a millisecond; a round per reader and per default round
                int batch = options.smoke ? 1 : 200;
                int rounds = options.smoke ? 1 : options.rounds * 20;
                std::vector<std::vector<double>> seconds(readers.size());
                for (int round = 0; round < rounds; ++round) {
                    for (size_t turn = 0; turn < readers.size(); ++turn) {
                        size_t which = (turn + static_cast<size_t>(round)) % readers.size();
                        auto start = std::chrono::steady_clock::now();
                        for (int i = 0; i < batch; ++i) {
                            noteRound(checks[which], readers[which].read());
                        }
                        seconds[which].push_back(secondsSince(start) / batch);
                        releaseHostStrings();
                    }
                }
                for (size_t which = 0; which < readers.size(); ++which) {
                    medianSeconds[name + "/" + readers[which].name] = medianOf(seconds[which]);
                }
                state.SetIterationTime(medianSeconds[name + "/ours"]);
                state.counters["standard_us"] = medianSeconds[name + "/ours_standard"] * 1e6;
                state.counters["rapidjson_us"] = medianSeconds[name + "/rapidjson"] * 1e6;
            }
        });
    benchmark->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1);
    standardFigures.push_back(
        Figure{"JSON parameters " + input->name + " create, 6 reads, destroy vs rapidjson",
               name + "/ours", name + "/rapidjson", 0});
    standardFigures.push_back(
        Figure{"JSON parameters " + input->name + " standard create, 6 reads, destroy vs rapidjson",
               name + "/ours_standard", name + "/rapidjson", 0});
}

// ---- JSON events: the standard parser against RapidJSON's SAX reader and DOM parse ----

std::string registerEventParse(const JsonInput* input, EventParser parser)
{
    std::string name = "json_events/" + input->name + "/" + nameEventParser(parser);
    CaseCheck* check = addCheck(name, input->every);
    if (check == nullptr) {
        return name;
    }
    auto* benchmark =
        benchmark::RegisterBenchmark(name.c_str(), [input, check, parser](benchmark::State& state) {
            for (auto _ : state) {
                if (parseEvents(parser, input->file.c_str()) == 0) {
                    check->failed = true;
                    state.SkipWithError("the parse failed");
                    break;
                }
            }
            state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input->bytes));
            if (!check->done) {
                bool parsed = false;
                check->read = sumEventValues(parser, input->file.c_str(), &parsed);
                check->done = true;
                check->failed = check->failed || !parsed || !(check->read == check->expected);
                check->note = "every value";
            }
        });
    configure(benchmark, benchmark::kMillisecond);
    return name;
}

// The events alone, without a document: against the peer's events and against its document,
// which the document built from ours must at least keep pace with.
void addEventFigures(const JsonInput* input)
{
    std::string ours = registerEventParse(input, EVENTS_OURS);
    std::string sax = registerEventParse(input, EVENTS_RAPIDJSON_SAX);
    std::string dom = registerPeerJsonCreate(input, PEER_RAPIDJSON);
    figures.push_back(
        Figure{"JSON events " + input->name + " vs rapidjson_sax", ours, sax, input->bytes});
    figures.push_back(
        Figure{"JSON events " + input->name + " vs rapidjson DOM", ours, dom, input->bytes});
}

// ---- lookups: ours against a hash map of value texts ----

template <typename Read>
void registerLookupPair(const std::string& group, const std::string& label,
                        const std::string& inputName, LookupCase* lookup, CaseCheck* oursCheck,
                        std::vector<Figure>* into, Read&& read)
{
    std::string oursName = group + "/" + inputName + "/ours";
    std::string mapName = group + "/" + inputName + "/map";
    // the map always makes every call: it is the rate to reach, also when ours is cut short
    CaseCheck* mapCheck = addCheck(mapName, lookup->mapExpected);
    callsPerRound[oursName] = lookup->calls;
    callsPerRound[mapName] = lookup->mapKeys.size();
    auto* ours = benchmark::RegisterBenchmark(
        oursName.c_str(), [lookup, oursCheck, read](benchmark::State& state) {
            for (auto _ : state) {
                Checksum round;
                for (size_t i = 0; i < lookup->calls; ++i) {
                    round.addValue(read(i));
                }
                noteRound(oursCheck, round);
            }
            state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lookup->calls));
        });
    configure(ours, benchmark::kMicrosecond);
    auto* map = benchmark::RegisterBenchmark(mapName.c_str(), [lookup,
                                                               mapCheck](benchmark::State& state) {
        for (auto _ : state) {
            Checksum round;
            for (size_t i = 0; i < lookup->mapKeys.size(); ++i) {
                auto found = lookup->map.find(lookup->mapKeys[i]);
                const char* text = found != lookup->map.end() ? found->second.c_str() : "";
                round.addValue(readCNumber(text));  // strtod_l in the "C" locale
            }
            noteRound(mapCheck, round);
        }
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lookup->mapKeys.size()));
    });
    configure(map, benchmark::kMicrosecond);
    into->push_back(Figure{label + " " + inputName + " vs unordered_map", oursName, mapName, 0});
}

// The first round, untimed and with every report caught, also sets how many calls a round
// makes: all of them, or as many as fit in the round time.
template <typename Read>
bool probeLookups(LookupCase* lookup, CaseCheck* check, const std::vector<double>& values,
                  Read&& read)
{
    Checksum sum;
    bool reported = false;
    size_t done = readWithin(options.lookupRoundSeconds, values.size(), &sum, &reported, read);
    noteSampleCheck(check, values, done, reported, sum);
    check->note.clear();
    if (check->failed) {
        check->note = "not timed: the first round read wrong values";
        return false;
    }
    check->done = false;  // the timed rounds fill it in again
    lookup->calls = done;
    lookup->expected = check->expected;
    lookup->mapExpected = sumValues(values, values.size());
    if (done < values.size()) {
        check->note = std::to_string(done) + " of " + std::to_string(values.size()) +
                      " calls per round, to stay within the round time";
    }
    return true;
}

void addJsonLookupFigure(const JsonInput* input, JsonForm form)
{
    std::string group = form == FORM_STANDARD ? "json_standard_lookup" : "json_lookup";
    CaseCheck* check = addCheck(group + "/" + input->name + "/ours", Checksum());
    const char* file = input->file.c_str();
    if (check == nullptr || !passesTrial(check, [file, form] {
            return reportsNothing([file, form] { KV_destroyJSON(createJsonHandle(form, file)); });
        })) {
        return;
    }
    lookupCases.emplace_back();
    LookupCase* lookup = &lookupCases.back();
    if (!reportsNothing([&] { lookup->handle = createJsonHandle(form, file); })) {
        check->failed = true;
        return;
    }
    for (size_t i = 0; i < input->paths.size(); ++i) {
        lookup->mapKeys.push_back(input->paths[i]);
        lookup->map.emplace(input->paths[i], input->texts[i]);
    }
    auto read = [lookup, input](size_t i) {
        return KV_getDoubleFromJSON(lookup->handle, input->paths[i].c_str());
    };
    if (probeLookups(lookup, check, input->values, read)) {
        registerLookupPair(group, form == FORM_STANDARD ? "JSON standard lookup" : "JSON lookup",
                           input->name, lookup, check,
                           form == FORM_STANDARD ? &standardFigures : &figures, read);
    }
}

// ---- INI ----

void checkOursIniCreate(const IniInput* input, CaseCheck* check)
{
    void* handle = nullptr;
    if (!reportsNothing([&] { handle = KV_createINI(input->file.c_str()); })) {
        check->failed = true;
        return;
    }
    Checksum sum;
    bool reported = false;
    size_t done =
        readWithin(options.checkSeconds, input->keys.size(), &sum, &reported, [&](size_t i) {
            return KV_getDoubleFromINI(handle, input->keys[i].c_str(), input->sections[i].c_str());
        });
    KV_destroyINI(handle);
    noteSampleCheck(check, input->values, done, reported, sum);
}

void addIniCreateFigure(const IniInput* input)
{
    std::string oursName = "ini_create/" + input->name + "/ours";
    std::string loopName = "ini_create/" + input->name + "/getline";
    figures.push_back(
        Figure{"INI create " + input->name + " vs getline loop", oursName, loopName, input->bytes});
    CaseCheck* check = addCheck(oursName, Checksum());
    const char* file = input->file.c_str();
    if (check != nullptr && passesTrial(check, [file] {
            return reportsNothing([file] { KV_destroyINI(KV_createINI(file)); });
        })) {
        auto* ours =
            benchmark::RegisterBenchmark(oursName.c_str(), [input, check](benchmark::State& state) {
                for (auto _ : state) {
                    KV_destroyINI(KV_createINI(input->file.c_str()));
                }
                state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input->bytes));
                if (!check->done) {
                    checkOursIniCreate(input, check);
                }
            });
        configure(ours, benchmark::kMillisecond);
    }
    CaseCheck* loopCheck = addCheck(loopName, input->lines);
    if (loopCheck != nullptr) {
        auto* loop = benchmark::RegisterBenchmark(
            loopName.c_str(), [input, loopCheck](benchmark::State& state) {
                for (auto _ : state) {
                    noteRound(loopCheck, scanIniLines(input->file.c_str()));
                }
                state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input->bytes));
            });
        configure(loop, benchmark::kMillisecond);
    }
}

// The same number of entries grouped in many small sections against a few large ones: the
// load should not depend on the grouping. Both cases are registered by addIniCreateFigure.
void addIniGroupingFigure(const IniInput* manySections, const IniInput* fewSections)
{
    figures.push_back(Figure{"INI create " + manySections->name + " vs " + fewSections->name,
                             "ini_create/" + manySections->name + "/ours",
                             "ini_create/" + fewSections->name + "/ours", manySections->bytes});
}

void addIniLookupFigure(const IniInput* input)
{
    std::string group = "ini_lookup";
    CaseCheck* check = addCheck(group + "/" + input->name + "/ours", Checksum());
    const char* file = input->file.c_str();
    if (check == nullptr || !passesTrial(check, [file] {
            return reportsNothing([file] { KV_destroyINI(KV_createINI(file)); });
        })) {
        return;
    }
    lookupCases.emplace_back();
    LookupCase* lookup = &lookupCases.back();
    lookup->ini = true;
    if (!reportsNothing([&] { lookup->handle = KV_createINI(file); })) {
        check->failed = true;
        return;
    }
    for (size_t i = 0; i < input->keys.size(); ++i) {
        std::string key = input->sections[i] + "\n" + input->keys[i];
        lookup->mapKeys.push_back(key);
        lookup->map.emplace(key, input->texts[i]);
    }
    auto read = [lookup, input](size_t i) {
        return KV_getDoubleFromINI(lookup->handle, input->keys[i].c_str(),
                                   input->sections[i].c_str());
    };
    if (probeLookups(lookup, check, input->values, read)) {
        registerLookupPair(group, "INI lookup", input->name, lookup, check, &figures, read);
    }
}

// ---- arrays: the array getters against strtod_l over the same element texts ----

// The floor for values kept as text: each NUL-terminated text of the buffer converted in turn.
void convertTexts(const char* texts, size_t count, double* values)
{
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    const char* text = texts;
    for (size_t i = 0; i < count; ++i) {
        char* end = nullptr;
        values[i] = strtod_l(text, &end, cLocale);
        text = end + 1;  // past the NUL that ends each text
    }
}

// A case that fills count values with fill in every iteration, the handle made beforehand.
// The first fill, untimed and with every report caught, must give every value; after each
// round's timed loop the values the last fill left are checked.
std::string registerArrayFill(const std::string& name, const ArrayInput* input,
                              const std::function<void(double*)>& fill)
{
    CaseCheck* check = addCheck(name, input->every);
    if (check == nullptr) {
        return name;
    }
    auto values = std::make_shared<std::vector<double>>(input->count);
    if (!reportsNothing([&] { fill(values->data()); }) ||
        !(sumValues(*values, values->size()) == input->every)) {
        check->read = sumValues(*values, values->size());
        check->done = true;
        check->failed = true;
        check->note = "not timed: the first read failed";
        return name;
    }
    auto* benchmark =
        benchmark::RegisterBenchmark(name.c_str(), [check, values, fill](benchmark::State& state) {
            for (auto _ : state) {
                fill(values->data());
                benchmark::ClobberMemory();
            }
            noteRound(check, sumValues(*values, values->size()));
            state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values->size()));
        });
    configure(benchmark, benchmark::kMillisecond);
    return name;
}

// calls of size per round, each of which must give expected; times are given per call, or per
// row of a table when rows is not 0.
template <typename Size>
std::string registerSizeCalls(const std::string& name, size_t calls, int expected, size_t rows,
                              Size size)
{
    Checksum wanted;
    for (size_t i = 0; i < calls; ++i) {
        wanted.addValue(expected);
    }
    CaseCheck* check = addCheck(name, wanted);
    if (check == nullptr) {
        return name;
    }
    int first = -1;
    if (!reportsNothing([&] { first = size(); }) || first != expected) {
        check->done = true;
        check->failed = true;
        check->note = "not timed: the first call gave " + std::to_string(first);
        return name;
    }
    callsPerRound[name] = calls * std::max<size_t>(rows, 1);
    auto* benchmark =
        benchmark::RegisterBenchmark(name.c_str(), [check, calls, size](benchmark::State& state) {
            for (auto _ : state) {
                Checksum round;
                for (size_t i = 0; i < calls; ++i) {
                    round.addValue(size());
                }
                noteRound(check, round);
            }
            state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * calls));
        });
    configure(benchmark, benchmark::kMicrosecond);
    return name;
}

// The array and the table through their getters on a standard handle against the floor, and
// the size functions on the long array and table against the short ones.
void addJsonArrayFigures(const ArrayInput* input)
{
    std::string floor = registerArrayFill(
        "arrays_floor/" + input->name + "/strtod_l", input,
        [input](double* values) { convertTexts(input->texts.data(), input->count, values); });
    void* handle = nullptr;
    const char* file = input->jsonFile.c_str();
    if (!reportsNothing([&] { handle = KV_createStandardJSON(file); })) {
        CaseCheck* check = addCheck("json_arrays/" + input->name + "/create", Checksum());
        check->failed = true;
        check->note = "the standard handle could not be made";
        return;
    }
    arrayHandles.push_back(handle);
    int count = static_cast<int>(input->count);
    int rows = static_cast<int>(input->count / input->columns);
    int columns = static_cast<int>(input->columns);
    int shortCount = static_cast<int>(input->shortCount);
    std::string group = "json_arrays/" + input->name + "/";
    std::string values = registerArrayFill(group + "values", input, [handle, count](double* into) {
        KV_getDoubleArrayFromJSON(handle, "values", into, count);
    });
    std::string table =
        registerArrayFill(group + "table", input, [handle, rows, columns](double* into) {
            KV_getDoubleMatrixFromJSON(handle, "table", into, rows, columns);
        });
    std::string shape = "[" + std::to_string(rows) + "][" + std::to_string(columns) + "]";
    std::string shortShape =
        "[" + std::to_string(shortCount) + "][" + std::to_string(columns) + "]";
    arrayFigures.push_back(Figure{"JSON arrays values[" + std::to_string(count) +
                                      "] through KV_getDoubleArrayFromJSON vs strtod_l",
                                  values, floor, 0, "array"});
    arrayFigures.push_back(
        Figure{"JSON arrays table" + shape + " through KV_getDoubleMatrixFromJSON vs strtod_l",
               table, floor, 0, "table"});

    size_t sizeCalls = options.smoke ? 10000 : 100000;
    std::string longSize = registerSizeCalls(group + "size_values", sizeCalls, count, 0, [handle] {
        return KV_getArraySizeFromJSON(handle, "values");
    });
    std::string shortSize =
        registerSizeCalls(group + "size_short", sizeCalls, shortCount, 0,
                          [handle] { return KV_getArraySizeFromJSON(handle, "short"); });
    arrayFigures.push_back(Figure{"JSON arrays KV_getArraySizeFromJSON of values[" +
                                      std::to_string(count) + "] vs of short[" +
                                      std::to_string(shortCount) + "]",
                                  longSize, shortSize, 0});
    // a matrix size walks the rows, to find a ragged one: its time per row should stay flat
    auto tableRows = [handle](const char* path) {
        int found = 0;
        int length = 0;
        KV_getMatrixSizeFromJSON(handle, path, &found, &length);
        return found * 1000 + length;  // both in one number to check
    };
    std::string longTable =
        registerSizeCalls(group + "matrix_size_table", sizeCalls / 100, rows * 1000 + columns,
                          static_cast<size_t>(rows), [tableRows] { return tableRows("table"); });
    std::string shortTable =
        registerSizeCalls(group + "matrix_size_shortTable", sizeCalls, shortCount * 1000 + columns,
                          input->shortCount, [tableRows] { return tableRows("shortTable"); });
    arrayFigures.push_back(Figure{"JSON arrays KV_getMatrixSizeFromJSON of table" + shape +
                                      " vs of shortTable" + shortShape + ", per row",
                                  longTable, shortTable, 0, "row"});
}

// The INI list through its getter against the same floor, and its size function on the long
// list against the short one.
void addIniArrayFigures(const ArrayInput* input)
{
    std::string floor = "arrays_floor/" + input->name + "/strtod_l";  // registered with JSON's
    void* handle = nullptr;
    const char* file = input->iniFile.c_str();
    if (!reportsNothing([&] { handle = KV_createINI(file); })) {
        CaseCheck* check = addCheck("ini_arrays/" + input->name + "/create", Checksum());
        check->failed = true;
        check->note = "the INI handle could not be made";
        return;
    }
    iniArrayHandles.push_back(handle);
    int count = static_cast<int>(input->count);
    int shortCount = static_cast<int>(input->shortCount);
    std::string group = "ini_arrays/" + input->name + "/";
    std::string values = registerArrayFill(group + "values", input, [handle, count](double* into) {
        KV_getDoubleArrayFromINI(handle, "values", "arrays", into, count);
    });
    arrayFigures.push_back(Figure{"INI arrays list of " + std::to_string(count) +
                                      " through KV_getDoubleArrayFromINI vs strtod_l",
                                  values, floor, 0, "list"});
    size_t sizeCalls = options.smoke ? 10000 : 100000;
    std::string longSize = registerSizeCalls(group + "size_values", sizeCalls, count, 0, [handle] {
        return KV_getArraySizeFromINI(handle, "values", "arrays");
    });
    std::string shortSize =
        registerSizeCalls(group + "size_short", sizeCalls, shortCount, 0,
                          [handle] { return KV_getArraySizeFromINI(handle, "short", "arrays"); });
    arrayFigures.push_back(Figure{"INI arrays KV_getArraySizeFromINI of a list of " +
                                      std::to_string(count) + " vs of " +
                                      std::to_string(shortCount),
                                  longSize, shortSize, 0});
}

// ---- numbers: the conversion per number, by the count of significant digits ----

// A decimal of exactly digits significant digits, a minus sign on one in four, the point after
// one to six digits and never last.
std::string decimalOfDigits(SeededRandom* random, int digits)
{
    std::string text = random->below(4) == 0 ? "-" : "";
    int point = 1 + static_cast<int>(random->below(static_cast<uint64_t>(std::min(digits - 1, 6))));
    for (int d = 0; d < digits; ++d) {
        if (d == point) {
            text += '.';
        }
        text += static_cast<char>((d == 0 ? '1' : '0') + random->below(d == 0 ? 9 : 10));
    }
    return text;
}

// count numbers of exactly digits significant digits (the point anywhere among them, a sign on
// some) as {"values": [...]}, with their texts and values as the array cases keep them.
ArrayInput makeDigitsInput(size_t count, int digits)
{
    ArrayInput input;
    input.name = "numbers-" + std::to_string(digits) + "digits";
    input.jsonFile = options.scratch + "/" + input.name + ".json";
    input.count = count;
    SeededRandom random = seedFor(input.name);
    std::string json = "{\"values\": [\n";
    for (size_t i = 0; i < count; ++i) {
        std::string text = decimalOfDigits(&random, digits);
        json += (i > 0 ? ",\n" : "") + text;
        input.texts += text;
        input.texts += '\0';
        input.values.push_back(readCNumber(text.c_str()));
    }
    json += "\n]}\n";
    std::ofstream out(input.jsonFile, std::ios::binary | std::ios::trunc);
    out << json;
    if (!out) {
        std::fprintf(stderr, "kvbench: cannot write %s\n", input.jsonFile.c_str());
        std::exit(2);
    }
    input.every = sumValues(input.values, input.values.size());
    return input;
}

std::deque<ArrayInput> digitsInputs;  // addresses stay put for the benchmark lambdas

// KV_getDoubleArrayFromJSON per number, against strtod_l over the same texts.
void addNumberFigures()
{
    size_t count = options.smoke ? 10000 : 100000;
    for (int digits : {6, 15, 17, 19, 25}) {
        digitsInputs.push_back(makeDigitsInput(count, digits));
        const ArrayInput* input = &digitsInputs.back();
        std::string floor = registerArrayFill(
            "numbers/" + input->name + "/strtod_l", input,
            [input](double* values) { convertTexts(input->texts.data(), input->count, values); });
        void* handle = nullptr;
        const char* file = input->jsonFile.c_str();
        if (!reportsNothing([&] { handle = KV_createStandardJSON(file); })) {
            CaseCheck* check = addCheck("numbers/" + input->name + "/create", Checksum());
            check->failed = true;
            check->note = "the standard handle could not be made";
            continue;
        }
        arrayHandles.push_back(handle);
        int elements = static_cast<int>(count);
        std::string ours = registerArrayFill(
            "numbers/" + input->name + "/ours", input, [handle, elements](double* into) {
                KV_getDoubleArrayFromJSON(handle, "values", into, elements);
            });
        callsPerRound[ours] = count;
        callsPerRound[floor] = count;
        numberFigures.push_back(Figure{"numbers of " + std::to_string(digits) +
                                           " significant digits through "
                                           "KV_getDoubleArrayFromJSON vs strtod_l",
                                       ours, floor, 0, "number"});
    }
}

// ---- numbers: the conversion alone, by the count of significant digits ----

// count JSON number texts of exactly digits significant digits, 1 in 3 with an exponent, a
// minus sign on 1 in 4, the point after one to six digits; one buffer, each text NUL-ended.
struct ConversionInput {
    std::string name;              // names the benchmark cases
    std::string texts;             // the texts, each followed by a NUL
    std::vector<uint32_t> starts;  // where each text begins in texts
    std::vector<uint32_t> lengths;
    Checksum every;  // of each text as strtod_l reads it
};

ConversionInput makeConversionInput(size_t count, int digits)
{
    ConversionInput input;
    input.name = "convert-" + std::to_string(digits) + "digits";
    SeededRandom random = seedFor(input.name);
    std::vector<double> values;
    for (size_t i = 0; i < count; ++i) {
        std::string text = decimalOfDigits(&random, digits);
        if (random.below(3) == 0) {
            text += random.below(2) == 0 ? "e-" : "e";
            text += std::to_string(random.below(40));
        }
        input.starts.push_back(static_cast<uint32_t>(input.texts.size()));
        input.lengths.push_back(static_cast<uint32_t>(text.size()));
        input.texts += text;
        input.texts += '\0';
        values.push_back(readCNumber(text.c_str()));
    }
    input.texts.append(TEXT_READ_PADDING, '\0');  // as a file's block has after its text
    input.every = sumValues(values, values.size());
    return input;
}

std::deque<ConversionInput> conversionInputs;  // addresses stay put for the benchmark lambdas

// A case whose iteration converts every text of input with convert(text, length) in each of
// several passes and counts the fastest pass, so that a pass the machine disturbed drops out.
std::string registerConversion(const std::string& name, const ConversionInput* input,
                               double (*convert)(const ConversionInput*, size_t))
{
    CaseCheck* check = addCheck(name, input->every);
    if (check == nullptr) {
        return name;
    }
    size_t count = input->lengths.size();
    auto values = std::make_shared<std::vector<double>>(count);
    auto* benchmark = benchmark::RegisterBenchmark(
        name.c_str(), [check, values, input, convert, count](benchmark::State& state) {
            constexpr int PASSES = 5;
            for (auto _ : state) {
                double fastest = 1e9;
                for (int pass = 0; pass < PASSES; ++pass) {
                    auto start = std::chrono::steady_clock::now();
                    for (size_t i = 0; i < count; ++i) {
                        (*values)[i] = convert(input, i);
                    }
                    benchmark::ClobberMemory();
                    fastest = std::min(fastest, secondsSince(start));
                }
                state.SetIterationTime(fastest);
            }
            noteRound(check, sumValues(*values, values->size()));
            state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
        });
    benchmark->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Repetitions(options.rounds)
        ->DisplayAggregatesOnly();
    if (options.smoke) {
        benchmark->Iterations(1);
    }
    callsPerRound[name] = count;
    return name;
}

double convertWithStrtod(const ConversionInput* input, size_t i)
{
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(input->texts.data() + input->starts[i], nullptr, cLocale);
}

double convertWithReadDouble(const ConversionInput* input, size_t i)
{
    double value = 0.0;
    readDouble(input->texts.data() + input->starts[i], &value);
    return value;
}

double convertJsonNumber(const ConversionInput* input, size_t i)
{
    return readJsonNumber(input->texts.data() + input->starts[i], input->lengths[i]);
}

// The library's conversions alone (linked in statically, as the readers hold them): the JSON
// number entry the array getters take and readDouble, against strtod_l on the same texts.
void addConversionFigures()
{
    size_t count = options.smoke ? 10000 : 100000;
    for (int digits : {6, 15, 16, 17, 19, 25, 40}) {
        conversionInputs.push_back(makeConversionInput(count, digits));
        const ConversionInput* input = &conversionInputs.back();
        std::string group = "numbers/" + input->name + "/";
        std::string floor = registerConversion(group + "strtod_l", input, convertWithStrtod);
        std::string json = registerConversion(group + "json_number", input, convertJsonNumber);
        std::string general =
            registerConversion(group + "readDouble", input, convertWithReadDouble);
        std::string label = "conversion alone of " + std::to_string(digits) + " significant digits";
        numberFigures.push_back(
            Figure{label + ", the JSON number entry vs strtod_l", json, floor, 0, "number"});
        numberFigures.push_back(
            Figure{label + ", readDouble vs strtod_l", general, floor, 0, "number"});
    }
}

// ---- results ----

// Keeps the median of every benchmark as it is reported, and shows the usual table.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // a reporter handed over by the caller does not follow --benchmark_color, so decide here
    MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!run.error_occurred && (median || single)) {
                medianSeconds[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
    }
};

std::string describeTime(double seconds)
{
    char text[32];
    if (seconds >= 1.0) {
        std::snprintf(text, sizeof text, "%.3f s", seconds);
    } else if (seconds >= 1e-3) {
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    } else if (seconds >= 1e-6) {
        std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
    } else {
        std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
    }
    return text;
}

// The time per file (with MB/s) or per call of one benchmark; empty when it did not run.
std::string describeResult(const std::string& name, size_t bytes, const char* per, double* seconds)
{
    auto found = medianSeconds.find(name);
    if (found == medianSeconds.end()) {
        return "";
    }
    *seconds = found->second;
    if (bytes > 0) {
        char rate[32];
        std::snprintf(rate, sizeof rate, " (%.1f MB/s)",
                      static_cast<double>(bytes) / static_cast<double>(MIB) / *seconds);
        return describeTime(*seconds) + rate;
    }
    *seconds /= static_cast<double>(std::max<size_t>(callsPerRound[name], 1));
    return describeTime(*seconds) + " per " + per;
}

const CaseCheck* findCheck(const std::string& name)
{
    for (const CaseCheck& check : caseChecks) {
        if (check.name == name) {
            return &check;
        }
    }
    return nullptr;
}

std::string noteOf(const std::string& name)
{
    const CaseCheck* check = findCheck(name);
    return check != nullptr ? check->note : "";
}

// ---- side by side: the standard form against yyjson and simdjson, under equal pages ----

// One figure of a side case: ours against one peer, the ratio taken round by round.
struct SideFigure {
    std::string label;         // what is compared, with the page setting
    std::string caseName;      // the benchmark case that fills it
    size_t bytes;              // file size for MB/s; 0 for a figure per call
    std::vector<double> ours;  // seconds per round (or KiB above the bare process)
    std::vector<double> peer;  // the same for the peer
    bool memory = false;       // the samples are peak memory, not times
    bool done = false;         // the case ran and its checks passed
};

std::deque<SideFigure> sideFigures;  // addresses stay put for the benchmark lambdas
std::vector<std::string> sideNotes;  // printed above the side figures

constexpr int SIDE_ROUNDS = 9;         // in one process: at least this many
constexpr int SIDE_FRESH_ROUNDS = 11;  // one create a process: at least this many

int sideRounds(int least)
{
    return options.smoke ? 1 : std::max(options.rounds, least);
}

std::vector<SideReader> sidePeers(SideJob job)
{
    std::vector<SideReader> peers;
    if (haveYyjson()) {
        // the parameter file against yyjson in situ only: the same four system calls and no copy
        if (job != JOB_PARAMETERS) {
            peers.push_back(SIDE_YYJSON);
        }
        peers.push_back(SIDE_YYJSON_INSITU);
    }
    peers.push_back(SIDE_SIMDJSON);
    return peers;
}

std::string sideLabel(PageSetting pages)
{
    switch (pages) {
    case PAGES_OWN: return "as shipped (the library's own page advice, if any; plain malloc)";
    case PAGES_HUGE: return "huge pages for both (glibc.malloc.hugetlb=1)";
    case PAGES_SMALL: return "small pages for both (THP off)";
    }
    return "?";
}

// Takes the figure's rounds from the replies of ours and of one peer.
void fillSideFigure(SideFigure* figure, const std::vector<SideReply>& replies, SideReader ours,
                    SideReader peer)
{
    for (const SideReply& reply : replies) {
        if (reply.reader == ours) {
            figure->ours.insert(figure->ours.end(), reply.samples.begin(), reply.samples.end());
        } else if (reply.reader == peer) {
            figure->peer.insert(figure->peer.end(), reply.samples.begin(), reply.samples.end());
        }
    }
}

// Every reader's first call must read what the generator wrote (expected), or, for a create,
// just succeed; a reader whose call failed counts -1.
bool checkSideReplies(const std::string& name, const std::vector<SideReply>& replies,
                      const Checksum* expected)
{
    bool allRight = true;
    for (const SideReply& reply : replies) {
        Checksum read{reply.sum, reply.count};
        CaseCheck* check = addCheck(name + "/" + nameSideReader(reply.reader),
                                    expected != nullptr ? *expected : read);
        if (check == nullptr) {
            continue;
        }
        check->read = read;
        check->done = true;
        check->failed = reply.count < 0 || (expected != nullptr && !(read == *expected));
        if (expected == nullptr) {
            check->note = check->failed ? "the parse failed" : "parsed (nothing read)";
        }
        allRight = allRight && !check->failed;
    }
    return allRight;
}

// One case in one process of the page setting: the readers take turns round by round.
void addSideCase(PageSetting pages, SideJob job, const std::string& inputName,
                 const std::string& file, size_t bytes, int batch, const Checksum* expected,
                 const std::vector<std::string>& paths)
{
    std::string name =
        std::string("side/") + namePageSetting(pages) + "/" + nameSideJob(job) + "/" + inputName;
    std::vector<SideReader> peers = sidePeers(job);
    SideRequest request{pages,
                        job,
                        file,
                        sideRounds(job == JOB_PARAMETERS ? 5 * SIDE_ROUNDS : SIDE_ROUNDS),
                        options.smoke ? 1 : batch,
                        {SIDE_OURS},
                        paths};
    // with its own advice, ours also runs with huge pages off, to weigh the advice itself
    bool weighAdvice = pages == PAGES_OWN && job != JOB_PARAMETERS;
    if (weighAdvice) {
        request.readers.push_back(SIDE_OURS_SMALL);
    }
    request.readers.insert(request.readers.end(), peers.begin(), peers.end());
    std::string what = job == JOB_CREATE ? "create " + inputName
                       : job == JOB_PARAMETERS
                           ? "parameters " + inputName + " create, 6 reads, destroy"
                           : "array " + inputName + " create, size, fill, destroy";
    std::vector<SideFigure*> mine;
    for (SideReader peer : peers) {
        sideFigures.push_back(
            SideFigure{what + " vs " + nameSideReader(peer) + ", " + sideLabel(pages),
                       name,
                       job == JOB_CREATE ? bytes : 0,
                       {},
                       {},
                       false,
                       false});
        mine.push_back(&sideFigures.back());
    }
    if (weighAdvice) {
        sideFigures.push_back(SideFigure{what + ": ours as shipped vs ours with THP off",
                                         name,
                                         job == JOB_CREATE ? bytes : 0,
                                         {},
                                         {},
                                         false,
                                         false});
        mine.push_back(&sideFigures.back());
    }
    auto* benchmark = benchmark::RegisterBenchmark(
        name.c_str(), [name, request, peers, mine, expected, weighAdvice](benchmark::State& state) {
            for (auto _ : state) {
                std::vector<SideReply> replies;
                if (!runSideChild(request, options.limitSeconds * request.rounds, &replies)) {
                    CaseCheck* check = addCheck(name, Checksum());
                    if (check != nullptr) {
                        check->failed = true;
                        check->note = "the side child failed or outlasted the limit";
                    }
                    state.SkipWithError("the side child failed");
                    return;
                }
                bool allRight = checkSideReplies(name, replies, expected);
                for (size_t i = 0; i < peers.size(); ++i) {
                    fillSideFigure(mine[i], replies, SIDE_OURS, peers[i]);
                    mine[i]->done = allRight;
                }
                if (weighAdvice) {
                    fillSideFigure(mine.back(), replies, SIDE_OURS, SIDE_OURS_SMALL);
                    mine.back()->done = allRight;
                }
                state.SetIterationTime(medianOf(mine[0]->ours));
            }
        });
    benchmark->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
}

// The creates again, one create a fresh process of the page setting, ours and each peer taking
// turns round by round.
void addSideFreshCase(PageSetting pages, const JsonInput* input)
{
    std::string name = std::string("side_fresh/") + namePageSetting(pages) + "/" + input->name;
    std::vector<SideReader> peers = sidePeers(JOB_CREATE);
    std::vector<SideFigure*> mine;
    for (SideReader peer : peers) {
        sideFigures.push_back(SideFigure{"create fresh process " + input->name + " vs " +
                                             nameSideReader(peer) + ", " + sideLabel(pages),
                                         name,
                                         input->bytes,
                                         {},
                                         {},
                                         false,
                                         false});
        mine.push_back(&sideFigures.back());
    }
    auto* benchmark = benchmark::RegisterBenchmark(name.c_str(), [name, pages, input, peers,
                                                                  mine](benchmark::State& state) {
        for (auto _ : state) {
            std::vector<SideReader> readers = {SIDE_OURS};
            readers.insert(readers.end(), peers.begin(), peers.end());
            std::vector<std::vector<double>> seconds(readers.size());
            bool allRight = true;
            int rounds = sideRounds(SIDE_FRESH_ROUNDS);
            for (int round = 0; round < rounds && allRight; ++round) {
                for (size_t turn = 0; turn < readers.size(); ++turn) {
                    size_t which = (turn + static_cast<size_t>(round)) % readers.size();
                    SideRequest request{pages, JOB_CREATE, input->file, 1, 1, {readers[which]}, {}};
                    std::vector<SideReply> replies;
                    if (!runSideChild(request, options.limitSeconds, &replies) ||
                        !checkSideReplies(name, replies, nullptr)) {
                        allRight = false;
                        break;
                    }
                    seconds[which].push_back(replies[0].samples[0]);
                }
            }
            if (!allRight) {
                CaseCheck* check = addCheck(name, Checksum());
                if (check != nullptr) {
                    check->failed = true;
                    check->note = "a fresh child failed or outlasted the limit";
                }
                state.SkipWithError("a fresh child failed");
                return;
            }
            for (size_t i = 0; i < peers.size(); ++i) {
                mine[i]->ours = seconds[0];
                mine[i]->peer = seconds[i + 1];
                mine[i]->done = true;
            }
            state.SetIterationTime(medianOf(seconds[0]));
        }
    });
    benchmark->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
}

// Peak memory of one create with the document alive, each reader in a fresh process, less the
// bare process of the same page setting.
void addSidePeakCase(PageSetting pages, const JsonInput* input)
{
    std::string name = std::string("side_peak/") + namePageSetting(pages) + "/" + input->name;
    std::vector<SideReader> peers = sidePeers(JOB_PEAK);
    std::vector<SideFigure*> mine;
    for (SideReader peer : peers) {
        sideFigures.push_back(SideFigure{
            "peak memory " + input->name + " vs " + nameSideReader(peer) + ", " + sideLabel(pages),
            name,
            0,
            {},
            {},
            true,
            false});
        mine.push_back(&sideFigures.back());
    }
    auto* benchmark = benchmark::RegisterBenchmark(
        name.c_str(), [name, pages, input, peers, mine](benchmark::State& state) {
            for (auto _ : state) {
                auto peakOf = [&](SideReader reader, double* kib) {
                    SideRequest request{pages, JOB_PEAK, input->file, 1, 1, {reader}, {}};
                    std::vector<SideReply> replies;
                    if (!runSideChild(request, options.limitSeconds, &replies) ||
                        !checkSideReplies(name, replies, nullptr)) {
                        return false;
                    }
                    *kib = replies[0].samples[0];
                    return true;
                };
                double bare = 0.0;
                double ours = 0.0;
                bool allRight = peakOf(SIDE_NOTHING, &bare) && peakOf(SIDE_OURS, &ours);
                for (size_t i = 0; i < peers.size() && allRight; ++i) {
                    double peer = 0.0;
                    allRight = peakOf(peers[i], &peer);
                    mine[i]->ours = {ours - bare};
                    mine[i]->peer = {peer - bare};
                    mine[i]->done = allRight;
                }
                if (!allRight) {
                    state.SkipWithError("a memory child failed");
                    return;
                }
                state.SetIterationTime(1e-3);
            }
        });
    benchmark->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
}

void addSideCases(const JsonInput* nested20, const JsonInput* wide, const JsonInput* nested1,
                  const ParameterInput* parameters, const ArrayInput* millionArray)
{
    if (!haveYyjson()) {
        sideNotes.push_back(
            "yyjson not built: its sources were not found beside the checkout "
            "(../shared/peers/yyjson); its rows are skipped");
    }
    static const Checksum parameterSum = parameters->expected;
    static const Checksum arraySum = millionArray->every;
    std::vector<std::string> parameterPaths = parameters->numberPaths;
    parameterPaths.push_back(parameters->stringPath);
    for (PageSetting pages : {PAGES_OWN, PAGES_HUGE, PAGES_SMALL}) {
        for (const JsonInput* input : {nested20, wide, nested1}) {
            int batch = input->bytes < 4 * MIB ? 20 : 1;  // a turn of at least a few ms
            addSideCase(pages, JOB_CREATE, input->name, input->file, input->bytes, batch, nullptr,
                        {});
        }
        addSideCase(pages, JOB_PARAMETERS, parameters->name, parameters->file, 0, 200,
                    &parameterSum, parameterPaths);
        addSideCase(pages, JOB_ARRAY, millionArray->name, millionArray->jsonFile, 0, 1, &arraySum,
                    {});
    }
    for (PageSetting pages : {PAGES_OWN, PAGES_HUGE, PAGES_SMALL}) {
        for (const JsonInput* input : {nested20, wide, nested1}) {
            addSideFreshCase(pages, input);
        }
        for (const JsonInput* input : {nested20, wide}) {
            addSidePeakCase(pages, input);
        }
    }
}

// min / median / max of ours / peer over the rounds, pairing the rounds in order.
int printSideFigure(int number, const SideFigure& figure)
{
    std::printf("%3d. side %s: ", number, figure.label.c_str());
    if (!figure.done || figure.ours.empty() || figure.ours.size() != figure.peer.size()) {
        std::printf("not run\n");
        return number + 1;
    }
    if (figure.memory) {
        double ours = figure.ours[0] / 1024.0;
        double peer = figure.peer[0] / 1024.0;
        std::printf("%.1f MB vs %.1f MB above the bare process, ratio %.2f\n", ours, peer,
                    peer > 0.0 ? ours / peer : 0.0);
        return number + 1;
    }
    std::vector<double> ratios;
    for (size_t i = 0; i < figure.ours.size(); ++i) {
        ratios.push_back(figure.ours[i] / figure.peer[i]);
    }
    double ours = medianOf(figure.ours);
    double peer = medianOf(figure.peer);
    std::string rate;
    if (figure.bytes > 0) {
        char text[32];
        std::snprintf(text, sizeof text, " (%.0f MB/s)",
                      static_cast<double>(figure.bytes) / static_cast<double>(MIB) / ours);
        rate = text;
    }
    std::printf("%s%s vs %s, ratio %.2f (min %.2f, max %.2f over %zu rounds)\n",
                describeTime(ours).c_str(), rate.c_str(), describeTime(peer).c_str(),
                medianOf(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), ratios.size());
    return number + 1;
}

int printFigure(int number, const Figure& figure)
{
    double oursSeconds = 0.0;
    double peerSeconds = 0.0;
    std::string ours = describeResult(figure.ours, figure.bytes, figure.per, &oursSeconds);
    std::string peer = describeResult(figure.peer, figure.bytes, figure.per, &peerSeconds);
    if (ours.empty()) {
        std::string why = noteOf(figure.ours);
        ours = "ours " + (why.empty() ? std::string("not run") : why);
    }
    if (peer.empty()) {
        peer = "not run";
    }
    std::printf("%3d. %s: %s vs %s", number, figure.label.c_str(), ours.c_str(), peer.c_str());
    const CaseCheck* oursCheck = findCheck(figure.ours);
    bool tooSlow = oursCheck != nullptr && oursCheck->tooSlow;
    if (tooSlow && figure.bytes > 0 && peerSeconds > 0.0) {
        std::printf(", ratio > %.3g", options.limitSeconds / peerSeconds);
    } else if (oursSeconds > 0.0 && peerSeconds > 0.0) {
        std::printf(", ratio %.2f", oursSeconds / peerSeconds);
        std::string note = figure.bytes == 0 ? noteOf(figure.ours) : "";  // a cut-short round
        if (!note.empty()) {
            std::printf(" (ours: %s)", note.c_str());
        }
    }
    std::printf("\n");
    return number + 1;
}

struct MemoryRow {
    std::string label;  // "memory" for the dialect, "memory standard"
    std::string file;   // input name
    MemoryFigure ours;  // a handle of ours alive
    MemoryFigure peer;  // a RapidJSON document alive
};

const char* describeEnd(TrialEnd end)
{
    switch (end) {
    case TRIAL_DONE: return "measured";
    case TRIAL_FAILED: return "failed";
    case TRIAL_TOO_SLOW: return "over the time limit";
    }
    return "?";
}

int printMemoryFigures(int number, const MemoryFigure& bare, const std::vector<MemoryRow>& rows)
{
    for (const MemoryRow& row : rows) {
        for (int held = 0; held < 2; ++held) {
            const char* what = held != 0 ? "held while alive" : "peak";
            std::printf("%3d. %s %s %s vs rapidjson: ", number++, row.label.c_str(), what,
                        row.file.c_str());
            if (bare.end != TRIAL_DONE || row.ours.end != TRIAL_DONE ||
                row.peer.end != TRIAL_DONE) {
                std::printf("bare process %s, ours %s, rapidjson %s\n", describeEnd(bare.end),
                            describeEnd(row.ours.end), describeEnd(row.peer.end));
                continue;
            }
            int64_t base = held != 0 ? bare.heldKiB : bare.peakKiB;
            double ours =
                static_cast<double>((held != 0 ? row.ours.heldKiB : row.ours.peakKiB) - base) /
                1024.0;
            double peer =
                static_cast<double>((held != 0 ? row.peer.heldKiB : row.peer.peakKiB) - base) /
                1024.0;
            std::printf("%.1f MB vs %.1f MB above the bare process, ratio %.2f\n", ours, peer,
                        peer > 0.0 ? ours / peer : 0.0);
        }
    }
    return number;
}

std::string cpuModel()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("model name", 0) == 0) {
            return line.substr(line.find(':') + 2);
        }
    }
    return "unknown CPU";
}

bool printChecks()
{
    std::printf(
        "\nchecks (checksum: wrapping sum of the bit patterns of every double read; the "
        "getline loop sums value lengths)\n");
    bool allRight = true;
    int number = 1;
    for (const CaseCheck& check : caseChecks) {
        const char* verdict = check.failed ? "WRONG" : check.done ? "ok" : "not checked";
        std::printf("%3d. %-48s %s  %s", number++, check.name.c_str(),
                    check.done ? describeChecksum(check.read).c_str() : "-", verdict);
        if (check.failed && check.done) {
            std::printf(" (expected %s)", describeChecksum(check.expected).c_str());
        }
        if (!check.note.empty()) {
            std::printf("; %s", check.note.c_str());
        }
        std::printf("\n");
        allRight = allRight && !check.failed;
    }
    return allRight;
}

// Strips the options of kvbench from argv, leaving those of the benchmark library.
void takeOptions(int* argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        std::string option = argv[i];
        if (option == "--smoke") {
            options.smoke = true;
        } else if (option.rfind("--scratch=", 0) == 0) {
            options.scratch = option.substr(10);
        } else if (option.rfind("--limit=", 0) == 0) {
            options.limitSeconds = std::atof(option.c_str() + 8);
        } else if (option.rfind("--rounds=", 0) == 0) {
            options.rounds = std::max(1, std::atoi(option.c_str() + 9));
        } else {
            argv[kept++] = argv[i];
        }
    }
    *argc = kept;
    if (std::getenv("KV_BENCH_SMOKE") != nullptr) {
        options.smoke = true;
    }
    if (options.smoke) {
        options.rounds = 1;
        options.limitSeconds = std::min(options.limitSeconds, 20.0);
        options.lookupRoundSeconds = 0.2;
        options.checkSeconds = 0.5;
    }
}

const JsonInput* jsonInput(JsonShape shape, bool quoted, size_t mib, int64_t valueLimit = 0,
                           bool escaped = false)
{
    JsonRequest request{shape,
                        quoted,
                        options.smoke ? MIB : mib * MIB,
                        options.smoke && valueLimit > 0 ? valueLimit / 10 : valueLimit,
                        valueLimit > 0,
                        escaped};
    std::string name = nameJsonInput(request);
    auto found = jsonInputs.find(name);
    if (found == jsonInputs.end()) {
        std::fprintf(stderr, "kvbench: writing %s.json\n", name.c_str());
        auto input = std::make_unique<JsonInput>(makeJsonInput(options.scratch, request));
        found = jsonInputs.emplace(name, std::move(input)).first;
    }
    return found->second.get();
}

const IniInput* iniInput(int64_t sections, int64_t keys, bool lookup)
{
    int64_t scale = options.smoke ? 100 : 1;  // smoke: a hundredth of the entries
    sections = std::max<int64_t>(sections / (sections >= 1000 ? scale : 1), 1);
    keys = std::max<int64_t>(keys / (keys >= 1000 ? scale : 1), 1);
    std::string name = std::to_string(sections) + "x" + std::to_string(keys);
    auto found = iniInputs.find(name);
    if (found == iniInputs.end()) {
        std::fprintf(stderr, "kvbench: writing ini-%s.ini\n", name.c_str());
        auto input =
            std::make_unique<IniInput>(makeIniInput(options.scratch, sections, keys, lookup));
        found = iniInputs.emplace(name, std::move(input)).first;
    }
    return found->second.get();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--memory-child") == 0) {
        return runMemoryChild(argv[2], argv[3]);
    }
    if (argc == 5 && std::strcmp(argv[1], "--create-child") == 0) {
        return runCreateChild(argv[2], argv[3], argv[4]);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--side-child") == 0) {
        return runSideChildMain(argc - 2, argv + 2);
    }
    takeOptions(&argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    std::filesystem::create_directories(options.scratch);

    const std::vector<JsonPeer> allPeers{PEER_RAPIDJSON, PEER_RAPIDJSON_INSITU, PEER_SIMDJSON,
                                         PEER_NLOHMANN};
    for (bool quoted : {true, false}) {
        addCreateFigures(jsonInput(SHAPE_NESTED, quoted, 20), allPeers, "JSON create");
    }
    for (bool quoted : {true, false}) {
        addCreateFigures(jsonInput(SHAPE_WIDE, quoted, 100), allPeers, "JSON create");
    }
    for (size_t mib : {1, 20, 100}) {
        addCreateFigures(jsonInput(SHAPE_NESTED, true, mib), {PEER_RAPIDJSON}, "JSON throughput");
    }
    addJsonLookupFigure(jsonInput(SHAPE_WIDE, false, 100, 100000), FORM_DIALECT);
    addJsonLookupFigure(jsonInput(SHAPE_NESTED, false, 100, 100000), FORM_DIALECT);
    const IniInput* manySections = iniInput(100000, 10, false);
    const IniInput* fewSections = iniInput(10, 100000, false);
    addIniCreateFigure(manySections);
    addIniCreateFigure(fewSections);
    addIniGroupingFigure(manySections, fewSections);
    addIniLookupFigure(iniInput(10000, 10, true));
    for (bool quoted : {true, false}) {
        addEventFigures(jsonInput(SHAPE_NESTED, quoted, 20));
    }
    for (bool quoted : {true, false}) {
        addEventFigures(jsonInput(SHAPE_WIDE, quoted, 100));
    }
    // standard JSON: escaped strings, lookups by path and by index, the common small file
    for (bool quoted : {true, false}) {
        addStandardCreateFigure(jsonInput(SHAPE_NESTED, quoted, 20, 0, true));
    }
    for (bool quoted : {true, false}) {
        addStandardCreateFigure(jsonInput(SHAPE_WIDE, quoted, 100, 0, true));
    }
    addJsonLookupFigure(jsonInput(SHAPE_WIDE, false, 100, 100000), FORM_STANDARD);
    addJsonLookupFigure(jsonInput(SHAPE_NESTED, false, 100, 100000), FORM_STANDARD);
    addJsonLookupFigure(jsonInput(SHAPE_ARRAY, false, 100, 100000), FORM_STANDARD);
    ParameterInput parameters = makeParameterInput(options.scratch);
    addParameterFigures(&parameters);
    // arrays: a tenth of the elements in the smoke run
    std::fprintf(stderr, "kvbench: writing the array files\n");
    ArrayInput arrays = makeArrayInput(options.scratch, options.smoke ? 10000 : 100000, 10);
    addJsonArrayFigures(&arrays);
    addIniArrayFigures(&arrays);
    addNumberFigures();
    addConversionFigures();
    std::vector<Figure> tableFigures;
    size_t tableRows = options.smoke ? 10000 : 1000000;
    for (const TableFigure& table :
         addTableCases(options.scratch, tableRows, options.rounds, options.smoke)) {
        callsPerRound[table.ours] = table.calls;
        callsPerRound[table.peer] = table.calls;
        tableFigures.push_back(Figure{table.label, table.ours, table.peer, 0, table.per});
    }
    // the standard creates again, one create a fresh process, free of the heap the cases leave
    for (bool quoted : {true, false}) {
        addFreshStandardCreateFigure(jsonInput(SHAPE_NESTED, quoted, 20, 0, true));
    }
    for (bool quoted : {true, false}) {
        addFreshStandardCreateFigure(jsonInput(SHAPE_WIDE, quoted, 100, 0, true));
    }
    // side by side with yyjson and simdjson under each page setting; a wide file of about
    // 3 million members
    std::fprintf(stderr, "kvbench: writing the side-by-side files\n");
    ArrayInput millionArray = makeArrayInput(options.scratch, options.smoke ? 10000 : 1000000, 10);
    addSideCases(jsonInput(SHAPE_NESTED, false, 20, 0, true),
                 jsonInput(SHAPE_WIDE, false, 119, 0, true),
                 jsonInput(SHAPE_NESTED, false, 1, 0, true), &parameters, &millionArray);

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::fprintf(stderr, "kvbench: measuring memory in child processes\n");
    MemoryFigure bare = measureMemory(HOLD_NOTHING, "", options.limitSeconds);
    std::vector<MemoryRow> memoryRows;
    for (bool quoted : {true, false}) {
        const JsonInput* input = jsonInput(SHAPE_WIDE, quoted, 100);
        const char* file = input->file.c_str();
        memoryRows.push_back(MemoryRow{"memory", input->name,
                                       measureMemory(HOLD_OURS, file, options.limitSeconds),
                                       measureMemory(HOLD_RAPIDJSON, file, options.limitSeconds)});
    }
    std::vector<MemoryRow> standardMemoryRows;
    for (bool quoted : {true, false}) {
        const JsonInput* input = jsonInput(SHAPE_WIDE, quoted, 100, 0, true);
        const char* file = input->file.c_str();
        standardMemoryRows.push_back(
            MemoryRow{"memory standard", input->name,
                      measureMemory(HOLD_OURS_STANDARD, file, options.limitSeconds),
                      measureMemory(HOLD_RAPIDJSON, file, options.limitSeconds)});
    }

    bool allRight = printChecks() && tableCasesAgree();
    std::printf(
        "\nfigures (%s run, median of %d round%s; ratio = ours / peer, below 1 means ours "
        "takes less)\n",
        options.smoke ? "smoke" : "full", options.rounds, options.rounds > 1 ? "s" : "");
    std::printf("     machine: %ld cores, %s, compiler %s\n", sysconf(_SC_NPROCESSORS_ONLN),
                cpuModel().c_str(), __VERSION__);
    int number = 1;
    std::vector<std::string> printed;  // the smoke run's small files repeat some figures
    auto printFigures = [&](const std::vector<Figure>& list) {
        for (const Figure& figure : list) {
            std::string key = figure.label + "\n" + figure.ours + "\n" + figure.peer;
            if (std::find(printed.begin(), printed.end(), key) == printed.end()) {
                printed.push_back(key);
                number = printFigure(number, figure);
            }
        }
    };
    printFigures(figures);
    number = printMemoryFigures(number, bare, memoryRows);
    printFigures(standardFigures);
    number = printMemoryFigures(number, bare, standardMemoryRows);
    printFigures(arrayFigures);
    printFigures(freshFigures);
    printFigures(numberFigures);
    for (const std::string& note : sideNotes) {
        std::printf("     %s\n", note.c_str());
    }
    for (const SideFigure& figure : sideFigures) {
        number = printSideFigure(number, figure);
    }
    printFigures(tableFigures);

    releaseTableCases();
    for (void* handle : arrayHandles) {
        KV_destroyJSON(handle);
    }
    for (void* handle : iniArrayHandles) {
        KV_destroyINI(handle);
    }
    for (LookupCase& lookup : lookupCases) {
        if (lookup.ini) {
            KV_destroyINI(lookup.handle);
        } else {
            KV_destroyJSON(lookup.handle);
        }
    }
    std::printf("%s\n", allRight ? "all checksums agree" : "SOME CHECKSUMS DISAGREE");
    return allRight ? 0 : 1;
}
