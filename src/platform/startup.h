// SPDX-License-Identifier: GPL-3.0-or-later
// What a desktop program does with its command line before its window, or a display, exists:
// --help and --version, unknown options, and a plain sentence where there is no display.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

struct ProgramUsage {
    const char* program;     // the installed name, as in "reelwick --help"
    const char* description; // one or two sentences under the usage line
    const char* files;       // the files' name in the usage line ("DEMO"), or empty for none
    const char* filesHelp;   // what the files are
    int maxFiles;            // how many files it takes at most
};

struct StartDecision {
    std::optional<int> exitStatus; // set: end now with it; unset: start the window
    QStringList files;             // the files named, as given
};

// Parses the arguments with Qt's parser. --help and --version print to standard output and
// decide exit status 0; an unknown option or too many files print a message to standard
// error and decide 2. Qt's own options (-platform, -style, -display ...) are accepted and left
// for the application object, which takes them out of argv itself.
StartDecision ParseStart(int argc, char** argv, const ProgramUsage& usage);

// Whether Qt can reach a display: a variable naming one or a platform, or a -platform option.
// Without one, Qt aborts with a core dump when the application object is made.
bool HasDisplay(int argc, char** argv);

// The sentence printed to standard error instead of that abort; the program then exits 1.
void ReportNoDisplay(const char* title, const char* synopsis);

} // namespace platform
