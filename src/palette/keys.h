// SPDX-License-Identifier: GPL-3.0-or-later
// The names under which Lumatone95 keeps its values in the store "Software\Lumatone". Every
// value is text; an empty section means the key itself.
#pragma once

namespace palette::keys {

inline constexpr const char* kStore = "Software\\Lumatone";
inline constexpr const char* kTop = "";
inline constexpr const char* kMods = "Mods";

inline constexpr const char* kSetup = "Setup";
inline constexpr const char* kShowResults = "lmt_show_results";
inline constexpr const char* kRefGl = "lmt_ref_gl";
inline constexpr const char* kDosPath = "lmt_dos_path";
inline constexpr const char* kLastGame = "Last game";
inline constexpr const char* kAdvanced = "Advanced";
inline constexpr const char* kPath = "Path";
inline constexpr const char* kLastSetting = "Last setting";
inline constexpr const char* kStartMod = "Start_mod";

// The addresses behind the web page button and the about box's mail labels.
inline constexpr const char* kWebPage = "lmt_web_page";
inline constexpr const char* kMail1 = "lmt_mail_1";
inline constexpr const char* kMail2 = "lmt_mail_2";
inline constexpr const char* kDefaultWebPage = "https://example.org/lumatone/";
inline constexpr const char* kDefaultMail1 = "lumatone@example.org";
inline constexpr const char* kDefaultMail2 = "lumatone95@example.org";

} // namespace palette::keys
