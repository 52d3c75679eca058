// kvread table through the table exports, as a table block calls them.
#include "table_command.h"

#include "KV_IniReader.h"
#include "KV_JsonReader.h"
#include "shown_text.h"
#include "table_handle.h"

#include <cfloat>
#include <cstdio>
#include <string>

namespace {

// The table functions of one library.
struct TableFunctions {
    void* (*create)(void* handle, const char* where, int smoothness, int extrapolation);
    void (*destroy)(void* table);
    double (*value)(void* table, int column, double u);
    double (*nextEvent)(void* table, double u);
};

const TableFunctions JSON_TABLE = {KV_createJSONTable, KV_destroyJSONTable,
                                   KV_getValueFromJSONTable, KV_getNextEventFromJSONTable};
const TableFunctions JSON_TIME_TABLE = {KV_createJSONTimeTable, KV_destroyJSONTable,
                                        KV_getValueFromJSONTable, KV_getNextEventFromJSONTable};
const TableFunctions INI_TABLE = {KV_createINITable, KV_destroyINITable, KV_getValueFromINITable,
                                  KV_getNextEventFromINITable};
const TableFunctions INI_TIME_TABLE = {KV_createINITimeTable, KV_destroyINITable,
                                       KV_getValueFromINITable, KV_getNextEventFromINITable};

// More events than a terminal can show are cut here: a periodic table has them without end.
constexpr long EVENT_LIMIT = 100000;

}  // namespace

void printTable(const TableRequest& request)
{
    const TableFunctions& functions = request.json
                                          ? (request.timeTable ? JSON_TIME_TABLE : JSON_TABLE)
                                          : (request.timeTable ? INI_TIME_TABLE : INI_TABLE);
    void* handle = !request.json     ? KV_createINI(request.file)
                   : request.dialect ? KV_createJSON(request.file)
                                     : KV_createStandardJSON(request.file);
    void* table =
        functions.create(handle, request.where, request.smoothness, request.extrapolation);
    if (request.json) {
        KV_destroyJSON(handle);
    } else {
        KV_destroyINI(handle);
    }
    // the number of columns, which no export gives: a block is told its columns
    int columnCount = static_cast<const TableHandle*>(table)->table->columnCount;
    // a line is printed whole, so that a refused u leaves no part of one
    for (double u : request.at) {
        std::string line = shortestReal(u);
        for (int column = 2; column <= columnCount; ++column) {
            line += ' ' + shortestReal(functions.value(table, column, u));
        }
        std::printf("%s\n", line.c_str());
    }
    if (request.events) {
        long count = 0;
        for (double event = functions.nextEvent(table, request.eventsFrom);
             event <= request.eventsTo && event < DBL_MAX && count < EVENT_LIMIT;
             event = functions.nextEvent(table, event), ++count) {
            std::printf("%s\n", shortestReal(event).c_str());
        }
    }
    functions.destroy(table);
}
