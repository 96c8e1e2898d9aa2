#include "termination.h"

#include <QCoreApplication>

#ifdef Q_OS_UNIX

#include <QSocketNotifier>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// A connected pair of sockets: the signal handler writes a byte into the first, the event loop
// reads it from the second. A handler may do no more than write.
int signal_sockets[2] = {-1, -1};

void on_signal(int)
{
    const char byte = 0;
    [[maybe_unused]] const auto written = write(signal_sockets[0], &byte, 1);
}

} // namespace

void quit_on_termination(QCoreApplication &app)
{
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_sockets) != 0)
        return; // the default action, ending at once, stays
    auto *notifier = new QSocketNotifier(signal_sockets[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte;
        [[maybe_unused]] const auto read_ = read(signal_sockets[1], &byte, 1);
        QCoreApplication::quit();
    });

    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

#else

// Elsewhere the system ends the program its own way.
void quit_on_termination(QCoreApplication &) {}

#endif
