// SPDX-License-Identifier: GPL-3.0-or-later
// The stop requests of Windows; see stopsignal.h. The console's control events arrive on a
// thread of their own, the session's end as window messages on the main thread; both set the
// flag an operation under way looks at, and wake the event loop through an event object.
#include "editor/stopsignal.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWinEventNotifier>

#include <atomic>
#include <csignal>
#include <utility>

#include <windows.h>

namespace editor {

namespace {
std::atomic<int> stopSignal = 0;
HANDLE wakeEvent = nullptr;
std::function<void()> sessionEnd;

void RequestStop(int sig) {
    stopSignal = sig;
    SetEvent(wakeEvent);
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
        RequestStop(SIGINT);
        return TRUE;
    case CTRL_BREAK_EVENT:
        RequestStop(SIGBREAK);
        return TRUE;
    default:
        // The console is closing, or the session ending: the system ends the process as soon
        // as this returns, so it waits (within the system's own time limit) for the program to
        // end by itself, which ends this thread too.
        RequestStop(SIGTERM);
        Sleep(INFINITE);
        return TRUE;
    }
}

// The session's end: asked first (WM_QUERYENDSESSION), which stops what is under way and ends
// the program as a signal does; then told (WM_ENDSESSION), after which the system may end the
// process at any moment, so what must not be left behind goes right then. Qt's own answer to the
// question (yes, unless a handler of commitDataRequest cancels) stands; its handling of the end,
// which closes the windows as the user would (with their questions), is not wanted here.
class SessionEndFilter final : public QAbstractNativeEventFilter {
  public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override {
        if (type != "windows_generic_MSG") return false;
        const MSG& msg = *static_cast<const MSG*>(message);
        if (msg.message == WM_QUERYENDSESSION) {
            RequestStop(SIGTERM);
            return false;
        }
        if (msg.message == WM_ENDSESSION && msg.wParam) {
            RequestStop(SIGTERM);
            if (sessionEnd) std::exchange(sessionEnd, nullptr)();
            *result = 0;
            return true;
        }
        return false;
    }
};
} // namespace

void InstallStopHandlers(QObject* context, std::function<void(int)> onSignal,
                         std::function<void()> onSessionEnd) {
    if (!wakeEvent) wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!wakeEvent) return;
    auto* notifier = new QWinEventNotifier(wakeEvent, context);
    QObject::connect(notifier, &QWinEventNotifier::activated, context,
                     [onSignal = std::move(onSignal)] {
                         if (const int sig = stopSignal) onSignal(sig);
                     });
    sessionEnd = std::move(onSessionEnd);
    static SessionEndFilter filter;
    QCoreApplication::instance()->installNativeEventFilter(&filter);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

int StopSignal() {
    return stopSignal;
}

void ClearStopRequest() {
    stopSignal = 0;
}

} // namespace editor
