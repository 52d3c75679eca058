// kvread: reads a value from a parameter file through the reader libraries' own code, the way
// a simulation model would; dumps every value a model can read; checks a file for what loads
// but is probably not what its author meant.
#include "KV_IniReader.h"
#include "KV_JsonReader.h"
#include "file_report.h"
#include "name_hints.h"
#include "shown_text.h"
#include "table_command.h"
#include "tool_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include <new>
#include <string>
#include <vector>

namespace {

// Goes to standard output before HELP for --help, and to standard error after the problem line
// when parseArguments rejects the command line. It restates by hand the commands and options that
// parseArguments accepts, so a change to either belongs in both.
const char USAGE[] =
    "usage: kvread get FILE NAME [SECTION] [--real | --integer | --string | --boolean]\n"
    "                  [--array | --matrix] [--json | --dialect | --ini]\n"
    "       kvread has FILE NAME [SECTION] [--json | --dialect | --ini]\n"
    "       kvread dump FILE [--json | --dialect | --ini]\n"
    "       kvread check FILE [--json | --dialect | --ini] [--strict] [--compare-dialect]\n"
    "       kvread table FILE PATH|SECTION [--time] [--smoothness N] [--extrapolation N]\n"
    "                    [--at U ...] [--events FROM TO] [--json | --dialect | --ini]\n"
    "       kvread FILE NAME [SECTION] [...]   the same as get\n"
    "       kvread --help | --version\n";

// Printed with fputs and never as a printf format, because the text holds percent signs of its
// own, such as %(name)s and %%. The leading line feed sets it off from USAGE, which is printed
// just before it.
const char HELP[] =
    "\n"
    "get    reads one value as a model reads it and prints it: the text (--string, the\n"
    "       default), a real number (--real), an integer (--integer) or true or false\n"
    "       (--boolean). A real is printed in the shortest form that reads back as the\n"
    "       same double (0.3, 1e+300). In a JSON file NAME is a dotted path such as\n"
    "       pump.speed, with [n] for element n of an array counted from 0\n"
    "       (pump.curve[1][0]), or a JSON Pointer such as /pump/curve/1/0, which reaches\n"
    "       names that hold a dot or a bracket; in the dialect NAME is a dotted path only.\n"
    "       In an INI file NAME is the key and SECTION its section (without SECTION: the\n"
    "       lines before the first header). --array reads an array (in INI a list: the\n"
    "       elements of one value, separated by commas, or by blanks where it has no comma)\n"
    "       as a model does, its size first, and prints one element a line, read as the\n"
    "       type says. --matrix reads a JSON table, an array of rows of numbers (--real,\n"
    "       the default, or --integer), and prints one row a line, its elements separated\n"
    "       by a space. When a name is not found in standard JSON or INI, a hint follows\n"
    "       the library's message: the JSON Pointer that reaches a name holding a dot or a\n"
    "       bracket, or names of the file that differ only in case or by one character.\n"
    "has    answers whether the file holds NAME (in SECTION), as KV_hasElementInJSON and\n"
    "       KV_hasKeyInINI do: exit code 0 when it does, 1 when not; it prints nothing. A\n"
    "       JSON path may name a value (null too), an object or an array.\n"
    "dump   prints every value a model can read, in file order, as the getters return it:\n"
    "       pump.speed = 1450.5 and pump.curve[1][0] = 10 for JSON (a name that a dotted path\n"
    "       cannot hold gives the whole path as a JSON Pointer; of a name given twice only\n"
    "       the later one shows); [pump] and then speed = 1450.5 for INI, where the\n"
    "       lines before the first header come first, under no header, and the lines under\n"
    "       a repeated header join the first; an INI list is one value, shown as stored. A\n"
    "       value that no lookup returns is shown as a comment: in the dialect\n"
    "       # NAME = VALUE   [line N: why], such as a duplicate that a later one overrides\n"
    "       or a value inside an array element, which no path reaches; in JSON\n"
    "       # NAME   [why], for a string that holds a NUL character, and for an empty array\n"
    "       or object, which holds no value.\n"
    "check  loads the file as a model does and lists on standard output what loads but is\n"
    "       probably not meant. In standard JSON: a name given twice in one object (the\n"
    "       later one is read). In the dialect: a name given twice, a value on the line\n"
    "       after its colon (the name reads as empty), an unquoted value that a # or //\n"
    "       comment takes or cuts (\"url\": http://host reads as http:), an array, which\n"
    "       the dialect does not keep, and a string in one, which becomes a name, text\n"
    "       outside quotes that is dropped, values that no path reaches. In INI: a key\n"
    "       given twice, lines that are neither entry nor header (a file that is mostly\n"
    "       such lines, XML say, gets one warning), a value that an inline ; or # cuts to\n"
    "       nothing or to a part (Color = #ff8800 reads as empty), a header with blanks\n"
    "       ([ pump ] is the section \" pump \") or text after its ], a [DEFAULT] section,\n"
    "       whose entries other sections do not get, %(name)s and %% (read as written),\n"
    "       an indented line after an entry (an entry of its own, not a continuation), and\n"
    "       a carriage return that ends no line. In standard JSON and INI: an array of\n"
    "       rows, an object of columns or a section of lists that is a table but for one\n"
    "       ragged row or column or one place where its abscissa decreases, which the table\n"
    "       functions refuse. In every form: a number that getInteger\n"
    "       reads as a 32-bit limit (3000000000 as 2147483647) or getReal as infinity\n"
    "       (1e400) or as 0 (1e-400). --compare-dialect, for a file read as standard\n"
    "       JSON, reads the same text in the dialect too and warns where a model that chose\n"
    "       the dialect (KVReader.Types.JSONForm.Dialect) gets otherwise: a string with an\n"
    "       escape sequence, which the dialect keeps (C:\\\\data for C:\\data), an array\n"
    "       element that it drops (numbers, true, false, null) or turns into a name\n"
    "       (strings), a value that it reads as empty or that no path of the dialect\n"
    "       reaches, and once, with its parser error, a file that the dialect rejects.\n"
    "       --strict makes warnings fail the check (exit code 1), for scripts and CI. A\n"
    "       warning reads FILE:LINE: warning: ..., its LINE counted from 1 as an editor\n"
    "       counts; a last line sums up.\n"
    "table  makes the table at PATH of a JSON file (an array of rows, or an object of\n"
    "       columns) or of SECTION of an INI file (its keys the columns) as the table\n"
    "       blocks KVReader.Tables.*Table1D and *TimeTable make it, a time table with\n"
    "       --time, and prints for each --at U one line: U, then the value of every\n"
    "       column at U. --smoothness N and --extrapolation N are numbered as\n"
    "       Modelica.Blocks.Types.Smoothness and Extrapolation (1 LinearSegments, 2\n"
    "       LastTwoPoints by default, as the blocks). --events FROM TO lists a time\n"
    "       table's time events after FROM up to TO, one a line. A table the library\n"
    "       refuses fails with its message.\n"
    "\n"
    "Files ending in .json are read as standard JSON (what JSON tools write, as\n"
    "KV_createStandardJSON reads it), all others as INI; --json, --dialect and --ini\n"
    "choose. --dialect reads JSON as KV_createJSON does: the reader's own dialect, for files\n"
    "written for it (single backslashes kept, text outside quotes, no array elements).\n"
    "FILE - is standard input (read as INI unless --json or --dialect says otherwise); the\n"
    "readers open it as /dev/stdin, and messages name it so. After -- every argument is a\n"
    "FILE, NAME or SECTION, even one that starts with -.\n"
    "Values, dumps and warnings go to standard output; in dump, --array and warnings a\n"
    "control character of a value is written as JSON writes it (\\n, \\t, \\u0001), so that\n"
    "every value stays on its line. When the file or the value fails, the library's\n"
    "message goes to standard error as it stands. A file that is not JSON is reported with\n"
    "its line and column, counted from 1. A parser error of the dialect counts its line\n"
    "from 0, so dump and check add FILE:LINE and what the error means, LINE counted from 1.\n"
    "\n"
    "exit codes: 0 done (for check: the file loads, with or without warnings, unless\n"
    "  --strict; for has: the name is there); 1 the file or the value failed, memory ran\n"
    "  out (\"Memory allocation error\"), or check --strict found warnings (for has: the\n"
    "  name is not there); 2 the command line was not understood, said on the line before\n"
    "  the usage (for has also: the file failed, with the library's message).\n";

// commandWord gives the word of each command, and parseArguments tries the commands one by one
// from a list. A new command needs an entry in both places and a branch in runKvread, where
// whatever is not get, has or table falls through to reportFile.
enum Command { COMMAND_GET, COMMAND_HAS, COMMAND_DUMP, COMMAND_CHECK, COMMAND_TABLE };
enum ValueType { VALUE_STRING, VALUE_REAL, VALUE_INTEGER, VALUE_BOOLEAN };
enum ValueShape { SHAPE_SINGLE, SHAPE_ARRAY, SHAPE_MATRIX };
// FORMAT_BY_NAME means that no format option was given. It stays in the request as it is, and
// isJsonRequest settles it from the file's name whenever the question comes up.
enum FileFormat { FORMAT_BY_NAME, FORMAT_JSON, FORMAT_DIALECT, FORMAT_INI };
enum ParseOutcome { PARSE_RUN, PARSE_HELP, PARSE_VERSION, PARSE_USAGE };

// kvread's exit status for has when the file does not load: 1 is the answer "not there".
constexpr int HAS_FILE_FAILED = 2;
// kvread's exit status for a command line it does not understand.
constexpr int USAGE_FAILED = 2;

// The file name that stands for standard input, and the file the readers then open.
const char STANDARD_INPUT_NAME[] = "-";
const char STANDARD_INPUT_FILE[] = "/dev/stdin";
// One reader library as the tool calls it; the JSON functions ignore the section.
struct ReaderFunctions {
    // The handle is untyped, so nothing stops a handle of one library from reaching the functions
    // of another. Callers take one table from readerOf and use it for create, every read and
    // destroy.
    void* (*create)(const char* file);
    void (*destroy)(void* handle);
    int (*has)(void* handle, const char* name, const char* section);
    double (*getDouble)(void* handle, const char* name, const char* section);
    int (*getInteger)(void* handle, const char* name, const char* section);
    const char* (*getString)(void* handle, const char* name, const char* section);
    int (*getBoolean)(void* handle, const char* name, const char* section);
    int (*getArraySize)(void* handle, const char* name, const char* section);
    void (*getDoubleArray)(void* handle, const char* name, const char* section, double* values,
                           int n);
    void (*getIntegerArray)(void* handle, const char* name, const char* section, int* values,
                            int n);
    void (*getBooleanArray)(void* handle, const char* name, const char* section, int* values,
                            int n);
    // Stores one pointer per element in values rather than copying text into a buffer of the
    // caller's. printArray therefore prints the elements before readValue destroys the handle.
    void (*getStringArray)(void* handle, const char* name, const char* section, const char** values,
                           int n);
};

// The entries are matched to the members by position alone. Several members share a signature,
// getInteger and getBoolean for example, or getIntegerArray and getBooleanArray, so two entries in
// the wrong order would still compile and read values as the wrong type.
const ReaderFunctions INI_READER = {
    KV_createINI,
    KV_destroyINI,
    KV_hasKeyInINI,
    KV_getDoubleFromINI,
    KV_getIntFromINI,
    KV_getStringFromINI,
    KV_getBooleanFromINI,
    KV_getArraySizeFromINI,
    KV_getDoubleArrayFromINI,
    KV_getIntArrayFromINI,
    KV_getBooleanArrayFromINI,
    KV_getStringArrayFromINI,
};

// The JSON functions, alike for both forms but for the one that makes the handle.
constexpr ReaderFunctions jsonReader(void* (*create)(const char* file))
{
    // The lambdas capture nothing, which is what lets them convert to plain function pointers.
    // Each leaves its section parameter unnamed and drops it, so that callers can pass a section
    // without asking which format they have.
    return {
        create,
        KV_destroyJSON,
        [](void* handle, const char* name, const char*) {
            return KV_hasElementInJSON(handle, name);
        },
        [](void* handle, const char* name, const char*) {
            return KV_getDoubleFromJSON(handle, name);
        },
        [](void* handle, const char* name, const char*) { return KV_getIntFromJSON(handle, name); },
        [](void* handle, const char* name, const char*) {
            return KV_getStringFromJSON(handle, name);
        },
        [](void* handle, const char* name, const char*) {
            return KV_getBooleanFromJSON(handle, name);
        },
        [](void* handle, const char* name, const char*) {
            return KV_getArraySizeFromJSON(handle, name);
        },
        [](void* handle, const char* name, const char*, double* values, int n) {
            KV_getDoubleArrayFromJSON(handle, name, values, n);
        },
        [](void* handle, const char* name, const char*, int* values, int n) {
            KV_getIntArrayFromJSON(handle, name, values, n);
        },
        [](void* handle, const char* name, const char*, int* values, int n) {
            KV_getBooleanArrayFromJSON(handle, name, values, n);
        },
        [](void* handle, const char* name, const char*, const char** values, int n) {
            KV_getStringArrayFromJSON(handle, name, values, n);
        },
    };
}

// Both JSON tables read and destroy through the same KV functions. The form is fixed once, when
// create makes the handle, and no later call has to name it.
const ReaderFunctions JSON_READER = jsonReader(KV_createStandardJSON);
const ReaderFunctions DIALECT_READER = jsonReader(KV_createJSON);

// Filled by parseArguments and only read afterwards. The character pointers refer to the program's
// arguments or to string constants and own nothing, so the argument array must outlive the
// request. parseArguments initializes the members by position: a new member needs its value at the
// same place in that list.
struct Request {
    Command command;           // what to do
    const char* file;          // the parameter file, as the readers open it
    bool fromInput;            // the file is standard input, given as "-"
    // For table it carries the PATH or SECTION argument, whichever format the file has. It is null
    // for dump and check, which accept nothing after FILE.
    const char* name;          // get, has: INI key or JSON element path
    const char* section;       // get, has: INI section; "" when not given
    ValueType type;            // get: how the value is read
    // Kept beside type because the default type is VALUE_STRING: the value alone cannot tell a
    // given --string from no option at all, and both the refusal of type options and --matrix
    // depend on that difference.
    const char* typeFlag;      // the option that gave type, or none
    ValueShape shape;          // get: one value, --array or --matrix
    const char* shapeFlag;     // the option that gave shape, or none
    FileFormat format;         // --json, --dialect, --ini, or by the file's name
    const char* formatFlag;    // the option that gave format, or none
    bool strict;               // check: warnings make the exit status 1
    bool compareDialect;       // check of standard JSON: also compare with the dialect
    bool timeTable = false;    // table: --time
    int smoothness = 1;        // table: --smoothness, LinearSegments unless given
    int extrapolation = 2;     // table: --extrapolation, LastTwoPoints unless given
    std::vector<double> at;    // table: the abscissas of --at, in order
    bool events = false;       // table: --events FROM TO was given
    double eventsFrom = 0;     // table: FROM of --events
    double eventsTo = 0;       // table: TO of --events
    // Needed because a table option may repeat a default. With --smoothness 1 the number is the
    // same as without the option, yet the option must still be refused for other commands.
    bool tableOption = false;  // a table option was given
};

// Compares the last five characters without regard to case, so pump.JSON counts as JSON. The
// length test comes first because a shorter name would put the start of the comparison before the
// string.
bool endsWithJson(const char* file)
{
    size_t length = std::strlen(file);
    return length >= 5 && strcasecmp(file + length - 5, ".json") == 0;
}

// True for the dialect as well as for standard JSON, so a caller that treats them differently must
// test FORMAT_DIALECT itself, as readerOf and reportFile do first. The file must be set before the
// call when no format option was given, since its name is then examined.
bool isJsonRequest(const Request* request)
{
    return request->format == FORMAT_JSON || request->format == FORMAT_DIALECT ||
           (request->format == FORMAT_BY_NAME && !request->fromInput &&
            endsWithJson(request->file));
}

// Why the command line is not understood, for the line before the usage.
struct ParseResult {
    ParseOutcome outcome;  // what main does
    std::string problem;   // for PARSE_USAGE: what was not understood
};

// Takes the text by value and moves it into the result, so the parser can return any refusal in
// one statement. runKvread puts the program's name in front and a line feed after it.
ParseResult usageProblem(std::string problem)
{
    return {PARSE_USAGE, std::move(problem)};
}

const char* commandWord(Command command)
{
    // The switch has no default, which leaves a compiler that checks enumerations able to point
    // out a command without a word. The same words are matched against the first argument and
    // quoted in messages.
    switch (command) {
    case COMMAND_GET: return "get";
    case COMMAND_HAS: return "has";
    case COMMAND_DUMP: return "dump";
    case COMMAND_CHECK: return "check";
    case COMMAND_TABLE: return "table";
    }
    return "";
}

// A whole number or a real number that is the whole argument.
bool parseIntegerArgument(const char* text, int* value)
{
    // An empty text or one without digits leaves end at its start, and 12x leaves it at the x;
    // both are refused. A number too large for long comes back as the nearest limit of long, which
    // lies outside the accepted range, so errno need not be read. The range also makes the
    // narrowing to int lossless. On failure value is left as it was.
    char* end = nullptr;
    long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || number < -1000000 || number > 1000000) {
        return false;
    }
    *value = static_cast<int>(number);
    return true;
}

