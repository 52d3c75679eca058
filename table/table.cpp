// The table: its validation and creation, the slopes of the smooth modes, the interval search
// and the evaluation with extrapolation, the time events.
#include "table.h"

#include "allocation.h"

#include <atomic>
#include <cfloat>
#include <cstring>

namespace {

// Rows are counted from 1 in the reasons, as a modeller counts them in a file.
int64_t rowNumber(int32_t row)
{
    return int64_t{row} + 1;
}

bool isSmooth(Smoothness smoothness)
{
    return smoothness != SMOOTHNESS_LINEAR_SEGMENTS && smoothness != SMOOTHNESS_CONSTANT_SEGMENTS;
}

double absolute(double value)
{
    return value < 0.0 ? -value : value;
}

double signOf(double value)
{
    return value > 0.0 ? 1.0 : (value < 0.0 ? -1.0 : 0.0);
}

bool isFinite(double value)
{
    return value - value == 0.0;
}

// The largest integer not above value; values beyond 2^52 are integers already. Written out
// so that the libraries need no mathematics library.
double floorOf(double value)
{
    constexpr double INTEGER_LIMIT = 4503599627370496.0;  // 2^52
    if (!(absolute(value) < INTEGER_LIMIT)) {
        return value;
    }
    auto whole = static_cast<double>(static_cast<int64_t>(value));
    return whole > value ? whole - 1.0 : whole;
}

// The largest double below value, a finite number: its neighbour one step towards minus
// infinity in the order of the bit patterns. Written out, as floorOf is.
double nextBelow(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    constexpr uint64_t SIGN = uint64_t{1} << 63;
    if ((bits & ~SIGN) == 0) {
        bits = SIGN | 1;  // below either zero: the smallest negative number
    } else if ((bits & SIGN) == 0) {
        bits -= 1;  // a positive number: one step towards zero
    } else {
        bits += 1;  // a negative number: one step away from zero
    }
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

const double* columnOf(const Table& table, int32_t column)
{
    return table.values + static_cast<size_t>(column) * static_cast<size_t>(table.rowCount);
}

// The three coefficient blocks of a column: slope, quadratic, cubic.
double* coefficientsOf(double* coefficients, int32_t column, int32_t rowCount)
{
    return coefficients + 3 * static_cast<size_t>(column) * static_cast<size_t>(rowCount);
}

// The refusal of numbers that are no table of kind, or none (OUTCOME_OK); counts the jumps.
ReadOutcome checkNumbers(const TableNumbers& numbers, TableKind kind, int32_t* jumpCount,
                         int32_t* firstJumpRow, TableReason* reason)
{
    if (numbers.rowCount < 1) {
        return refuseTable(reason, REASON_NO_ROWS);
    }
    if (numbers.columnCount < 2) {
        return refuseTable(reason, REASON_FEW_COLUMNS);
    }
    auto rows = static_cast<size_t>(numbers.rowCount);
    for (int32_t row = 0; row < numbers.rowCount; ++row) {
        for (int32_t column = 0; column < numbers.columnCount; ++column) {
            if (!isFinite(numbers.values[static_cast<size_t>(column) * rows + row])) {
                return refuseTable(reason, REASON_NOT_FINITE, rowNumber(row), column + 1);
            }
        }
    }
    const double* abscissa = numbers.values;
    *jumpCount = 0;
    for (int32_t row = 1; row < numbers.rowCount; ++row) {
        if (abscissa[row] < abscissa[row - 1]) {
            return refuseTable(reason, REASON_ABSCISSA_DECREASES, rowNumber(row));
        }
        if (abscissa[row] == abscissa[row - 1]) {
            if (kind == TABLE_ONE_DIMENSIONAL) {
                return refuseTable(reason, REASON_ABSCISSA_REPEATS, rowNumber(row));
            }
            // two equal values are one jump; a third would leave the value between unknown
            if (row >= 2 && abscissa[row - 2] == abscissa[row]) {
                return refuseTable(reason, REASON_ABSCISSA_THIRD, rowNumber(row));
            }
            if (*jumpCount == 0) {
                *firstJumpRow = row;
            }
            ++*jumpCount;
        }
    }
    return OUTCOME_DONE;
}

// The slope of the interval from row i to row i + 1.
double intervalSlope(const double* x, const double* y, int32_t i)
{
    return (y[i + 1] - y[i]) / (x[i + 1] - x[i]);
}

// Akima's slope of interval k, which for k outside the table continues the slopes as a
// parabola through the end's three points would (so 2 m0 - m1 before the first one).
double extendedSlope(const double* x, const double* y, int32_t n, int32_t k)
{
    if (k < 0) {
        double first = intervalSlope(x, y, 0);
        double second = intervalSlope(x, y, 1);
        double before = 2.0 * first - second;
        return k == -1 ? before : 2.0 * before - first;
    }
    if (k > n - 2) {
        double last = intervalSlope(x, y, n - 2);
        double previous = intervalSlope(x, y, n - 3);
        double after = 2.0 * last - previous;
        return k == n - 1 ? after : 2.0 * after - last;
    }
    return intervalSlope(x, y, k);
}

// The slope at row i by Akima's rule (1970), or by the modified weights that also weigh the
// slopes' mean size, which keeps flat runs flat.
double akimaSlope(const double* x, const double* y, int32_t n, int32_t i, bool modified)
{
    double m2 = extendedSlope(x, y, n, i - 2);
    double m1 = extendedSlope(x, y, n, i - 1);
    double m0 = extendedSlope(x, y, n, i);
    double mNext = extendedSlope(x, y, n, i + 1);
    double after = absolute(mNext - m0);
    double before = absolute(m1 - m2);
    if (modified) {
        after += absolute(mNext + m0) / 2.0;
        before += absolute(m1 + m2) / 2.0;
    }
    if (after + before == 0.0) {
        // all four slopes alike (for the modified weights, all zero)
        return modified ? 0.0 : (m1 + m0) / 2.0;
    }
    return (after * m1 + before * m0) / (after + before);
}

// The slope at inner row i by Fritsch and Butland's weighted harmonic mean: zero where the
// data turns, so that each interval stays monotone.
double fritschButlandSlope(const double* x, const double* y, int32_t i)
{
    double left = intervalSlope(x, y, i - 1);
    double right = intervalSlope(x, y, i);
    if (!(left * right > 0.0)) {
        return 0.0;
    }
    double leftWidth = x[i] - x[i - 1];
    double rightWidth = x[i + 1] - x[i];
    double leftWeight = 2.0 * rightWidth + leftWidth;
    double rightWeight = rightWidth + 2.0 * leftWidth;
    return (leftWeight + rightWeight) / (leftWeight / left + rightWeight / right);
}

// The slope at inner row i by Steffen's rule (1990): the parabola's slope through the three
// rows, limited so that no interval overshoots.
double steffenSlope(const double* x, const double* y, int32_t i)
{
    double left = intervalSlope(x, y, i - 1);
    double right = intervalSlope(x, y, i);
    double leftWidth = x[i] - x[i - 1];
    double rightWidth = x[i + 1] - x[i];
    double parabola = (left * rightWidth + right * leftWidth) / (leftWidth + rightWidth);
    double limit = absolute(left) < absolute(right) ? absolute(left) : absolute(right);
    if (absolute(parabola) / 2.0 < limit) {
        limit = absolute(parabola) / 2.0;
    }
    return (signOf(left) + signOf(right)) * limit;
}

double smoothSlope(Smoothness smoothness, const double* x, const double* y, int32_t n, int32_t i)
{
    switch (smoothness) {
    case SMOOTHNESS_CONTINUOUS_DERIVATIVE: return akimaSlope(x, y, n, i, false);
    case SMOOTHNESS_MODIFIED_CONTINUOUS_DERIVATIVE: return akimaSlope(x, y, n, i, true);
    case SMOOTHNESS_MONOTONE_CONTINUOUS_DERIVATIVE1: return fritschButlandSlope(x, y, i);
    case SMOOTHNESS_MONOTONE_CONTINUOUS_DERIVATIVE2: return steffenSlope(x, y, i);
    case SMOOTHNESS_LINEAR_SEGMENTS:
    case SMOOTHNESS_CONSTANT_SEGMENTS: break;
    }
    return 0.0;
}

// The slopes and cubic coefficients of one column. Two rows make a line in every mode; the
// monotone modes take an end's slope from its interval alone, the Akima modes from the
// continued slopes.
void computeCoefficients(Smoothness smoothness, const double* x, const double* y, int32_t n,
                         double* slope)
{
    double* quadratic = slope + n;
    double* cubic = quadratic + n;
    bool akima = smoothness == SMOOTHNESS_CONTINUOUS_DERIVATIVE ||
                 smoothness == SMOOTHNESS_MODIFIED_CONTINUOUS_DERIVATIVE;
    for (int32_t i = 0; i < n; ++i) {
        if (n == 2) {
            slope[i] = intervalSlope(x, y, 0);
        } else if (i == 0 && !akima) {
            slope[i] = intervalSlope(x, y, 0);
        } else if (i == n - 1 && !akima) {
            slope[i] = intervalSlope(x, y, n - 2);
        } else {
            slope[i] = smoothSlope(smoothness, x, y, n, i);
        }
    }
    for (int32_t i = 0; i + 1 < n; ++i) {
        double width = x[i + 1] - x[i];
        double secant = intervalSlope(x, y, i);
        quadratic[i] = (3.0 * secant - 2.0 * slope[i] - slope[i + 1]) / width;
        cubic[i] = (slope[i] + slope[i + 1] - 2.0 * secant) / (width * width);
    }
    quadratic[n - 1] = 0.0;
    cubic[n - 1] = 0.0;
}

// A copy of names: the pointers, then the texts, in one block.
char** copyNames(const char* const* names, int32_t count)
{
    size_t size = static_cast<size_t>(count) * sizeof(char*);
    for (int32_t i = 0; i < count; ++i) {
        size += std::strlen(names[i] != nullptr ? names[i] : "") + 1;
    }
    auto* copy = static_cast<char**>(allocateMemory(size));
    if (copy == nullptr) {
        return nullptr;
    }
    char* text = reinterpret_cast<char*>(copy + count);
    for (int32_t i = 0; i < count; ++i) {
        const char* name = names[i] != nullptr ? names[i] : "";
        size_t length = std::strlen(name);
        std::memcpy(text, name, length + 1);
        copy[i] = text;
        text += length + 1;
    }
    return copy;
}

// The interval i of the abscissa with x[i] <= u < x[i + 1], so that at a row the interval
// that starts there counts and a jump's zero-width interval never does; below the first row
// the first interval, from the last row on the last one. Successive lookups in one interval
// or the next cost O(1) through the table's hint, others O(log n).
int32_t intervalOf(const Table& table, double u)
{
    const double* x = table.values;
    int32_t last = table.rowCount - 2;
    if (!(u >= x[0])) {
        return 0;
    }
    if (u >= x[last + 1]) {
        return last;
    }
    std::atomic_ref<size_t> hint(const_cast<size_t&>(table.lastInterval));
    size_t guess = hint.load(std::memory_order_relaxed);
    for (size_t i = guess; i <= guess + 1 && i <= static_cast<size_t>(last); ++i) {
        if (x[i] <= u && u < x[i + 1]) {
            if (i != guess) {
                hint.store(i, std::memory_order_relaxed);
            }
            return static_cast<int32_t>(i);
        }
    }
    // the first row above u, which exists: u < x[last + 1]
    int32_t low = 1;
    int32_t high = last + 1;
    while (low < high) {
        int32_t middle = low + (high - low) / 2;
        if (x[middle] > u) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    hint.store(static_cast<size_t>(low - 1), std::memory_order_relaxed);
    return low - 1;
}

// The value and slope of column at u within the range.
void interpolate(const Table& table, int32_t column, double u, double* value, double* slope)
{
    const double* x = table.values;
    const double* y = columnOf(table, column);
    int32_t n = table.rowCount;
    int32_t i = intervalOf(table, u);
    if (table.smoothness == SMOOTHNESS_CONSTANT_SEGMENTS) {
        *value = u >= x[n - 1] ? y[n - 1] : y[i];
        *slope = 0.0;
        return;
    }
    double width = x[i + 1] - x[i];
    if (width == 0.0) {
        // a jump at the end: the value after it
        *value = y[i + 1];
        *slope = 0.0;
        return;
    }
    double offset = u - x[i];
    if (table.smoothness == SMOOTHNESS_LINEAR_SEGMENTS) {
        *slope = (y[i + 1] - y[i]) / width;
        *value = y[i] + *slope * offset;
        return;
    }
    const double* linear = coefficientsOf(table.coefficients, column, n);
    double a = linear[i];
    double b = linear[n + i];
    double c = linear[2 * n + i];
    *value = y[i] + offset * (a + offset * (b + offset * c));
    *slope = a + offset * (2.0 * b + 3.0 * offset * c);
}

// The slope with which LastTwoPoints continues the table at its first or last row: the
// spline's there, or the end interval's for segments (none across a jump, which holds).
double endSlope(const Table& table, int32_t column, bool atEnd)
{
    const double* x = table.values;
    const double* y = columnOf(table, column);
    int32_t n = table.rowCount;
    if (isSmooth(table.smoothness)) {
        return coefficientsOf(table.coefficients, column, n)[atEnd ? n - 1 : 0];
    }
    int32_t i = atEnd ? n - 2 : 0;
    return x[i + 1] == x[i] ? 0.0 : intervalSlope(x, y, i);
}

// u moved by whole periods into [minimum, maximum); *periods the number of them.
double intoPeriod(const Table& table, double u, double* periods)
{
    double minimum = minimumAbscissa(table);
    double maximum = maximumAbscissa(table);
    double period = maximum - minimum;
    *periods = floorOf((u - minimum) / period);
    double moved = u - *periods * period;
    if (moved >= maximum) {
        // rounding put a u just below a period's start on the range's end, which belongs to
        // the next period: it stands just below the end of this one
        return nextBelow(maximum);
    }
    return moved < minimum ? minimum : moved;
}

ReadOutcome evaluate(const Table& table, int column, double u, double* value, double* slope,
                     TableReason* reason)
{
    if (column < 1 || column > table.columnCount) {
        return refuseTable(reason, REASON_NO_COLUMN, column, table.columnCount);
    }
    int32_t index = column - 1;
    const double* y = columnOf(table, index);
    int32_t n = table.rowCount;
    double minimum = minimumAbscissa(table);
    double maximum = maximumAbscissa(table);
    if (n == 1) {
        // one row: its value everywhere
        *value = y[0];
        *slope = 0.0;
        return OUTCOME_DONE;
    }
    if (u >= minimum && u <= maximum) {
        interpolate(table, index, u, value, slope);
        return OUTCOME_DONE;
    }
    bool atEnd = u > maximum;
    switch (table.extrapolation) {
    case EXTRAPOLATION_HOLD_LAST_POINT:
        *value = atEnd ? y[n - 1] : y[0];
        *slope = 0.0;
        return OUTCOME_DONE;
    case EXTRAPOLATION_LAST_TWO_POINTS:
        *slope = endSlope(table, index, atEnd);
        *value = atEnd ? y[n - 1] + *slope * (u - maximum) : y[0] + *slope * (u - minimum);
        return OUTCOME_DONE;
    case EXTRAPOLATION_PERIODIC: {
        double periods = 0.0;
        interpolate(table, index, intoPeriod(table, u, &periods), value, slope);
        return OUTCOME_DONE;
    }
    case EXTRAPOLATION_NO_EXTRAPOLATION: break;
    }
    return refuseTableOutside(reason, u, minimum, maximum);
}

// Which abscissas of one range are time events.
enum EventSet {
    EVENTS_EVERY_ROW,
    EVENTS_ENDS,
    EVENTS_JUMPS,
    EVENTS_JUMPS_AND_ENDS,
};

EventSet eventSetOf(const Table& table, TimeEvents events)
{
    bool periodic = table.extrapolation == EXTRAPOLATION_PERIODIC;
    if (table.smoothness == SMOOTHNESS_CONSTANT_SEGMENTS) {
        return EVENTS_EVERY_ROW;
    }
    if (events == TIME_EVENTS_ALWAYS) {
        return isSmooth(table.smoothness) && !periodic ? EVENTS_ENDS : EVENTS_EVERY_ROW;
    }
    return periodic ? EVENTS_JUMPS_AND_ENDS : EVENTS_JUMPS;
}

// The first of count ascending values above u, or DBL_MAX.
double firstAbove(const double* values, int32_t count, double u)
{
    int32_t low = 0;
    int32_t high = count;
    while (low < high) {
        int32_t middle = low + (high - low) / 2;
        if (values[middle] > u) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low < count ? values[low] : DBL_MAX;
}

// The first event of set above u within one range, or DBL_MAX.
double firstEventAbove(const Table& table, EventSet set, double u)
{
    double minimum = minimumAbscissa(table);
    double maximum = maximumAbscissa(table);
    double end = minimum > u ? minimum : (maximum > u ? maximum : DBL_MAX);
    switch (set) {
    case EVENTS_EVERY_ROW: return firstAbove(table.values, table.rowCount, u);
    case EVENTS_ENDS: return end;
    case EVENTS_JUMPS: return firstAbove(table.jumps, table.jumpCount, u);
    case EVENTS_JUMPS_AND_ENDS: {
        double jump = firstAbove(table.jumps, table.jumpCount, u);
        return jump < end ? jump : end;
    }
    }
    return DBL_MAX;
}

}  // namespace

ReadOutcome createTable(const TableNumbers& numbers, TableKind kind, int smoothness,
                        int extrapolation, Table** table, TableReason* reason)
{
    int32_t jumpCount = 0;
    int32_t firstJumpRow = 0;
    ReadOutcome checked = checkNumbers(numbers, kind, &jumpCount, &firstJumpRow, reason);
    if (checked.kind != OUTCOME_OK) {
        return checked;
    }
    if (smoothness < SMOOTHNESS_LINEAR_SEGMENTS ||
        smoothness > SMOOTHNESS_MODIFIED_CONTINUOUS_DERIVATIVE) {
        return refuseTable(reason, REASON_SMOOTHNESS, smoothness);
    }
    if (extrapolation < EXTRAPOLATION_HOLD_LAST_POINT ||
        extrapolation > EXTRAPOLATION_NO_EXTRAPOLATION) {
        return refuseTable(reason, REASON_EXTRAPOLATION, extrapolation);
    }
    auto chosenSmoothness = static_cast<Smoothness>(smoothness);
    // a spline's slopes need distinct abscissas; the table blocks refuse it too
    if (jumpCount > 0 && isSmooth(chosenSmoothness)) {
        return refuseTable(reason, REASON_SMOOTH_JUMP, smoothness, rowNumber(firstJumpRow));
    }
    int32_t n = numbers.rowCount;
    const double* abscissa = numbers.values;
    if (extrapolation == EXTRAPOLATION_PERIODIC && n > 1 && abscissa[0] == abscissa[n - 1]) {
        return refuseTable(reason, REASON_NO_PERIOD);
    }

    size_t valueCount = static_cast<size_t>(n) * static_cast<size_t>(numbers.columnCount);
    auto* made = static_cast<Table*>(allocateMemory(sizeof(Table)));
    if (made == nullptr) {
        return failedWith(OUTCOME_NO_MEMORY);
    }
    *made = Table{kind,
                  chosenSmoothness,
                  static_cast<Extrapolation>(extrapolation),
                  n,
                  numbers.columnCount,
                  nullptr,
                  nullptr,
                  nullptr,
                  jumpCount,
                  nullptr,
                  0};
    made->values = static_cast<double*>(allocateMemory(valueCount * sizeof(double)));
    bool allocated = made->values != nullptr;
    bool smooth = isSmooth(chosenSmoothness) && n > 1;
    if (allocated && smooth) {
        made->coefficients = static_cast<double*>(allocateMemory(3 * valueCount * sizeof(double)));
        allocated = made->coefficients != nullptr;
    }
    if (allocated && jumpCount > 0) {
        made->jumps =
            static_cast<double*>(allocateMemory(static_cast<size_t>(jumpCount) * sizeof(double)));
        allocated = made->jumps != nullptr;
    }
    if (allocated && numbers.names != nullptr) {
        made->names = copyNames(numbers.names, numbers.columnCount);
        allocated = made->names != nullptr;
    }
    if (!allocated) {
        destroyTable(made);
        return failedWith(OUTCOME_NO_MEMORY);
    }

    std::memcpy(made->values, numbers.values, valueCount * sizeof(double));
    int32_t jump = 0;
    for (int32_t row = 1; row < n; ++row) {
        if (abscissa[row] == abscissa[row - 1]) {
            made->jumps[jump++] = abscissa[row];
        }
    }
    if (smooth) {
        for (int32_t column = 0; column < numbers.columnCount; ++column) {
            computeCoefficients(chosenSmoothness, made->values, columnOf(*made, column), n,
                                coefficientsOf(made->coefficients, column, n));
        }
    }
    *table = made;
    return OUTCOME_DONE;
}

void destroyTable(Table* table)
{
    if (table == nullptr) {
        return;
    }
    releaseMemory(table->values);
    releaseMemory(table->coefficients);
    releaseMemory(table->jumps);
    releaseMemory(table->names);
    releaseMemory(table);
}

ReadOutcome tableValue(const Table& table, int column, double u, double* value, TableReason* reason)
{
    double slope = 0.0;
    return evaluate(table, column, u, value, &slope, reason);
}

ReadOutcome tableDerivative(const Table& table, int column, double u, double der_u,
                            double* derivative, TableReason* reason)
{
    double value = 0.0;
    double slope = 0.0;
    ReadOutcome outcome = evaluate(table, column, u, &value, &slope, reason);
    if (outcome.kind == OUTCOME_OK) {
        *derivative = slope * der_u;
    }
    return outcome;
}

double minimumAbscissa(const Table& table)
{
    return table.values[0];
}

double maximumAbscissa(const Table& table)
{
    return table.values[table.rowCount - 1];
}

double nextTableEvent(const Table& table, double u, TimeEvents events)
{
    if (events == TIME_EVENTS_NONE || table.rowCount == 1) {
        return DBL_MAX;
    }
    EventSet set = eventSetOf(table, events);
    if (table.extrapolation != EXTRAPOLATION_PERIODIC) {
        return firstEventAbove(table, set, u);
    }
    // the events of the range in every period; the range's end is an event there, so one
    // always follows within the period
    double periods = 0.0;
    double within = intoPeriod(table, u, &periods);
    double period = maximumAbscissa(table) - minimumAbscissa(table);
    // rounding may need a step or two more; a u so large that whole periods no longer add
    // up to it has no event after it
    for (int step = 0; step < 4; ++step) {
        double event = firstEventAbove(table, set, within);
        if (event == DBL_MAX) {
            // rounding put u at the range's end: the next period's first event
            periods += 1.0;
            within = minimumAbscissa(table);
            continue;
        }
        double next = event + periods * period;
        if (next > u) {
            return next;
        }
        within = event;  // rounding met u itself: the event after it
    }
    return DBL_MAX;
}

ReadOutcome tableColumnNamed(const Table& table, const char* name, int* column, TableReason* reason)
{
    if (table.names == nullptr) {
        return refuseTable(reason, REASON_NO_NAMES);
    }
    for (int32_t i = table.columnCount; i > 0; --i) {
        if (std::strcmp(table.names[i - 1], name) == 0) {
            *column = i;
            return OUTCOME_DONE;
        }
    }
    return refuseTableNamed(reason, REASON_NO_COLUMN_NAMED, name);
}

bool allocateGatheredTable(GatheredTable* gathered, int32_t rows, int32_t columns, bool named)
{
    *gathered = GatheredTable{nullptr, rows, columns, nullptr};
    size_t count = static_cast<size_t>(rows) * static_cast<size_t>(columns);
    gathered->values = static_cast<double*>(allocateMemory(count * sizeof(double)));
    if (gathered->values != nullptr && named) {
        gathered->names = static_cast<const char**>(
            allocateMemory(static_cast<size_t>(columns) * sizeof(const char*)));
    }
    if (gathered->values == nullptr || (named && gathered->names == nullptr)) {
        releaseGatheredTable(gathered);
        return false;
    }
    return true;
}

void releaseGatheredTable(GatheredTable* gathered)
{
    releaseMemory(gathered->values);
    releaseMemory(gathered->names);
    *gathered = GatheredTable{nullptr, 0, 0, nullptr};
}
