// SPDX-License-Identifier: GPL-3.0-or-later
// Floats as text the way the C library's "%.15g" writes them widened to double, with the decimal
// separator of the user's choice: the times of the display texts and the message editor.
#pragma once

#include <string>

namespace demo {

// A float widened to double in the general format with 15 significant digits ("%.15g").
std::string FormatFloat(float value, char decimalSeparator = '.');

// FormatFloat's characters into out (at least 32 bytes); returns their end.
char* WriteFloat(char* out, float value, char decimalSeparator);

} // namespace demo
