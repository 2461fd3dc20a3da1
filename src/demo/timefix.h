// SPDX-License-Identifier: GPL-3.0-or-later
// Edit/Fix Time: rewrites the values of the document's Time messages on a regular grid, as a
// straight line, or as a ramp over the selected blocks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "demo/change.h"
#include "demo/model.h"
#include "demo/ui.h"

namespace demo {

inline constexpr const char* kTimeFixCaption = "Modify time";
inline constexpr const char* kTimeFixedText = "Successfully fixed time!";

// "Internet (0.1)" and "LAN (0.05)", at 32-bit precision.
inline constexpr float kInternetStep = 0.1f;
inline constexpr float kLanStep = 0.05f;

enum class TimeFixMethod {
    Standardize, // the k-th Time message of the document gets k steps, summed in 32 bits
    Linearize,   // the Time values run evenly from the first Time value to the last
    Selected,    // the Time messages of the selected blocks ramp on from the one before them
};

struct TimeFixOptions {
    TimeFixMethod method = TimeFixMethod::Standardize;
    float step = kInternetStep; // Standardize and Selected
    // Indices into doc.blocks of the selected lines. They count only when two or more distinct
    // indices name blocks; others are ignored.
    std::vector<std::size_t> selected;
    Progress* progress = nullptr;
};

// The "Other" text brought to 32-bit precision; throws Error (the conversion message) when it is
// not a decimal number.
float ParseTimeStep(const std::string& text, char decimalSeparator = '.');

// Rewrites the float of every affected Time message in its data copy, refreshes its display text
// and sets doc.modified (also when nothing changed, as the command always does). Block headers
// and lengths stay as they are. Throws Error, before anything is changed, for a step that is not
// a positive finite number (Standardize and Selected), and for a Time record that holds no
// 5-byte copy of its bytes and whose bytes cannot be read from doc.workFile. Returns the
// change it made, for the history (a record given its copy from the work file keeps it on undo).
std::unique_ptr<Change> FixTime(Document& doc, const TimeFixOptions& options);

} // namespace demo