bool parseRealArgument(const char* text, double* value)
{
    // Accepts whatever strtod takes as a whole, exponents and infinities included. Unlike
    // parseIntegerArgument it stores the result before judging it, so value has changed after a
    // failure too; the callers then give up the whole command line.
    char* end = nullptr;
    *value = std::strtod(text, &end);
    return end != text && *end == '\0';
}

// Takes one of a group of options that exclude each other (--real and --integer); a problem
// when another of the group was given before.
bool takeExclusive(const char* argument, const char** given, std::string* problem)
{
    // Compares the text and not the pointers, since given may point to a table entry or to an
    // argument. Repeating an option is allowed: --real --real passes, while --real --integer is
    // refused with both names in the message.
    if (*given != nullptr && std::strcmp(*given, argument) != 0) {
        *problem = std::string(*given) + " and " + argument + " cannot be given together";
        return false;
    }
    *given = argument;
    return true;
}

// The first argument names the command; without one the arguments are those of get. After
// "--" every argument is a file, name or section, even one that starts with "-".
ParseResult parseArguments(int argc, char** argv, Request* request)
{
    // In order FILE, NAME and SECTION; for table the second is its PATH or SECTION. They are
    // collected first and judged after the loop, so options may stand before, between or after
    // them.
    const char* positional[3] = {nullptr, nullptr, nullptr};
    int positionalCount = 0;
    *request = Request{
        COMMAND_GET, nullptr,        false,   nullptr, "",    VALUE_STRING, nullptr, SHAPE_SINGLE,
        nullptr,     FORMAT_BY_NAME, nullptr, false,   false, false,        1,       2,
        {},          false,          0,       0,       false};
    int first = 1;
    // Only the first argument is compared, so a command word further along is an ordinary
    // argument. A file named dump can therefore be read with get dump NAME or with -- dump NAME.
    for (Command command : {COMMAND_GET, COMMAND_HAS, COMMAND_DUMP, COMMAND_CHECK, COMMAND_TABLE}) {
        if (argc > 1 && std::strcmp(argv[1], commandWord(command)) == 0) {
            request->command = command;
            first = 2;
        }
    }
    // A type option is fully described by its row here: the loop below matches the flag, checks it
    // against an earlier one and stores the value. FORMATS works in the same way.
    static const struct {
        const char* flag;
        ValueType type;
    } TYPES[] = {{"--real", VALUE_REAL},
                 {"--integer", VALUE_INTEGER},
                 {"--string", VALUE_STRING},
                 {"--boolean", VALUE_BOOLEAN}};
    static const struct {
        const char* flag;
        FileFormat format;
    } FORMATS[] = {{"--json", FORMAT_JSON}, {"--dialect", FORMAT_DIALECT}, {"--ini", FORMAT_INI}};
    bool optionsEnded = false;
    std::string problem;
    for (int i = first; i < argc; ++i) {
        const char* argument = argv[i];
        // A lone - has nothing after its dash and so counts as a FILE, NAME or SECTION, which lets
        // it stand for standard input. An empty argument is positional too, and this is how an
        // empty SECTION can be given.
        bool isOption = !optionsEnded && argument[0] == '-' && argument[1] != '\0';
        if (!isOption) {
            // Refused before storing, because positional has room for three. What fewer arguments
            // mean depends on the command and is checked after the loop.
            if (positionalCount == 3) {
                return usageProblem(std::string("an argument too many: \"") + argument + "\"");
            }
            positional[positionalCount++] = argument;
            continue;
        }
        bool known = false;
        for (const auto& type : TYPES) {
            if (std::strcmp(argument, type.flag) == 0) {
                if (!takeExclusive(type.flag, &request->typeFlag, &problem)) {
                    return usageProblem(problem);
                }
                request->type = type.type;
                known = true;
            }
        }
        for (const auto& format : FORMATS) {
            if (std::strcmp(argument, format.flag) == 0) {
                if (!takeExclusive(format.flag, &request->formatFlag, &problem)) {
                    return usageProblem(problem);
                }
                request->format = format.format;
                known = true;
            }
        }
        // An option taken from either table is done with. Without this it would run on through the
        // comparisons below and end as an unknown option.
        if (known) {
            continue;
        }
        // Returns at once, so --help works without a FILE and whatever follows it is not examined.
        // A mistake earlier on the command line has already returned and wins over it.
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            return {PARSE_HELP, ""};
        } else if (std::strcmp(argument, "--version") == 0) {
            return {PARSE_VERSION, ""};
        } else if (std::strcmp(argument, "--") == 0) {
            // The marker itself is not stored. From here on isOption is false, so even a second --
            // is taken as a positional argument.
            optionsEnded = true;
        } else if (std::strcmp(argument, "--array") == 0 ||
                   std::strcmp(argument, "--matrix") == 0) {
            if (!takeExclusive(argument, &request->shapeFlag, &problem)) {
                return usageProblem(problem);
            }
            // The character after the two dashes is enough to tell the two apart, since the
            // condition above lets only --array and --matrix through. The choice between
            // --smoothness and --extrapolation below is made in the same way.
            request->shape = argument[2] == 'a' ? SHAPE_ARRAY : SHAPE_MATRIX;
        } else if (std::strcmp(argument, "--time") == 0) {
            request->timeTable = true;
            request->tableOption = true;
        } else if (std::strcmp(argument, "--smoothness") == 0 ||
                   std::strcmp(argument, "--extrapolation") == 0) {
            int* number = argument[2] == 's' ? &request->smoothness : &request->extrapolation;
            // The bounds test must come first, because the entry after the last argument is a null
            // pointer. The accepted range is only that of parseIntegerArgument: whether the number
            // names a smoothness or an extrapolation is not checked here.
            if (i + 1 == argc || !parseIntegerArgument(argv[i + 1], number)) {
                return usageProblem(std::string(argument) + " needs a whole number");
            }
            ++i;
            request->tableOption = true;
        } else if (std::strcmp(argument, "--at") == 0) {
            double u = 0;
            // The next argument is taken as the number without asking whether it looks like an
            // option, so --at -0.5 works. In --at --events the number fails to parse, and the
            // message is about --at.
            if (i + 1 == argc || !parseRealArgument(argv[i + 1], &u)) {
                return usageProblem("--at needs a number");
            }
            // The option may be repeated, and each use adds one abscissa: --at 0 --at 2.5 gives 0
            // and 2.5 in that order. This differs from --events, where a later use replaces the
            // earlier limits.
            request->at.push_back(u);
            ++i;
            request->tableOption = true;
        } else if (std::strcmp(argument, "--events") == 0) {
            // Two more arguments must exist: with argc 6 and --events at index 4, index 6 would be
            // past the last one, so the test refuses it before anything is read.
            if (i + 2 >= argc || !parseRealArgument(argv[i + 1], &request->eventsFrom) ||
                !parseRealArgument(argv[i + 2], &request->eventsTo)) {
                return usageProblem("--events needs two numbers, FROM and TO");
            }
            i += 2;
            request->events = true;
            request->tableOption = true;
        } else if (std::strcmp(argument, "--strict") == 0) {
            request->strict = true;
        } else if (std::strcmp(argument, "--compare-dialect") == 0) {
            request->compareDialect = true;
        } else {
            return usageProblem(std::string("unknown option ") + argument);
        }
    }
    // Tested before the count of positional arguments so that a bare kvread is told that both
    // command and FILE are missing. With an option but no file, the message below names the
    // command instead, get when none was given.
    if (argc == 1) {
        return usageProblem("no command and no FILE given");
    }
    const char* command = commandWord(request->command);
    bool reportsFile = request->command == COMMAND_DUMP || request->command == COMMAND_CHECK;
    // Everything below may rely on a file being there. isJsonRequest in particular examines its
    // name and would be handed a null pointer otherwise.
    if (positionalCount == 0) {
        return usageProblem(std::string(command) + " needs a FILE");
    }
    request->file = positional[0];
    // This looks at the stored argument, so - means standard input even after --. A file that
    // really has this name must be given with a path, such as ./- instead.
    if (std::strcmp(request->file, STANDARD_INPUT_NAME) == 0) {
#if defined(_WIN32)
        return usageProblem("- reads standard input through /dev/stdin, which Windows lacks");
#else
        // From here on the readers and the messages see an ordinary path. fromInput keeps the fact
        // that the path has replaced, which readValue needs in order not to open the input a
        // second time.
        request->file = STANDARD_INPUT_FILE;
        request->fromInput = true;
#endif
    }
    request->name = positional[1];
    // The section is never null after this, so it can be passed to the readers as it is. Whether
    // one was given must be asked of positional[2], since an empty SECTION looks the same here.
    request->section = positional[2] != nullptr ? positional[2] : "";
    // One flag is enough for the message, the type before the shape when both were given. The
    // flags are tested rather than the values, so a --string that only repeats the default is
    // refused as well.
    const char* readerFlag = request->typeFlag != nullptr ? request->typeFlag : request->shapeFlag;
    if ((reportsFile || request->command == COMMAND_HAS) && readerFlag != nullptr) {
        return usageProblem(std::string(command) + " takes no " + readerFlag);
    }
    // Also keeps strict out of dump, so reportFile can return 0 for a dump without looking at it.
    // When both options were given, the message names --strict.
    if (request->command != COMMAND_CHECK && (request->strict || request->compareDialect)) {
        return usageProblem(std::string(request->strict ? "--strict" : "--compare-dialect") +
                            " is for check only");
    }
    if (request->command != COMMAND_TABLE && request->tableOption) {
        return usageProblem(
            "--time, --smoothness, --extrapolation, --at and --events are for "
            "table only");
    }
    // The table command is settled completely in this branch and returns from it. The rules for
    // NAME, SECTION and --matrix further down are therefore about get and has alone.
    if (request->command == COMMAND_TABLE) {
        if (readerFlag != nullptr) {
            return usageProblem(std::string("table takes no ") + readerFlag);
        }
        if (positionalCount < 2) {
            return usageProblem("table needs a FILE and a PATH or SECTION");
        }
        if (positionalCount > 2) {
            return usageProblem(std::string("table takes a FILE and a PATH or SECTION: \"") +
                                positional[2] + "\" is one argument too many");
        }
        // Without either option there would be nothing to print. Both may be given together,
        // provided that --time is there for the events.
        if (request->at.empty() && !request->events) {
            return usageProblem("table needs --at U or --events FROM TO");
        }
        if (request->events && !request->timeTable) {
            return usageProblem("--events lists a time table's events: give --time");
        }
        return {PARSE_RUN, ""};
    }
    // The dialect has to be excluded by name because isJsonRequest is true for it. Standard input
    // passes only with --json: without a format option it counts as INI and is refused here.
    if (request->compareDialect && (!isJsonRequest(request) || request->format == FORMAT_DIALECT)) {
        return usageProblem(
            "--compare-dialect compares a file read as standard JSON with the "
            "dialect");
    }
    // Dump and check leave here, before the test for a NAME, which they must not have. What
    // remains below is get and has.
    if (reportsFile) {
        if (positionalCount > 1) {
            return usageProblem(std::string(command) + " takes only a FILE: \"" + positional[1] +
                                "\" is one argument too many");
        }
        return {PARSE_RUN, ""};
    }
    if (positionalCount < 2) {
        return usageProblem(std::string(command) + " needs a FILE and a NAME");
    }
    // Asks whether the argument was there and not whether the section is empty, so even an empty
    // SECTION is refused for JSON. The JSON functions would drop it without a word.
    if (positional[2] != nullptr && isJsonRequest(request)) {
        return usageProblem(std::string("a JSON path names its sections itself: SECTION \"") +
                            positional[2] + "\" is one argument too many");
    }
    if (request->shape == SHAPE_MATRIX) {
        // a table of numbers, which only JSON holds; real numbers unless --integer
        if (!isJsonRequest(request)) {
            return usageProblem("--matrix reads a JSON table, which an INI file does not hold");
        }
        // Without a type option the default is still VALUE_STRING, which no table of numbers can
        // be read as, so it becomes real here. A --string that was typed is refused instead of
        // being overruled.
        if (request->typeFlag == nullptr) {
            request->type = VALUE_REAL;
        } else if (request->type != VALUE_REAL && request->type != VALUE_INTEGER) {
            return usageProblem(std::string("--matrix reads numbers: --real or --integer, not ") +
                                request->typeFlag);
        }
    }
    return {PARSE_RUN, ""};
}

