// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGINT and SIGHUP end Reelwick cleanly: a long operation under way stops at its next
// progress update (through the progress window), removes its temporary file and leaves its
// targets as they were; then the program ends as if its window had been closed. On Windows the
// console's control events (Ctrl+C as SIGINT, Ctrl+Break as SIGBREAK, the console closing as
// SIGTERM) and the end of the session (as SIGTERM) do the same.
#pragma once

#include <functional>

class QObject;

namespace editor {

// Installs the handlers. onSignal runs from the event loop with the signal's number, once the
// operation that was running (if any) has stopped. onSessionEnd runs, once, when Windows says
// the session is ending, after which it may end the process at any moment without the event
// loop running again: it does at once what must not be left behind.
void InstallStopHandlers(QObject* context, std::function<void(int)> onSignal,
                         std::function<void()> onSessionEnd = {});

// The signal that asked for a stop, or 0.
int StopSignal();

// Forgets a stop request that was handled without ending the program.
void ClearStopRequest();

} // namespace editor
