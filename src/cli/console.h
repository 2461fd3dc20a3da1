// SPDX-License-Identifier: GPL-3.0-or-later
// reelwick-cli's side of the system: its arguments, its standard streams, the terminal and the
// requests to stop (signals on POSIX systems, the console's Ctrl-C and close on Windows).
#pragma once

#include <string>
#include <vector>

namespace cli {

// The command line's arguments after the program's name, in UTF-8 (on Windows taken from the
// wide command line, so that any file name can be given).
std::vector<std::string> Arguments(int argc, char** argv);

// Standard output and error carry the bytes written, unchanged (no newlines made CR LF), and a
// console shows UTF-8 text as such.
void SetUpStreams();

// True when standard error is a terminal that understands the progress bar's control codes.
bool StderrIsTerminal();

// SIGINT (Ctrl-C), SIGTERM and SIGHUP (on Windows: Ctrl-C, Ctrl-Break, the console closed, the
// user logging off) ask the running operation to stop: it ends at its next progress update by
// demo::Interrupted, its temporary files removed and its targets as they were, and the program
// exits with 128 + the signal's number (130 for Ctrl-C, 143 for a close). A second request ends
// the program at once; the live work folder (see SetLiveFolder) is still removed.
void InstallStopHandlers();
// The signal that asked for a stop, or 0.
int StopSignal();

// The work folder and its work file that a stop at once removes; empty strings: none.
void SetLiveFolder(const std::string& folder, const std::string& workFile);

} // namespace cli
