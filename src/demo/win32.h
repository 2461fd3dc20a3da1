// SPDX-License-Identifier: GPL-3.0-or-later
// <windows.h> as the Windows code of the library, the command line and their tests include it:
// without its rarely used parts and without its min and max macros. Empty elsewhere.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif
