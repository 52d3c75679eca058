// The table against the values of the Modelica Standard Library's table blocks: every line of
// reference_tables.jsonl (a copy of the reference file; its fields are described in
// doc/tables.md) for every smoothness and extrapolation, values, derivatives and time events
// to a relative 1e-9, each table gathered from the three file forms (its rows as the line has
// them, the same numbers as a JSON object of named columns and as an INI section). The file is
// read with the project's own standard JSON parser.
#include "KV_IniReader.h"
#include "allocation.h"
#include "ini_handle.h"
#include "ini_table.h"
#include "json_document.h"
#include "json_table.h"
#include "table.h"

#include "fault_injection.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Where a reference value was computed from the state of an earlier call, not from u: the
// library's time table keeps the interval of its last time event and its event search starts
// there, and the reference asked in an order no simulation does (u going back without an event
// between). The table here is a function of u alone, so these rows differ; each is checked to
// differ still, so that the list cannot outlive its reason.
struct SequenceQuery {
    double u;                // the query's abscissa
    std::vector<int> lines;  // the lines (from 1) of the tables where it was so computed
};

const SequenceQuery SEQUENCE_QUERIES[] = {
    // the polynomial of the interval after the jump at 33.896816
    {32.17664002574451, {217, 218, 219, 220, 221, 222, 223, 224}},
    // the interval from 8.676214; the smooth modes without periodic have no inner events
    {2.7224778798116507, {329, 330, 331, 332, 335, 337, 338, 339, 340, 343, 347, 351}},
    // the start of the period, where the last event was
    {1.0727958042292887, {403, 407}},
    {1.0277858100675283, {403, 407}},
    {19.014824026125794, {457, 458, 459, 460, 461, 462, 463, 464}},
    {19.81696045847869, {457, 458, 459, 460, 461, 462, 463, 464}},
    {9.925766091309034, {457, 458, 459, 460, 461, 462, 463, 464}},
};

// Events where the reference's search began after the event that follows t, so it gave a
// later one; each is checked to be later than ours.
struct SequenceEvent {
    int line;  // from 1
    double t;
};

const SequenceEvent SEQUENCE_EVENTS[] = {
    {49, 63.34783103208822},   {50, 47.74404142025419},    {51, 54.70638599709614},
    {51, 57.092333835411665},  {53, 64.43531068237843},    {54, 62.38556643462359},
    {56, 66.1972398741278},    {107, 30.983456125647},     {109, 79.95761804603167},
    {110, 72.30597011051313},  {222, 29.85885294234632},   {330, 7.462937500660826},
    {337, 12.245534535253537}, {337, 5.993030494561848},   {340, 7.974455849416513},
    {347, 13.684211130890759}, {351, 13.983351613922288},  {401, 0.4309506418585335},
    {401, 1.220483565146425},  {401, 1.4431549815916345},  {402, 0.9617053878993463},
    {403, 0.9037766359598653}, {403, 0.9591272707243614},  {404, 1.2469793720059887},
    {405, 1.1531844197675933}, {408, 0.19574058505560848}, {408, 1.1193991329935031},
    {457, 18.907263055663048},
};

bool isSequenceQuery(int line, double u)
{
    for (const SequenceQuery& query : SEQUENCE_QUERIES) {
        if (query.u == u) {
            for (int listed : query.lines) {
                if (listed == line) {
                    return true;
                }
            }
        }
    }
    return false;
}

bool isSequenceEvent(int line, double t)
{
    for (const SequenceEvent& event : SEQUENCE_EVENTS) {
        if (event.line == line && event.t == t) {
            return true;
        }
    }
    return false;
}

// Relative to the reference value, and absolute below 1, where values pass through zero.
bool agrees(double actual, double expected)
{
    return std::fabs(actual - expected) <= 1e-9 * std::fmax(std::fabs(expected), 1.0);
}

double numberOf(const StandardValue& value)
{
    EXPECT_EQ(value.kind, STANDARD_NUMBER);
    return std::strtod(value.text, nullptr);
}

