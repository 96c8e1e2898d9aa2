#include "termination.h"

#include <QCoreApplication>

#ifdef Q_OS_UNIX

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>

#include <sys/time.h>
#include <unistd.h>

namespace {

// The handler may do no more than set a flag and write a byte: the flag answers
// termination_requested() at any moment, the byte wakes the event loop once it runs. Writes never
// block, so a burst of signals that fills the pipe cannot hang the handler; errno is kept for the
// code the signal interrupted.
volatile std::sig_atomic_t requested = 0;
int signal_pipe[2] = {-1, -1};

// The main thread's processor time, as clock_gettime() reads it, which a handler may call.
clockid_t main_clock = CLOCK_MONOTONIC;
bool main_clock_known = false;
std::atomic<std::int64_t> main_time_then{0};

std::int64_t main_time()
{
    timespec now{};
    clock_gettime(main_clock, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Asks for SIGALRM in milliseconds from now, and notes the main thread's time. setitimer() is a
// plain system call: safe in a handler.
void look_again_in(int milliseconds)
{
    if (main_clock_known)
        main_time_then = main_time();
    const itimerval when{{0, 0}, {0, milliseconds * 1000}};
    setitimer(ITIMER_REAL, &when, nullptr);
}

void on_signal(int)
{
    const int saved_errno = errno;
    if (requested == 0)
        look_again_in(500);
    requested = 1;
    const char byte = 0;
    [[maybe_unused]] const auto written = write(signal_pipe[1], &byte, 1);
    errno = saved_errno;
}

// The event loop answers a signal at once. A main thread that has hardly run since (40 ms of its
// own time, or less) waits for what will never come, such as a thread that the toolkit could not
// start for want of processes or memory: the program ends there, with status 0. One that is still
// at work, on a slow machine or emulator, is given its time.
void on_alarm(int)
{
    if (!main_clock_known || main_time() - main_time_then < 40'000'000)
        _exit(0);
    look_again_in(400);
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
    main_clock_known = pthread_getcpuclockid(pthread_self(), &main_clock) == 0;
    // Without a pipe the flag alone still records the signal before the loop runs.
    [[maybe_unused]] const int piped = pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK);

    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    struct sigaction inherited = {};
    sigaction(SIGINT, nullptr, &inherited);
    if (inherited.sa_handler != SIG_IGN)
        sigaction(SIGINT, &action, nullptr);
    action.sa_handler = on_alarm;
    sigaction(SIGALRM, &action, nullptr);
    // A launcher may have left them blocked, and a blocked signal would wait for ever.
    sigset_t handled;
    sigemptyset(&handled);
    sigaddset(&handled, SIGTERM);
    sigaddset(&handled, SIGINT);
    pthread_sigmask(SIG_UNBLOCK, &handled, nullptr);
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