// Where memory runs out in kvread's own code it ends as the libraries end: with their
// message and exit status 1, not with an abort.
[[noreturn]] void reportNoMemory()
{
    // Output already printed is flushed first, since _Exit need not write buffered streams, and so
    // that it precedes the message. As the handler of operator new this function must not return:
    // new would try the same allocation again, without end. _Exit also runs no destructors or exit
    // handlers while memory is short.
    std::fflush(stdout);
    std::fputs("Memory allocation error\n", stderr);
    std::_Exit(1);
}

const char* booleanWord(int value)
{
    return value != 0 ? "true" : "false";
}

void printValue(void* handle, const Request* request, const ReaderFunctions* reader)
{
    // The getter runs before printf is entered, so when the library ends the program over a bad
    // value, no part of a line has been printed for it.
    switch (request->type) {
    case VALUE_REAL:
        std::printf(
            "%s\n",
            shortestReal(reader->getDouble(handle, request->name, request->section)).c_str());
        break;
    case VALUE_INTEGER:
        std::printf("%d\n", reader->getInteger(handle, request->name, request->section));
        break;
    case VALUE_STRING:
        // The text goes out unescaped, unlike the elements in printArray: a single value has no
        // neighbour it could be confused with, so its line feeds can stand as they are.
        std::printf("%s\n", reader->getString(handle, request->name, request->section));
        break;
    case VALUE_BOOLEAN:
        std::printf("%s\n",
                    booleanWord(reader->getBoolean(handle, request->name, request->section)));
        break;
    }
}

