// SPDX-License-Identifier: GPL-3.0-or-later
// The error that file operations and conversions raise; its text is shown to the user as is.
#pragma once

#include <stdexcept>
#include <string>

namespace demo {

class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// "'abc' is not a valid integer value" and its floating point twin.
std::string InvalidInteger(const std::string& text);
std::string InvalidFloat(const std::string& text);

// Converts like the editor's fields: optional blanks, optional sign, decimal digits, 32 bits.
// Throws Error(InvalidInteger(text)) otherwise.
int StrToInt(const std::string& text);

// A decimal number with the given separator (an exponent is allowed); throws InvalidFloat.
double StrToFloat(const std::string& text, char decimalSeparator = '.');

} // namespace demo
