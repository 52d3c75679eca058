// What kvread's dump and check show of one parameter file: the values as a model reads them,
// in file order, and the warnings about what loads but is probably not what the author meant.
#pragma once

#include "json_document.h"
#include "read_outcome.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct FileWarning {
    int32_t line;      // the line it is about, counted from 1 as an editor counts
    std::string text;  // what is wrong, without the file and line in front
};

struct FileReport {
    bool loaded;                        // the library created a handle from the file
    std::string failure;                // the library's exact message when it did not
    int32_t failureLine;                // where a parser error stands, from 1; 0 for none
    std::string failureHint;            // what that parser error means
    std::vector<std::string> dump;      // the lines of dump, in file order
    std::vector<FileWarning> warnings;  // the findings of check, in file order
};

// Load file once, as the reader library does, and fill report. The library's own diagnostics
// on the standard error stream appear as they do for a model.
void reportJsonFile(const char* file, FileReport* report);  // in the dialect

// What dump or check of a standard JSON file asks for.
struct StandardReportRequest {
    bool dump;              // the lines of dump; else the warnings of check
    bool compareDialect;    // check: also read the text in the dialect and say where it differs
    std::FILE* dumpStream;  // dump: where each line goes as it is found (report->dump stays
                            // empty), since the lines of a deep document are long
};
void reportStandardJsonFile(const char* file, const StandardReportRequest& request,
                            FileReport* report);

// The members of a standard object that lookups reach, in the order the file gives them: of a
// name given twice only the later member.
std::vector<const StandardMember*> membersInFileOrder(const StandardValue* object);
void reportIniFile(const char* file, FileReport* report);

// What a parser error of the dialect means, for a modeller; none for another code.
const char* describeDialectParserError(int32_t code);

// Loads the text (length bytes and a NUL, as read from file) with the dialect's loader, as
// KV_createJSON would, and adds a warning for everything in root, the same text read as
// standard JSON, that a model reading it in the dialect gets otherwise. The dialect's comment
// blanking overwrites the text. False, with nothing added, when memory runs out.
bool compareWithDialect(char* text, size_t length, const char* file, const StandardValue* root,
                        std::vector<FileWarning>* warnings);

// The message a library reports for a failed outcome, naming file.
std::string messageOf(const ReadOutcome& outcome, const char* file);

// What a getter reads from value text where that differs from the number the text writes, as
// a sentence without its subject ("3000000000 lies beyond ..."); empty when the text reads as
// written or is no number.
std::string describeNumberRange(const char* value);

// Orders warnings by line; warnings on one line keep the order they were found in.
void sortWarnings(std::vector<FileWarning>* warnings);

// What makes a near table one that the table functions refuse, for check's warnings: the one
// index of lengths whose length differs from all others' (which agree), or -1; the one place,
// from 1, where the abscissas decrease, or -1 where they never or more often do.
int64_t oddLengthOut(const std::vector<uint32_t>& lengths);
int64_t singleDecrease(const std::vector<double>& abscissas);