const StandardValue& memberOf(const StandardValue& object, const char* name)
{
    const StandardMember* member = findStandardMember(&object, name, std::strlen(name));
    EXPECT_NE(member, nullptr) << name;
    return member->value;
}

struct ReferenceLine {
    int line;  // from 1
    TableKind kind;
    int smoothness;
    int extrapolation;
    const StandardValue* rows;     // the table, in the document
    const StandardValue* queries;  // in the document
    const StandardValue* events;   // in the document
};

ReferenceLine referenceLineOf(int line, const StandardValue& root)
{
    ReferenceLine reference{};
    reference.line = line;
    const StandardValue& kind = memberOf(root, "kind");
    reference.kind = std::string(kind.text) == "time" ? TABLE_TIME : TABLE_ONE_DIMENSIONAL;
    reference.smoothness = static_cast<int>(numberOf(memberOf(root, "smoothness")));
    reference.extrapolation = static_cast<int>(numberOf(memberOf(root, "extrapolation")));
    reference.rows = &memberOf(root, "table");
    reference.queries = &memberOf(root, "queries");
    reference.events = &memberOf(root, "events");
    return reference;
}

std::string shortestText(double value)
{
    char digits[32];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// The rows as the other forms write them: a JSON object of named columns, or an INI section
// of one key for each column.
std::string columnsTextOf(const StandardValue& rows, bool ini)
{
    std::string text = ini ? "[table]\n" : "{";
    for (uint32_t c = 0; c < rows.elements[0].length; ++c) {
        std::string name = c == 0 ? "u" : "column" + std::to_string(c + 1);
        text += ini ? name + " = " : (c == 0 ? "" : ", ") + ("\"" + name + "\": [");
        for (uint32_t r = 0; r < rows.length; ++r) {
            text += (r == 0 ? "" : ", ") + shortestText(numberOf(rows.elements[r].elements[c]));
        }
        text += ini ? "\n" : "]";
    }
    return ini ? text : text + "}";
}

// The table gathered from the JSON value form.
GatheredTable gatheredFromJson(const StandardValue& form)
{
    GatheredTable gathered{};
    TableReason reason{};
    EXPECT_EQ(gatherStandardTable(&form, &gathered, &reason).kind, OUTCOME_OK) << reason.text;
    return gathered;
}

// The table gathered from the INI text's section "table".
GatheredTable gatheredFromIni(const std::string& text)
{
    GatheredTable gathered{};
    std::string file = writeTestFile("reference.ini", text);
    void* handle = nullptr;
    EXPECT_FALSE(endsWithReport([&] { handle = KV_createINI(file.c_str()); })) << lastHostReport();
    auto* ini = static_cast<IniHandle*>(handle);
    TableReason reason{};
    EXPECT_EQ(
        gatherIniTable(ini->store, findIniSection(ini->store, "table"), &gathered, &reason).kind,
        OUTCOME_OK)
        << reason.text;
    // the gathered names are the handle's; the numbers are the table's own copy
    releaseMemory(gathered.names);
    gathered.names = nullptr;
    KV_destroyINI(handle);
    return gathered;
}

// Makes the table from gathered, which it releases, and checks the line's queries and events
// on it; counts what it compared.
void checkReferenceLine(const ReferenceLine& reference, GatheredTable* gathered, int* compared)
{
    Table* table = nullptr;
    TableReason reason{};
    ReadOutcome made = createTable(tableNumbersOf(*gathered), reference.kind, reference.smoothness,
                                   reference.extrapolation, &table, &reason);
    releaseGatheredTable(gathered);
    ASSERT_EQ(made.kind, OUTCOME_OK) << reason.text;

    for (uint32_t q = 0; q < reference.queries->length; ++q) {
        const StandardValue& query = reference.queries->elements[q];
        int column = static_cast<int>(numberOf(query.elements[0]));
        double u = numberOf(query.elements[1]);
        SCOPED_TRACE(testing::Message() << "column " << column << " at u = " << u);
        // before the start time the time table block gives its offset without asking the
        // table; the Modelica block does the same
        if (reference.kind == TABLE_TIME && u < 0.0) {
            continue;
        }
        double value = 0.0;
        ReadOutcome outcome = tableValue(*table, column, u, &value, &reason);
        if (query.elements[2].kind == STANDARD_STRING) {
            EXPECT_EQ(outcome.kind, OUTCOME_TABLE_REFUSED);
            ++*compared;
            continue;
        }
        ASSERT_EQ(outcome.kind, OUTCOME_OK) << reason.text;
        double expectedValue = numberOf(query.elements[2]);
        double expectedDerivative = numberOf(query.elements[3]);
        double der_u = numberOf(query.elements[4]);
        double derivative = 0.0;
        ASSERT_EQ(tableDerivative(*table, column, u, der_u, &derivative, &reason).kind, OUTCOME_OK);
        bool same = agrees(value, expectedValue) && agrees(derivative, expectedDerivative);
        if (isSequenceQuery(reference.line, u)) {
            EXPECT_FALSE(same) << "a listed sequence query agrees";
            continue;
        }
        EXPECT_TRUE(agrees(value, expectedValue)) << value << " vs " << expectedValue;
        EXPECT_TRUE(agrees(derivative, expectedDerivative))
            << derivative << " vs " << expectedDerivative;
        ++*compared;
    }

    for (uint32_t e = 0; e < reference.events->length; ++e) {
        const StandardValue& event = reference.events->elements[e];
        double t = numberOf(event.elements[0]);
        double expected = numberOf(event.elements[1]);
        SCOPED_TRACE(testing::Message() << "event after t = " << t);
        // the start time 0 is the block's first event
        if (t < 0.0) {
            continue;
        }
        double next = nextTableEvent(*table, t, TIME_EVENTS_ALWAYS);
        if (isSequenceEvent(reference.line, t)) {
            EXPECT_LT(next, expected) << "a listed sequence event is not earlier";
            continue;
        }
        EXPECT_TRUE(next == expected || agrees(next, expected)) << next << " vs " << expected;
        ++*compared;
    }
    destroyTable(table);
}

TEST(TableReference, EveryLineAgreesWithTheTableBlocks)
{
    std::ifstream file("table/reference_tables.jsonl");
    ASSERT_TRUE(file.is_open()) << "run from tests/";
    std::string text;
    int line = 0;
    int compared = 0;
    // every smoothness and extrapolation appears on some line
    bool seen[2][7][5] = {};
    while (std::getline(file, text)) {
        ++line;
        SCOPED_TRACE(testing::Message() << "reference line " << line);
        StandardDocument document{};
        ASSERT_EQ(parseStandardDocument(&document, text.c_str(), text.size()).kind, OUTCOME_OK);
        ReferenceLine reference = referenceLineOf(line, document.root);
        seen[reference.kind][reference.smoothness][reference.extrapolation] = true;
        {
            SCOPED_TRACE("JSON: an array of rows");
            GatheredTable gathered = gatheredFromJson(*reference.rows);
            checkReferenceLine(reference, &gathered, &compared);
        }
        std::string columnsText = columnsTextOf(*reference.rows, false);
        StandardDocument columns{};
        ASSERT_EQ(parseStandardDocument(&columns, columnsText.c_str(), columnsText.size()).kind,
                  OUTCOME_OK);
        {
            SCOPED_TRACE("JSON: an object of named columns");
            GatheredTable gathered = gatheredFromJson(columns.root);
            checkReferenceLine(reference, &gathered, &compared);
        }
        releaseHandleStorage(&columns.storage);
        {
            SCOPED_TRACE("INI: a section of lists");
            GatheredTable gathered = gatheredFromIni(columnsTextOf(*reference.rows, true));
            checkReferenceLine(reference, &gathered, &compared);
        }
        releaseHandleStorage(&document.storage);
    }
    for (int smoothness = 1; smoothness <= 6; ++smoothness) {
        for (int extrapolation = 1; extrapolation <= 4; ++extrapolation) {
            EXPECT_TRUE(seen[TABLE_ONE_DIMENSIONAL][smoothness][extrapolation]);
            EXPECT_TRUE(seen[TABLE_TIME][smoothness][extrapolation]);
        }
    }
    EXPECT_GT(compared, 0);
}

}  // namespace
