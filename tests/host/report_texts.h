// The texts the readers report, as the tests and fuzz targets expect them. Each is written out
// here rather than taken from the readers' own table of messages, so that a test does not
// restate the code it checks.
#pragma once

#include <string>

inline std::string cannotRead(const std::string& file)
{
    return "Error: Cannot read \"" + file + "\"\n";
}

inline std::string cannotParse(const std::string& file)
{
    return "Cannot parse file \"" + file + "\"\n";
}

// A JSON parser error: the scanner's code and its line, counted from 0.
inline std::string parserError(int code, int line)
{
    return "Parser error: " + std::to_string(code) + " in line " + std::to_string(line) + "\n";
}

inline std::string memoryError()
{
    return "Memory allocation error\n";
}

inline std::string elementError(const std::string& path, const std::string& file)
{
    return "Error when reading element \"" + path + "\" from file \"" + file + "\"\n";
}

// at: where an array's or table's element holds value ("curve[1]"); empty for a single value.
inline std::string doubleError(const std::string& value, const std::string& file,
                               const std::string& at = "")
{
    return "Error when reading double value \"" + value + "\"" +
           (at.empty() ? "" : " at \"" + at + "\"") + " from file \"" + file + "\"\n";
}

// at: where an array's or table's element holds value ("curve[1]"); empty for a single value.
inline std::string intError(const std::string& value, const std::string& file,
                            const std::string& at = "")
{
    return "Error when reading int value \"" + value + "\"" +
           (at.empty() ? "" : " at \"" + at + "\"") + " from file \"" + file + "\"\n";
}

// An INI file without lines before its first header, asked for the section "".
inline std::string emptySectionError(const std::string& file)
{
    return "Error when reading empty section from file \"" + file + "\"\n";
}

inline std::string sectionError(const std::string& section, const std::string& file)
{
    return "Error when reading section \"" + section + "\" from file \"" + file + "\"\n";
}

// A key missing from a section that is there; the message names no section.
inline std::string keyError(const std::string& key, const std::string& file)
{
    return "Error when reading key \"" + key + "\" from file \"" + file + "\"\n";
}

// at: where an array's or table's element holds value ("curve[1]"); empty for a single value.
inline std::string booleanError(const std::string& value, const std::string& file,
                                const std::string& at = "")
{
    return "Error when reading boolean value \"" + value + "\"" +
           (at.empty() ? "" : " at \"" + at + "\"") + " from file \"" + file + "\"\n";
}

// A JSON path (or an INI key) that names something other than an array; for an element of an
// array, such as a row of a table, path is the element's own path ("curve[2]").
inline std::string arrayError(const std::string& path, const std::string& file)
{
    return "Error when reading array \"" + path + "\" from file \"" + file + "\"\n";
}

// An array of count elements where expected were asked for.
inline std::string arrayLengthError(const std::string& path, const std::string& file, int count,
                                    int expected)
{
    return "Error when reading array \"" + path + "\" from file \"" + file +
           "\": " + std::to_string(count) + " elements, " + std::to_string(expected) +
           " expected\n";
}

// A standard JSON file with more than 1000 objects and arrays open at once.
inline std::string tooDeepError(const std::string& file)
{
    return "Error: \"" + file + "\" is nested more than 1000 levels deep\n";
}

// A dialect JSON or INI file saved as UTF-16 or UTF-32 (encoding "UTF-16" or "UTF-32").
inline std::string savedAsError(const std::string& file, const std::string& encoding)
{
    return "Error: \"" + file + "\" is saved as " + encoding + "; save it as UTF-8\n";
}
