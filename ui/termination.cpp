#include "termination.h"

#include <QCoreApplication>

#ifdef Q_OS_UNIX

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>

#include <unistd.h>

namespace {

// The handlers may do no more than set flags, read the clocks, arm a timer and write: the flag
// answers termination_requested() at any moment, the byte wakes the event loop once it runs.
// Writes never block, so a burst of signals that fills the pipe cannot hang a handler; errno is
// kept for the code a signal interrupted.
volatile std::sig_atomic_t requested = 0;
volatile std::sig_atomic_t first_signal = 0;
int signal_pipe[2] = {-1, -1};

#ifdef Q_OS_LINUX

// Appends text to the line being built in a handler, which may call no library function that
// formats.
void append(char *line, std::size_t size, std::size_t &length, const char *text)
{
    while (*text != '\0' && length + 1 < size)
        line[length++] = *text++;
    line[length] = '\0';
}

// The end-of-run watch: once a SIGTERM or SIGINT has come, a timer of the program's own looks at
// the main thread every half second. A main thread that has neither run nor waited for a processor
// in that time (10 ms of the two together, or less) waits for what will never come, such as a
// window system that no longer answers; one that has run for 3 s of its own time since the signal
// does not end by itself. Either way the program says so on standard error and ends, with status
// 0, as the signal asked. A main thread that runs, or waits its turn on a busy machine, is given
// its time. The timer's signal is a real-time one that the program unblocks itself, and tells its
// own expiry from a signal sent by anyone else, which keeps its default meaning: SIGALRM is left
// alone. The watch ends where the program ends, before what runs after it at exit (the sanitizers'
// leak check).
int watch_signal = 0;
timer_t watch_timer{};
volatile std::sig_atomic_t watching = 0;
// The main thread's run-queue statistics (/proc/self/task/TID/schedstat: its processor time and
// its wait for a processor, in ns), or where that cannot be had, its processor time alone.
int main_schedstat = -1;
clockid_t main_clock = CLOCK_MONOTONIC;
bool main_clock_known = false;
std::int64_t main_worked_then = 0; // processor time and wait, at the last look
std::int64_t main_ran_then = 0;    // processor time, at the signal

struct Work
{
    std::int64_t ran = 0;    // ns of processor time
    std::int64_t waited = 0; // ns of waiting for a processor
};

Work main_work()
{
    Work work;
    char text[96];
    ssize_t got = -1;
    if (main_schedstat >= 0 && lseek(main_schedstat, 0, SEEK_SET) == 0)
        got = read(main_schedstat, text, sizeof text - 1);
    if (got > 0) {
        std::int64_t *fields[] = {&work.ran, &work.waited};
        ssize_t at = 0;
        for (std::int64_t *field : fields) {
            while (at < got && (text[at] < '0' || text[at] > '9'))
                ++at;
            while (at < got && text[at] >= '0' && text[at] <= '9')
                *field = *field * 10 + (text[at++] - '0');
        }
        return work;
    }
    timespec now{};
    if (main_clock_known && clock_gettime(main_clock, &now) == 0)
        work.ran = std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    return work;
}

void look_again_in_half_a_second()
{
    const itimerspec when{{0, 0}, {0, 500'000'000}};
    timer_settime(watch_timer, 0, &when, nullptr);
}

void start_watch()
{
    if (!watching)
        return;
    const Work work = main_work();
    main_ran_then = work.ran;
    main_worked_then = work.ran + work.waited;
    look_again_in_half_a_second();
}

// Says why the program is ended now, in one line on standard error, and ends it.
[[noreturn]] void end_now(const char *why)
{
    char line[256];
    std::size_t length = 0;
    append(line, sizeof line, length, program_invocation_short_name);
    append(line, sizeof line, length, ": did not end after ");
    append(line, sizeof line, length, first_signal == SIGINT ? "SIGINT" : "SIGTERM");
    append(line, sizeof line, length, ": ");
    append(line, sizeof line, length, why);
    append(line, sizeof line, length, "; ending it now\n");
    [[maybe_unused]] const auto written = write(STDERR_FILENO, line, length);
    _exit(0);
}

void on_watch(int signal_number, siginfo_t *info, void *)
{
    const int saved_errno = errno;
    if (info->si_code != SI_TIMER) {
        // Sent by someone else: what it means for any program.
        struct sigaction original = {};
        original.sa_handler = SIG_DFL;
        sigaction(signal_number, &original, nullptr);
        raise(signal_number);
        errno = saved_errno;
        return;
    }
    if (!watching || !requested) {
        errno = saved_errno;
        return;
    }
    const Work work = main_work();
    if (work.ran + work.waited - main_worked_then < 10'000'000)
        end_now("its main thread has stopped, waiting for what does not come");
    if (work.ran - main_ran_then >= 3'000'000'000)
        end_now("its main thread is still at work after 3 s of processor time");
    main_worked_then = work.ran + work.waited;
    look_again_in_half_a_second();
    errno = saved_errno;
}

// Sets up the watch's timer, its signal and its view of the main thread, which calls this.
void prepare_watch(const sigset_t &handled)
{
    main_clock_known = pthread_getcpuclockid(pthread_self(), &main_clock) == 0;
    char path[64] = "/proc/self/task/";
    std::size_t length = sizeof "/proc/self/task/" - 1;
    char digits[24];
    int count = 0;
    for (long tid = gettid(); tid > 0; tid /= 10)
        digits[count++] = char('0' + tid % 10);
    while (count > 0)
        path[length++] = digits[--count];
    path[length] = '\0';
    append(path, sizeof path, length, "/schedstat");
    main_schedstat = open(path, O_RDONLY | O_CLOEXEC);

    watch_signal = SIGRTMIN;
    struct sigaction action = {};
    action.sa_sigaction = on_watch;
    action.sa_mask = handled;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigaction(watch_signal, &action, nullptr);
    sigevent event = {};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = watch_signal;
    watching = timer_create(CLOCK_MONOTONIC, &event, &watch_timer) == 0;
    std::atexit([] { watching = 0; });
}

#else

void start_watch() {}
void prepare_watch(const sigset_t &) {}

#endif

void on_signal(int signal_number)
{
    const int saved_errno = errno;
    if (requested == 0) {
        first_signal = signal_number;
        requested = 1;
        start_watch();
    }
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
    [[maybe_unused]] const int piped = pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK);

    sigset_t handled;
    sigemptyset(&handled);
    sigaddset(&handled, SIGTERM);
    sigaddset(&handled, SIGINT);
#ifdef Q_OS_LINUX
    sigaddset(&handled, SIGRTMIN);
#endif
    prepare_watch(handled);
    struct sigaction action = {};
    action.sa_handler = on_signal;
    action.sa_mask = handled;
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    struct sigaction inherited = {};
    sigaction(SIGINT, nullptr, &inherited);
    if (inherited.sa_handler != SIG_IGN)
        sigaction(SIGINT, &action, nullptr);
    // A launcher may have left them blocked, and a blocked signal would wait for ever.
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
