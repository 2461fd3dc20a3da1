// SPDX-License-Identifier: GPL-3.0-or-later
// The stop signals through a self-pipe; see stopsignal.h.
#include "editor/stopsignal.h"

#include <QSocketNotifier>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace editor {

namespace {
volatile std::sig_atomic_t stopSignal = 0;
int wakeFd[2] = {-1, -1};

extern "C" void RequestStop(int sig) {
    stopSignal = sig;
    // The operation sees the flag at its next update; the event loop, which an operation does
    // not run, learns of it through the pipe.
    const char byte = static_cast<char>(sig);
    const int saved = errno;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd[1], &byte, 1);
    errno = saved;
}
} // namespace

void InstallStopHandlers(QObject* context, std::function<void(int)> onSignal,
                         std::function<void()>) {
    if (wakeFd[0] < 0 && ::pipe2(wakeFd, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(wakeFd[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context,
                     [onSignal = std::move(onSignal)] {
                         char bytes[16];
                         while (::read(wakeFd[0], bytes, sizeof bytes) > 0) {
                         }
                         if (const int sig = stopSignal) onSignal(sig);
                     });
    struct sigaction action {};
    action.sa_handler = RequestStop;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &action, nullptr);
}

int StopSignal() {
    return stopSignal;
}

void ClearStopRequest() {
    stopSignal = 0;
}

} // namespace editor
