// Runs a command and writes its peak resident memory, in KiB, to a file once it has ended:
//
//   peak_memory FILE COMMAND [ARG...]
//
// The peak is the largest of the command's own and of each child that it waited for, as the kernel
// counts them for wait4(). A SIGTERM is passed on to the command. Ends with the command's status,
// 128 + N for a command ended by signal N.
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

volatile pid_t command = 0;

void pass_on(int signal)
{
    kill(command, signal);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: peak_memory FILE COMMAND [ARG...]\n");
        return 2;
    }
    command = fork();
    if (command < 0) {
        std::perror("peak_memory: fork");
        return 1;
    }
    if (command == 0) {
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    std::signal(SIGTERM, pass_on);
    int status = 0;
    rusage usage{};
    while (wait4(command, &status, 0, &usage) < 0)
        if (errno != EINTR) {
            std::perror("peak_memory: wait4");
            return 1;
        }
    FILE *peak = std::fopen(argv[1], "w");
    if (!peak || std::fprintf(peak, "%ld\n", usage.ru_maxrss) < 0 || std::fclose(peak) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
