#include "signals.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>

#include <unistd.h>

namespace {

void end_now(int)
{
    _exit(0);
}

} // namespace

void end_on_termination_signals()
{
    // open() takes the lowest free number: each closed one in turn, the lower ones being open.
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor)
        if (fcntl(descriptor, F_GETFD) < 0 && errno == EBADF)
            open("/dev/null", O_RDWR);
    signal(SIGPIPE, SIG_IGN);

    struct sigaction action = {};
    action.sa_handler = end_now;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    struct sigaction inherited = {};
    sigaction(SIGINT, nullptr, &inherited);
    if (inherited.sa_handler != SIG_IGN)
        sigaction(SIGINT, &action, nullptr);
    // A blocked signal would wait for ever, and the mask is inherited by every thread.
    sigset_t handled;
    sigemptyset(&handled);
    sigaddset(&handled, SIGTERM);
    sigaddset(&handled, SIGINT);
    pthread_sigmask(SIG_UNBLOCK, &handled, nullptr);
}

#else

void end_on_termination_signals() {}

#endif