// One element a line, read as a model reads an array: its size first, then the elements into
// storage of that size.
void printArray(void* handle, const Request* request, const ReaderFunctions* reader)
{
    const char* name = request->name;
    const char* section = request->section;
    int size = reader->getArraySize(handle, name, section);
    // A negative size would turn into a huge count when converted, so it becomes 0 for the
    // storage. The getter is still given the size as the library reported it.
    auto count = static_cast<size_t>(size > 0 ? size : 0);
    switch (request->type) {
    case VALUE_REAL: {
        std::vector<double> values(count);
        reader->getDoubleArray(handle, name, section, values.data(), size);
        for (double value : values) {
            std::printf("%s\n", shortestReal(value).c_str());
        }
        break;
    }
    case VALUE_INTEGER:
    // Both types are fetched into int, so they share the storage and differ only in the getter and
    // in how an element is printed: a stored 1 appears as 1 or as true.
    case VALUE_BOOLEAN: {
        std::vector<int> values(count);
        if (request->type == VALUE_INTEGER) {
            reader->getIntegerArray(handle, name, section, values.data(), size);
        } else {
            reader->getBooleanArray(handle, name, section, values.data(), size);
        }
        for (int value : values) {
            if (request->type == VALUE_INTEGER) {
                std::printf("%d\n", value);
            } else {
                std::printf("%s\n", booleanWord(value));
            }
        }
        break;
    }
    case VALUE_STRING: {
        // The vector holds only pointers, and freeing it frees no text. They are printed here,
        // before readValue destroys the handle.
        std::vector<const char*> values(count);
        reader->getStringArray(handle, name, section, values.data(), size);
        // one element a line: a line feed in one must not look like two
        for (const char* value : values) {
            std::printf("%s\n", escapedControls(value).c_str());
        }
        break;
    }
    }
}

