// One JSON handle of each form and one INI handle read by several threads at once, their first
// lookups included: the first lookup of a dialect array sorts it, and the first lookup in a
// standard object of many members makes its index, so the threads meet exactly there. Each
// round loads fresh handles; every thread reads every value, starting at a place of its own,
// and every value read is checked. Built with ThreadSanitizer, the suite also shows that no
// two threads touch one record unordered.
#include "KV_IniReader.h"
#include "KV_JsonReader.h"
#include "ini_handle.h"
#include "json_handle.h"
#include "json_reader.h"

#include "fault_injection.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int THREADS = 8;
constexpr int ROUNDS = 12;

struct Lookup {
    std::string section;  // INI only
    std::string path;     // the JSON path, or the INI key
    std::string value;
};

// A value text that no other lookup expects.
std::string valueFor(int index)
{
    return std::to_string(index) + ".5";
}

// Distinct keys that arrive in an order the sort has to change: the even ones descending, the
// odd ones ascending, between them prefixes of one another ("k_1" < "k_11" < "k_3").
std::string keyFor(int index)
{
    return "k_" + std::to_string(index % 2 == 0 ? 1000000 - index : index);
}

// Objects nested three deep, a wide object, and a key given twice in every group, of which a
// lookup reads the second value.
struct JsonFixture {
    std::string text;
    std::vector<Lookup> lookups;
};

JsonFixture makeJsonFixture()
{
    JsonFixture fixture;
    int next = 0;
    std::string& text = fixture.text;
    text = "{\n";
    for (int unit = 29; unit >= 0; --unit) {
        std::string unitName = "unit_" + std::to_string(unit);
        text += "\"" + unitName + "\": {\n";
        for (int group = 0; group < 6; ++group) {
            std::string groupName = "group_" + std::to_string((group * 5) % 6);
            text += "\"" + groupName + "\": {\n";
            std::string prefix = unitName + "." + groupName + ".";
            for (int key = 0; key < 24; ++key) {
                std::string value = valueFor(next++);
                text += "\"" + keyFor(key) + "\": " + value + ",\n";
                fixture.lookups.push_back({"", prefix + keyFor(key), value});
            }
            std::string last = valueFor(next++);
            text += "\"twice\": 0,\n\"twice\": \"" + last + "\"\n},\n";
            fixture.lookups.push_back({"", prefix + "twice", last});
        }
        text += "\"scale\": 1\n},\n";
    }
    text += "\"wide\": {\n";
    for (int key = 0; key < 3000; ++key) {
        std::string value = valueFor(next++);
        text += "\"" + keyFor(key) + "\": " + value + (key + 1 < 3000 ? ",\n" : "\n");
        fixture.lookups.push_back({"", "wide." + keyFor(key), value});
    }
    text += "}\n}\n";
    return fixture;
}

// Sections out of order, one of them given in two places (joined by the load), and a key
// given twice in every section, of which a lookup reads the second value.
struct IniFixture {
    std::string text;
    std::vector<Lookup> lookups;
};

IniFixture makeIniFixture()
{
    IniFixture fixture;
    int next = 0;
    std::string& text = fixture.text;
    for (int section = 199; section >= 0; --section) {
        std::string name = "section_" + std::to_string(section);
        text += "[" + name + "]\n";
        for (int key = 0; key < 16; ++key) {
            std::string value = valueFor(next++);
            text += keyFor(key) + " = " + value + "\n";
            fixture.lookups.push_back({name, keyFor(key), value});
        }
        std::string last = valueFor(next++);
        text += "twice = 0\ntwice = " + last + "\n";
        fixture.lookups.push_back({name, "twice", last});
    }
    text += "[wide]\n";
    for (int key = 0; key < 2000; ++key) {
        if (key == 1000) {
            text += "[section_7]\nlater = 1.25\n[wide]\n";
            fixture.lookups.push_back({"section_7", "later", "1.25"});
        }
        std::string value = valueFor(next++);
        text += keyFor(key) + " = " + value + "\n";
        fixture.lookups.push_back({"wide", keyFor(key), value});
    }
    return fixture;
}

