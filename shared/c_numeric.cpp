// The "C" numeric locale object and the conversions bound to it, in each platform's form.
#include "c_numeric.h"

#include <cstdlib>

NumericLocale createNumericLocale()
{
#if defined(_WIN32)
    return _create_locale(LC_NUMERIC, "C");
#else
    return newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
#endif
}

void releaseNumericLocale(NumericLocale locale)
{
    if (locale == nullptr) {
        return;
    }
#if defined(_WIN32)
    _free_locale(locale);
#else
    freelocale(locale);
#endif
}

bool readDouble(const char* text, NumericLocale locale, double* number)
{
    char* stop = nullptr;
#if defined(_WIN32)
    *number = _strtod_l(text, &stop, locale);
#else
    *number = strtod_l(text, &stop, locale);
#endif
    return *stop == '\0';
}

bool readInt32(const char* text, NumericLocale locale, int32_t* number)
{
    char* stop = nullptr;
#if defined(_WIN32)
    long value = _strtol_l(text, &stop, 10, locale);
#else
    long value = strtol_l(text, &stop, 10, locale);
#endif
    if (value > INT32_MAX) {
        value = INT32_MAX;
    } else if (value < INT32_MIN) {
        value = INT32_MIN;
    }
    *number = static_cast<int32_t>(value);
    return *stop == '\0';
}
