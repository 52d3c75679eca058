// A locale whose decimal separator is a comma, by the name this platform gives it: run.sh
// generates de_DE.UTF-8 on Linux, and Windows has the German locale built in.
#pragma once

#if defined(_WIN32)
inline constexpr char DECIMAL_COMMA_LOCALE[] = "German_Germany.1252";
#else
inline constexpr char DECIMAL_COMMA_LOCALE[] = "de_DE.UTF-8";
#endif
