// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGINT and SIGHUP end Reelwick cleanly: a long operation under way stops at its next
// progress update (through the progress window), removes its temporary file and leaves its
// targets as they were; then the program ends as if its window had been closed.
#pragma once

#include <functional>

class QObject;

namespace editor {

// Installs the handlers. onSignal runs from the event loop with the signal's number, once the
// operation that was running (if any) has stopped.
void InstallStopHandlers(QObject* context, std::function<void(int)> onSignal);

// The signal that asked for a stop, or 0.
int StopSignal();

// Forgets a stop request that was handled without ending the program.
void ClearStopRequest();

} // namespace editor
