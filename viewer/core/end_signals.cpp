#include "core/end_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

#include "core/exit.h"

namespace {
int g_signalPipe[2] = {-1, -1};

// Nothing but a write: the rest waits for the event loop. The pipe never blocks; a signal that finds
// it full is one more of those already waiting.
void onEndSignal(int signal) {
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    const ssize_t n = ::write(g_signalPipe[1], &number, 1);
    (void)n;
    errno = saved;
}

void endOnWaitingSignal() {
    unsigned char number = 0;
    if (::read(g_signalPipe[0], &number, 1) == 1) EndOnSignal(number);
}
}  // namespace

void IgnoreFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

void CatchEndSignals() {
    if (g_signalPipe[0] >= 0 || ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { endOnWaitingSignal(); });
    struct sigaction catchIt {};
    catchIt.sa_handler = onEndSignal;
    sigemptyset(&catchIt.sa_mask);
    catchIt.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &catchIt, nullptr);
}