// One row a line, its elements separated by a space, read as a model reads a table: its size
// first, then the elements row after row into storage of that size.
void printMatrix(void* handle, const Request* request)
{
    int rows = 0;
    int columns = 0;
    // Calls the JSON library directly, since ReaderFunctions has no matrix members. That holds for
    // both JSON forms, and parseArguments has already refused --matrix for an INI file.
    KV_getMatrixSizeFromJSON(handle, request->name, &rows, &columns);
    auto rowCount = static_cast<size_t>(rows > 0 ? rows : 0);
    auto columnCount = static_cast<size_t>(columns > 0 ? columns : 0);
    // Only the vector of the requested type is given a size; the other stays empty and is not
    // touched. The loop below must test the type in the same way as the fill.
    std::vector<double> reals;
    std::vector<int> integers;
    if (request->type == VALUE_INTEGER) {
        integers.resize(rowCount * columnCount);
        KV_getIntMatrixFromJSON(handle, request->name, integers.data(), rows, columns);
    } else {
        reals.resize(rowCount * columnCount);
        KV_getDoubleMatrixFromJSON(handle, request->name, reals.data(), rows, columns);
    }
    for (size_t row = 0; row < rowCount; ++row) {
        for (size_t column = 0; column < columnCount; ++column) {
            // The elements lie row after row: with 3 columns, row 1 and column 2 give 1 * 3 + 2 =
            // 5, the sixth element.
            size_t at = row * columnCount + column;
            // The separator goes in front of every element but the first, so no line ends with a
            // blank. A row without columns comes out as an empty line.
            const char* separator = column == 0 ? "" : " ";
            if (request->type == VALUE_INTEGER) {
                std::printf("%s%d", separator, integers[at]);
            } else {
                std::printf("%s%s", separator, shortestReal(reals[at]).c_str());
            }
        }
        std::printf("\n");
    }
}