// Runs read(lookup) for every lookup in each of THREADS threads, all started at once, thread t
// beginning at the t-th eighth of the lookups; returns the lookups that read a wrong value or
// none, summed over the threads.
template <typename Read>
int64_t wrongValuesReadByAllThreads(const std::vector<Lookup>& lookups, Read read)
{
    std::atomic<int> waiting{THREADS};
    std::atomic<int64_t> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            // every thread at the start line before any reads: the first lookups meet
            waiting.fetch_sub(1);
            while (waiting.load() > 0) {
                std::this_thread::yield();
            }
            size_t count = lookups.size();
            size_t start = count * static_cast<size_t>(t) / THREADS;
            int64_t wrongHere = 0;
            for (size_t i = 0; i < count; ++i) {
                const Lookup& lookup = lookups[(start + i) % count];
                const char* value = read(lookup);
                wrongHere += value == nullptr || lookup.value != value;
            }
            wrong.fetch_add(wrongHere);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    return wrong.load();
}

TEST(SharedHandleTest, ThreadsReadEveryValueOfJsonHandlesOfBothFormsAndAnIniHandleAtOnce)
{
    JsonFixture json = makeJsonFixture();
    IniFixture ini = makeIniFixture();
    std::string jsonPath = writeTestFile("shared_handle.json", json.text);
    std::string iniPath = writeTestFile("shared_handle.ini", ini.text);
    long allocationsBefore = outstandingAllocations();
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        auto* jsonHandle = static_cast<JsonHandle*>(KV_createJSON(jsonPath.c_str()));
        auto* iniHandle = static_cast<IniHandle*>(KV_createINI(iniPath.c_str()));
        // the same text as standard JSON, whose document the load leaves sorted
        auto* standardHandle = static_cast<JsonHandle*>(KV_createStandardJSON(jsonPath.c_str()));
        ASSERT_NE(jsonHandle, nullptr);
        ASSERT_NE(iniHandle, nullptr);
        ASSERT_NE(standardHandle, nullptr);
        // the two handles' first lookups overlap too
        int64_t wrongJson = 0;
        std::thread jsonReaders([&] {
            wrongJson = wrongValuesReadByAllThreads(json.lookups, [&](const Lookup& lookup) {
                const char* value = nullptr;
                findElementValue(jsonHandle->store.root, lookup.path.c_str(), &value);
                return value;
            });
        });
        int64_t wrongStandard = 0;
        std::thread standardReaders([&] {
            wrongStandard = wrongValuesReadByAllThreads(json.lookups, [&](const Lookup& lookup) {
                const char* value = nullptr;
                findStandardText(&standardHandle->store.document, lookup.path.c_str(), &value);
                return value;
            });
        });
        int64_t wrongIni = wrongValuesReadByAllThreads(ini.lookups, [&](const Lookup& lookup) {
            const char* value = nullptr;
            findIniValue(iniHandle->store, lookup.path.c_str(), lookup.section.c_str(), &value);
            return value;
        });
        jsonReaders.join();
        standardReaders.join();
        EXPECT_EQ(wrongJson, 0);
        EXPECT_EQ(wrongStandard, 0);
        EXPECT_EQ(wrongIni, 0);
        // the exported getters read the handles as the threads left them
        EXPECT_EQ(KV_getDoubleFromJSON(jsonHandle, json.lookups.back().path.c_str()),
                  std::stod(json.lookups.back().value));
        EXPECT_EQ(KV_getDoubleFromINI(iniHandle, ini.lookups.back().path.c_str(),
                                      ini.lookups.back().section.c_str()),
                  std::stod(ini.lookups.back().value));
        KV_destroyJSON(jsonHandle);
        KV_destroyJSON(standardHandle);
        KV_destroyINI(iniHandle);
    }
    EXPECT_EQ(outstandingAllocations(), allocationsBefore);
}

}  // namespace
