#include "picture_reader.h"

#include "termination.h"

#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>

#include <cstring>
#include <new>

namespace {

QSize fitted(QSize size, qreal ratio)
{
    return (QSizeF(size.scaled(800, 600, Qt::KeepAspectRatio).expandedTo({1, 1})) * ratio).toSize();
}

// The reader's own work. The toolkit's allocation limit refuses at once what the address space
// limit would stop later.
QImage decode(const QString &path, qreal ratio)
{
    QImageReader::setAllocationLimit(256);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size(); // invalid where the format cannot tell before decoding
    if (stored.isValid()) {
        if (qint64(stored.width()) * stored.height() > qint64(8000) * 8000)
            return {};
        const bool turned =
            reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize shown = fitted(turned ? stored.transposed() : stored, ratio);
        const QSize decoded = turned ? shown.transposed() : shown;
        if (decoded != stored)
            reader.setScaledSize(decoded);
    }
    QImage image = reader.read();
    // A format that could not tell its size before decoding is fitted now.
    if (!image.isNull() && image.size() != fitted(image.size(), ratio))
        image = image.scaled(fitted(image.size(), ratio), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    return image;
}

} // namespace

#ifdef Q_OS_LINUX

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <poll.h>
#include <spawn.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using std::chrono::steady_clock;

// A reader runs under this name, with the picture's path and the ratio as its two arguments.
constexpr char reader_name[] = "vespergild-picture-reader";

// What a reader writes on its standard output: width, height and format, then the rows.
struct Header
{
    qint32 width;
    qint32 height;
    qint32 format;
};

// The reader's address space may grow by 256 MiB once started: what is resident can be no more,
// whatever the decoder does. Its threads share the one heap, since each of their own would
// reserve 64 MiB of that space unused.
//
// The toolkit converts and scales large pictures on a pool of threads, and the reading thread waits
// for them. Started under the limit, when a picture has taken most of it, they find no room for
// their stacks, and that wait never ends; so they are started before it, by one conversion large
// enough to be shared among them all. AddressSanitizer reserves address space as it goes, far
// beyond what it uses, so its builds go without the limit.
void limit_memory()
{
    mallopt(M_ARENA_MAX, 1);
    QImage threads(1024, 1024, QImage::Format_ARGB32);
    threads.fill(Qt::black);
    threads = threads.convertToFormat(QImage::Format_RGB888);
#ifndef __SANITIZE_ADDRESS__
    std::ifstream statm("/proc/self/statm"); // first the size of the address space, in pages
    rlim_t pages = 0;
    if (statm >> pages) {
        const rlim_t limit = pages * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
        const rlimit bound{limit, limit};
        setrlimit(RLIMIT_AS, &bound);
    }
#endif
}

bool write_all(const void *data, size_t size)
{
    const auto *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t written = write(STDOUT_FILENO, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

// The reader's process id, or -1 where none can be started.
pid_t start_reader(const QString &path, qreal ratio, int out)
{
    QByteArray file = QFile::encodeName(path);
    QByteArray scale = QByteArray::number(ratio, 'g', 17);
    char name[sizeof reader_name];
    std::memcpy(name, reader_name, sizeof name);
    char *const argv[] = {name, file.data(), scale.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t reader = 0;
    // The running program's own file, even where an upgrade has replaced it since it started.
    const int error = posix_spawn(&reader, "/proc/self/exe", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? reader : -1;
}

// The picture that comes through from, unless the deadline passes, a SIGTERM or SIGINT comes, or
// what comes is not a whole picture of a sensible size.
QImage receive(int from, steady_clock::time_point deadline)
{
    Header header{};
    QImage image;
    char *into = reinterpret_cast<char *>(&header);
    qsizetype missing = sizeof header;
    while (missing > 0) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0 || termination_requested())
            return {};
        pollfd watched[] = {{from, POLLIN, 0}, {termination_descriptor(), POLLIN, 0}};
        if (poll(watched, 2, int(left)) < 0 && errno != EINTR)
            return {};
        if (watched[1].revents != 0)
            return {};
        if (watched[0].revents == 0)
            continue;
        const ssize_t got = read(from, into, size_t(missing));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {};
        into += got;
        missing -= got;
        if (missing == 0 && image.isNull()) {
            const auto format = QImage::Format(header.format);
            if (header.width < 1 || header.width > 8000 || header.height < 1 ||
                header.height > 8000 ||
                (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied))
                return {};
            image = QImage(header.width, header.height, format);
            if (image.isNull())
                return {};
            // Rows of 32-bit pixels have no padding.
            into = reinterpret_cast<char *>(image.bits());
            missing = image.sizeInBytes();
        }
    }
    return image;
}

} // namespace

QImage read_picture(const QString &path, qreal ratio, std::chrono::milliseconds time)
{
    const steady_clock::time_point deadline = steady_clock::now() + time;
    int out[2];
    if (pipe(out) != 0)
        return decode(path, ratio);
    for (const int end : out)
        fcntl(end, F_SETFD, FD_CLOEXEC);
    const pid_t reader = start_reader(path, ratio, out[1]);
    close(out[1]);
    if (reader < 0) {
        close(out[0]);
        return decode(path, ratio);
    }
    QImage image = receive(out[0], deadline);
    close(out[0]);
    // Done, or given up on: a reader that still reads or waits is ended here.
    kill(reader, SIGKILL);
    int status = 0;
    while (waitpid(reader, &status, 0) < 0 && errno == EINTR) {
    }
    // The program's file could not be run after all. An emulator that turns the spawn into a fork
    // reports that only through this status, as a shell would: 127.
    if (image.isNull() && WIFEXITED(status) && WEXITSTATUS(status) == 127 &&
        !termination_requested())
        return decode(path, ratio);
    return image;
}

bool is_picture_reader(int argc, char **argv)
{
    return argc == 3 && std::strcmp(argv[0], reader_name) == 0;
}

int run_picture_reader(char **argv)
{
    limit_memory();
    try {
        QImage image = decode(QFile::decodeName(argv[1]), QByteArray(argv[2]).toDouble());
        if (image.isNull())
            return 1;
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                : QImage::Format_RGB32);
        const Header header{image.width(), image.height(), image.format()};
        return write_all(&header, sizeof header) &&
                       write_all(image.constBits(), size_t(image.sizeInBytes()))
                   ? 0
                   : 1;
    } catch (const std::bad_alloc &) {
        return 1;
    }
}

#else

// Elsewhere the picture is read in the program itself, bounded by the toolkit's allocation limit
// alone.
QImage read_picture(const QString &path, qreal ratio, std::chrono::milliseconds)
{
    return decode(path, ratio);
}

bool is_picture_reader(int, char **)
{
    return false;
}

int run_picture_reader(char **)
{
    return 1;
}

#endif