const ReaderFunctions* readerOf(const Request* request)
{
    // The dialect must be tested first, because isJsonRequest would claim it too and the file
    // would then be loaded as standard JSON. The result points to a constant that lasts as long as
    // the program and is not to be freed.
    return request->format == FORMAT_DIALECT ? &DIALECT_READER
           : isJsonRequest(request)          ? &JSON_READER
                                             : &INI_READER;
}

// Prints the value. When the library reports, its message goes to standard error and kvread
// ends there with exit status 1 (tool_host.cpp), as a model's simulation would.
void readValue(const Request* request)
{
    const ReaderFunctions* reader = readerOf(request);
    void* handle = reader->create(request->file);
    // standard input is read once only, and the dialect's names are not compared
    if (!request->fromInput && request->format != FORMAT_DIALECT &&
        reader->has(handle, request->name, request->section) == 0) {
        // Reached only when the name was not found. The hint has to be worked out and stored
        // before the value is read, since the failing getter does not come back here.
        std::string hints;
        bool hinted = isJsonRequest(request)
                          ? hintForJsonPath(request->file, request->name, &hints)
                          : hintForIniName(request->file, request->name, request->section, &hints);
        // False stands for memory that ran out, not for a search that found no similar name, so it
        // ends the program in the same way as a failed allocation.
        if (!hinted) {
            reportNoMemory();
        }
        // There is deliberately no return after this: the getter below still runs, so that the
        // message about the missing name is the library's own and the hint only follows it.
        setToolFailureHint(std::move(hints));
    }
    switch (request->shape) {
    case SHAPE_SINGLE: printValue(handle, request, reader); break;
    case SHAPE_ARRAY: printArray(handle, request, reader); break;
    case SHAPE_MATRIX: printMatrix(handle, request); break;
    }
    // Everything has been printed by this point. Strings obtained from the reader must not be used
    // once the handle is destroyed and releaseToolStrings has run.
    reader->destroy(handle);
    releaseToolStrings();
}

