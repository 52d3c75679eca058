// How kvread writes values on its output: reals in their shortest exact form and text with its
// control characters escaped, so that one value always stays on one line.
#pragma once

#include <string>
#include <string_view>

// The shortest decimal text that reads back as the same double (0.3, 1450.5, 1e+300), or
// inf, -inf, nan.
std::string shortestReal(double value);

// text with each control character (bytes 0 to 31) written as JSON writes it: \n, \t, \r,
// \b, \f, else \u00XX. Other bytes, the backslash among them, stay as they are.
std::string escapedControls(std::string_view text);
