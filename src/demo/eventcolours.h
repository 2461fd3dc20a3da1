// SPDX-License-Identifier: GPL-3.0-or-later
// A colour of its own for each event kind, distinct on light backgrounds, as red, green and
// blue: the timeline's marks, the block list's marks and the map's legend share them.
#pragma once

#include <array>
#include <cstdint>

#include "demo/kinds.h"

namespace demo {

inline constexpr std::array<std::array<std::uint8_t, 3>, kEventKinds> kEventColours{{
    {220, 50, 47},   // frag
    {38, 139, 210},  // name
    {133, 153, 0},   // print
    {211, 54, 130},  // centerprint
    {108, 113, 196}, // stufftext
    {181, 137, 0},   // pause
    {203, 75, 22},   // damage
    {42, 161, 152},  // killedmonster
    {255, 190, 0},   // foundsecret
    {120, 120, 120}, // signon
    {0, 170, 255},   // levelchange
    {160, 90, 220},  // intermission
    {90, 200, 90},   // finale
    {240, 120, 190}, // cutscene
    {60, 60, 200},   // disconnect
    {120, 80, 40},   // made
}};

inline constexpr const std::array<std::uint8_t, 3>& EventRgb(EventKind kind) {
    return kEventColours[static_cast<std::size_t>(kind)];
}

} // namespace demo