// The exit status of has: 0 when the name is there, 1 when not. A file that does not load
// ends kvread with its message and HAS_FILE_FAILED, an answer of neither kind.
int lookForName(const Request* request)
{
    const ReaderFunctions* reader = readerOf(request);
    // Must come before create, which does not return when the file cannot be loaded. Set later,
    // the program would end with status 1, and a script would take that for the answer that the
    // name is missing.
    setToolFailureStatus(HAS_FILE_FAILED);
    void* handle = reader->create(request->file);
    int found = reader->has(handle, request->name, request->section);
    reader->destroy(handle);
    // The answer is turned round: the library's nonzero for found becomes exit status 0, which a
    // shell takes as success.
    return found != 0 ? 0 : 1;
}

// Dump or check; returns the exit code.
int reportFile(const Request* request)
{
    FileReport report{};
    bool dumping = request->command == COMMAND_DUMP;
    // The dialect has to be picked out before isJsonRequest, which is true for it as well. Despite
    // its name, reportJsonFile is the function for the dialect, and reportStandardJsonFile the one
    // for standard JSON.
    if (request->format == FORMAT_DIALECT) {
        reportJsonFile(request->file, &report);
    } else if (isJsonRequest(request)) {
        // a deep document's dump lines are long: they go out as they are found
        StandardReportRequest wanted{dumping, request->compareDialect, stdout};
        reportStandardJsonFile(request->file, wanted, &report);
    } else {
        reportIniFile(request->file, &report);
    }
    // Some dump lines of a standard JSON file may already have been written when the failure
    // shows. Flushing keeps them ahead of the message when both streams go to the same place.
    if (!report.loaded) {
        std::fflush(stdout);
        std::fputs(report.failure.c_str(), stderr);
        // A line of 0 means that there is no place to point to, and then the library's message
        // stands alone. Otherwise the hint follows it in the FILE:LINE form of the warnings.
        if (report.failureLine > 0) {
            std::fprintf(stderr, "%s:%d: %s\n", request->file, report.failureLine,
                         report.failureHint.c_str());
        }
        return 1;
    }
    // Prints the lines that were collected in the report. A dump succeeds whatever warnings the
    // report may hold, and they are not shown.
    if (dumping) {
        for (const std::string& line : report.dump) {
            std::printf("%s\n", line.c_str());
        }
        return 0;
    }
    // a line feed in a value that a warning quotes must not start a line of its own
    for (const FileWarning& warning : report.warnings) {
        std::printf("%s:%d: warning: %s\n", request->file, warning.line,
                    escapedControls(warning.text).c_str());
    }
    // The summary comes last and is printed in either case, so a check that loads always says so.
    // The plural follows the count: 1 warning, 2 warnings.
    size_t count = report.warnings.size();
    if (count == 0) {
        std::printf("%s: loads, no warnings\n", request->file);
        return 0;
    }
    std::printf("%s: loads, %zu warning%s\n", request->file, count, count == 1 ? "" : "s");
    // it loads: the warnings are for the author to judge, unless a strict check asks otherwise
    return request->strict ? 1 : 0;
}

