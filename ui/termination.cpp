#include "termination.h"

#include <QCoreApplication>

#ifdef Q_OS_UNIX

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>

#include <unistd.h>

namespace {

// The handler may do no more than set a flag and write a byte: the flag answers
// termination_requested() at any moment, the byte wakes the event loop once it runs. Writes never
// block, so a burst of signals that fills the pipe cannot hang the handler; errno is kept for the
// code the signal interrupted.
volatile std::sig_atomic_t requested = 0;
int signal_pipe[2] = {-1, -1};

void on_signal(int)
{
    const int saved_errno = errno;
    requested = 1;
    const char byte = 0;
    [[maybe_unused]] const auto written = write(signal_pipe[1], &byte, 1);
    errno = saved_errno;
}

// Each closed one gets /dev/null: open() takes the lowest free number, which is that one, as the
// lower ones are open by then.
void open_standard_descriptors()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor)
        if (fcntl(descriptor, F_GETFD) < 0 && errno == EBADF)
            open("/dev/null", O_RDWR);
}

} // namespace

void catch_termination_signals()
{
    if (signal_pipe[0] >= 0)
        return;
    open_standard_descriptors();
    signal(SIGPIPE, SIG_IGN);
    // Without a pipe the flag alone still records the signal before the loop runs.
    if (pipe(signal_pipe) == 0) {
        for (const int end : signal_pipe) {
            fcntl(end, F_SETFD, FD_CLOEXEC);
            fcntl(end, F_SETFL, O_NONBLOCK);
        }
    }

    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    struct sigaction inherited = {};
    sigaction(SIGINT, nullptr, &inherited);
    if (inherited.sa_handler != SIG_IGN)
        sigaction(SIGINT, &action, nullptr);
}

bool termination_requested()
{
    return requested != 0;
}

int termination_descriptor()
{
    return signal_pipe[0];
}

void quit_on_termination(QCoreApplication &app)
{
    catch_termination_signals();
    if (signal_pipe[0] < 0)
        return;
    auto *notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char bytes[64];
        while (read(signal_pipe[0], bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::quit();
    });
}

#else

void catch_termination_signals() {}

bool termination_requested()
{
    return false;
}

int termination_descriptor()
{
    return -1;
}

void quit_on_termination(QCoreApplication &) {}

#endif
