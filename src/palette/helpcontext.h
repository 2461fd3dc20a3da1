// SPDX-License-Identifier: GPL-3.0-or-later
// Context help: each window and some controls carry a help context number, and F1 opens the
// HTML help at the anchor of the nearest context ("#ctx270").
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QEvent;
class QWidget;

namespace palette {

// The contexts the help document has anchors for.
namespace help {
inline constexpr int kMainWindow = 10;
inline constexpr int kAbout = 230;
inline constexpr int kSetup = 240;
inline constexpr int kGameSelection = 270;
inline constexpr int kGamma = 280;
inline constexpr int kIntensity = 290;
inline constexpr int kSaturation = 300;
inline constexpr int kFullbrights = 310;
inline constexpr int kSettings = 320;
inline constexpr int kDefaultQuestion = 330;
inline constexpr int kModulate = 350;
inline constexpr int kShowResults = 360;
inline constexpr int kRefGl = 370;
} // namespace help

// Where an installation puts the help, relative to the program's folder ("../share/lumatone95").
extern const char* const kHelpFolderFromProgram;
inline constexpr const char* kHelpFileName = "lmtwin.html";
// The help document of the program in programFolder: beside it (the build tree) when it is
// there, else where the installation puts it (also when it is missing there, so that a failure
// to open it names the place it was expected).
QString FindHelpFile(const QString& programFolder);

void SetHelpContext(QWidget* widget, int context);
// The context of the widget or of its nearest parent that has one; 0 for none.
int HelpContextOf(const QWidget* widget);
// The help document, at the context's anchor unless context is 0.
QUrl HelpUrl(const QString& helpFile, int context);
// F1 in the window opens the context of the focused control (or the window's own).
void InstallHelpKey(QWidget* window, std::function<void(int)> openContext);
// The caption's help button: a click on a control in "What's this?" mode reaches the window as
// a help event, which opens that control's context. True when the event was one of these.
bool HandleWhatsThis(QWidget* window, QEvent* event, const std::function<void(int)>& openContext);

} // namespace palette