// kvread with its arguments as UTF-8, which the readers take file names in.
int runKvread(int argc, char** argv)
{
    // Installed before the parser builds its first strings, so that an allocation failing anywhere
    // from here on ends with the message and not with an uncaught exception.
    std::set_new_handler(reportNoMemory);
    Request request;
    // The request holds no usable values until this call, which sets every member before it can
    // return. For any outcome but PARSE_RUN it may be half filled, and the switch below leaves
    // without using it.
    ParseResult parsed = parseArguments(argc, argv, &request);
    switch (parsed.outcome) {
    case PARSE_HELP:
        std::fputs(USAGE, stdout);
        std::fputs(HELP, stdout);
        return 0;
    case PARSE_VERSION: std::printf("kvread %s\n", KV_VERSION); return 0;
    // All of this goes to standard error, so a script that captures standard output gets nothing
    // it could mistake for a value. Requested help goes to standard output instead.
    case PARSE_USAGE:
        std::fprintf(stderr, "kvread: %s\n", parsed.problem.c_str());
        std::fputs(USAGE, stderr);
        std::fputs("kvread --help tells more.\n", stderr);
        return USAGE_FAILED;
    case PARSE_RUN: break;
    }
    // readValue comes back only when the value was printed, since a library error ends the program
    // inside it. That is why success can be returned without a test.
    if (request.command == COMMAND_GET) {
        readValue(&request);
        return 0;
    }
    if (request.command == COMMAND_HAS) {
        return lookForName(&request);
    }
    if (request.command == COMMAND_TABLE) {
        // The values are matched to the members by position, and several neighbours have the same
        // type, so an exchange would compile unnoticed. With --dialect the first two flags are
        // both true: the file is JSON and it is read in the dialect.
        TableRequest table{request.file,
                           isJsonRequest(&request),
                           request.format == FORMAT_DIALECT,
                           request.name,
                           request.timeTable,
                           request.smoothness,
                           request.extrapolation,
                           request.at,
                           request.events,
                           request.eventsFrom,
                           request.eventsTo};
        printTable(table);
        releaseToolStrings();
        return 0;
    }
    // Only dump and check are left here. Unlike the commands above, they get a failed load back in
    // the report and turn it into the exit status themselves.
    return reportFile(&request);
}

}  // namespace

#if defined(_WIN32)
// Windows hands a program's arguments on in UTF-16 and its char arguments in the ANSI code
// page, which cannot hold every name: they are taken as UTF-16 and converted to UTF-8.
int wmain(int argc, wchar_t** wideArgv)
{
    // The conversion below allocates before runKvread has had a chance to install the handler, so
    // it is set here as well. Setting the same handler again later changes nothing.
    std::set_new_handler(reportNoMemory);
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        // The length -1 makes the call count the terminating zero too: pump.ini needs 9 bytes for
        // its 8 letters. A result of 0 means that the argument could not be converted, and it then
        // becomes an empty string.
        int size = WideCharToMultiByte(CP_UTF8, 0, wideArgv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(static_cast<size_t>(size > 0 ? size : 1), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wideArgv[i], -1, argument.data(), size, nullptr, nullptr);
        // Cuts off the terminating zero that the conversion wrote into the string itself, so its
        // length is that of the text: 9 goes back to 8 for pump.ini.
        argument.resize(std::strlen(argument.c_str()));
        arguments.push_back(std::move(argument));
    }
    // The pointers are taken only after the last string has been added. A growing vector moves its
    // strings, and a short string keeps its characters inside the object, so a pointer taken in
    // the first loop could be left dangling.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    // Keeps the promise of an ordinary argument array, whose entry at argc is null. argc itself is
    // passed on unchanged and does not count it.
    argv.push_back(nullptr);
    // The code page is changed only when standard output is a character device such as a console.
    // Redirected to a file or a pipe, the bytes go out as UTF-8 without it.
    if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_CHAR) {
        SetConsoleOutputCP(CP_UTF8);  // a console shows the UTF-8 that kvread prints
    }
    return runKvread(argc, argv.data());
}
#else
int main(int argc, char** argv)
{
    // Elsewhere the arguments are passed on byte for byte, with no conversion, so file names reach
    // the readers just as the shell gave them.
    return runKvread(argc, argv);
}
#endif
