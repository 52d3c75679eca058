// The reasons' texts and their formatting into a TableReason.
#include "table_reason.h"

#include "c_numeric.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The one place where the reasons' texts stand.
const char* reasonFormatOf(TableReasonKind kind)
{
    // The formats fix which function may fill a kind: those with "%.200s" need the name first and
    // so refuseTableNamed, the one with three "%s" needs refuseTableOutside, and the rest take
    // integers or nothing through refuseTable. Through the wrong function snprintf would take an
    // integer for a pointer.
    switch (kind) {
    case REASON_NO_ROWS: return "no rows";
    case REASON_FEW_COLUMNS: return "fewer than 2 columns";
    case REASON_ROW_LENGTH: return "row %lld has %lld elements, %lld expected";
    case REASON_COLUMN_LENGTH: return "column \"%.200s\" has %lld elements, %lld expected";
    case REASON_COLUMN_TEXT: return "column \"%.200s\" holds a text";
    case REASON_ROW_TEXT: return "row %lld holds a text in column %lld";
    case REASON_NOT_NUMBERS: return "row %lld is not an array of numbers";
    case REASON_COLUMN_NOT_NUMBERS: return "column \"%.200s\" is not an array of numbers";
    case REASON_NOT_FINITE: return "row %lld holds a value that is not finite in column %lld";
    case REASON_ABSCISSA_DECREASES: return "the abscissa decreases at row %lld";
    case REASON_ABSCISSA_REPEATS: return "the abscissa repeats at row %lld";
    case REASON_ABSCISSA_THIRD: return "the abscissa repeats a second time at row %lld";
    case REASON_SMOOTH_JUMP:
        return "smoothness %lld cannot interpolate across the jump at row %lld";
    case REASON_SMOOTHNESS: return "there is no smoothness %lld (1 to 6)";
    case REASON_EXTRAPOLATION: return "there is no extrapolation %lld (1 to 4)";
    case REASON_NO_PERIOD: return "periodic extrapolation needs an abscissa that spans a range";
    case REASON_OUTSIDE_RANGE: return "the abscissa %s is outside the table's range [%s, %s]";
    case REASON_NO_COLUMN: return "there is no column %lld (the table has %lld)";
    case REASON_NO_COLUMN_NAMED: return "there is no column named \"%.200s\"";
    case REASON_NO_NAMES: return "the table's columns have no names";
    case REASON_NOT_TABLE: return "neither an array of rows nor an object of columns";
    case REASON_DIALECT: return "a table is read from a file read as standard JSON";
    }
    // Reached only by a value that is no enumerator; the reason is then an empty text.
    return "";
}

// A number as its shortest text that reads back as the same double, with a point for the
// decimal separator whatever the process's locale writes.
struct NumberText {
    char text[32];
};

// value written with precision digits, the process locale's decimal separator, whichever
// bytes it is, written as a point; no locale is asked, so that any thread may write one
NumberText writtenWith(double value, int precision)
{
    char written[64];
    std::snprintf(written, sizeof written, "%.*g", precision, value);
    NumberText number = {};
    size_t length = 0;
    bool inSeparator = false;
    // The bound keeps one byte back, so a zero from the initialisation still ends a text that
    // fills the array.
    for (const char* c = written; *c != '\0' && length + 1 < sizeof number.text; ++c) {
        bool ofTheNumber = (*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z') ||
                           (*c >= 'A' && *c <= 'Z') || *c == '+' || *c == '-';
        if (ofTheNumber) {
            number.text[length++] = *c;
        } else if (!inSeparator) {
            // A separator of several bytes gives one point: after its first byte inSeparator stays
            // true until a byte of the number follows.
            number.text[length++] = '.';
        }
        inSeparator = !ofTheNumber;
    }
    return number;
}

NumberText shortestTextOf(double value)
{
    NumberText number = {};
    // Precision 1 turns 7.5 into "8", which reads back as another number; precision 2 gives "7.5",
    // which matches. 17 digits tell any two finite doubles apart, so they suffice for a finite
    // value. A NaN equals nothing, itself included, and keeps the text of the last round.
    for (int precision = 1; precision <= 17; ++precision) {
        number = writtenWith(value, precision);
        double readBack = 0.0;
        if (readDouble(number.text, &readBack) && readBack == value) {
            break;
        }
    }
    return number;
}

// Takes a finished text: the three functions below write reason->text before they call it.
ReadOutcome refused(TableReason* reason)
{
    ReadOutcome outcome = failedWith(OUTCOME_TABLE_REFUSED);
    outcome.reason = reason->text;
    return outcome;
}

}  // namespace

ReadOutcome refuseTable(TableReason* reason, TableReasonKind kind, int64_t first, int64_t second,
                        int64_t third)
{
    const char* format = reasonFormatOf(kind);
    // int64_t may be long where %lld reads a long long, hence the casts. All three go in whatever
    // the format reads, since snprintf ignores surplus arguments.
    auto a = static_cast<long long>(first);
    auto b = static_cast<long long>(second);
    auto c = static_cast<long long>(third);
    std::snprintf(reason->text, sizeof reason->text, format, a, b, c);
    return refused(reason);
}

ReadOutcome refuseTableNamed(TableReason* reason, TableReasonKind kind, const char* name,
                             int64_t first, int64_t second)
{
    const char* format = reasonFormatOf(kind);
    std::snprintf(reason->text, sizeof reason->text, format, name, static_cast<long long>(first),
                  static_cast<long long>(second));
    return refused(reason);
}

ReadOutcome refuseTableOutside(TableReason* reason, double u, double minimum, double maximum)
{
    const char* format = reasonFormatOf(REASON_OUTSIDE_RANGE);
    // The three temporaries live until the end of this statement, so the pointers to their texts
    // hold while snprintf copies from them.
    std::snprintf(reason->text, sizeof reason->text, format, shortestTextOf(u).text,
                  shortestTextOf(minimum).text, shortestTextOf(maximum).text);
    return refused(reason);
}
