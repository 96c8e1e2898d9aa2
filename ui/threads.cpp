/*
 * Tries thread creation for real: two threads block on a pipe, are released and joined, and the
 * first creation error decides the answer and the message.
 */
#include "threads.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <pthread.h>

#include <sys/resource.h>
#include <unistd.h>

bool toolkit_threads_can_start()
{
    // All at once, as the toolkit has them: each waits until the pipe is closed, once all are
    // started or one could not be.
    int pipe_ends[2];
    // Without a pipe nothing can be tried, so start-up goes on.
    if (pipe2(pipe_ends, O_CLOEXEC) != 0)
        return true;
    pthread_t threads[2];
    int started = 0;
    int error = 0;
    for (pthread_t &thread : threads) {
        error = pthread_create(
            &thread, nullptr,
            [](void *end) -> void * {
                char byte = 0;
                // Nothing is ever written: read gives 0 once the write end closes, and only an
                // interrupted read is repeated.
                while (read(*static_cast<int *>(end), &byte, 1) < 0 && errno == EINTR) {
                }
                return nullptr;
            },
            &pipe_ends[0]);
        if (error != 0)
            break;
        ++started;
    }
    // Must come before the joins, which would otherwise wait for ever.
    close(pipe_ends[1]);
    // If the second creation fails, started is 1 and only threads[0] is joined.
    for (int i = 0; i < started; ++i)
        pthread_join(threads[i], nullptr);
    close(pipe_ends[0]);
    if (error == 0)
        return true;
    std::cerr << program_invocation_short_name << ": cannot start its threads ("
              << std::strerror(error) << ")";
    rlimit processes{};
    // EAGAIN alone names no limit, so a finite one must be set.
    if (error == EAGAIN && getrlimit(RLIMIT_NPROC, &processes) == 0 &&
        processes.rlim_cur != RLIM_INFINITY)
        std::cerr << ": the limit of " << processes.rlim_cur
                  << " processes and threads for this user (ulimit -u) is reached; raise it, or "
                     "end some of the user's other programs";
    std::cerr << std::endl;
    return false;
}

#else

bool toolkit_threads_can_start()
{
    return true;
}

#endif
