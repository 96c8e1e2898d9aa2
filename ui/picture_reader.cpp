#include "picture_reader.h"

#include "termination.h"

#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>

#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>

#include <unistd.h>
#endif

namespace {

QSize fitted(QSize size, qreal ratio)
{
    return (QSizeF(size.scaled(800, 600, Qt::KeepAspectRatio).expandedTo({1, 1})) * ratio).toSize();
}

// The picture that reader reads, fitted. An allocation limit of 256 MiB (the toolkit's own is 128)
// refuses at once what the address space limit would stop later.
QImage decode(QImageReader &reader, qreal ratio)
{
    QImageReader::setAllocationLimit(256);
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

// Opens file at path: by its name's very bytes where the system names files so, which need not be
// text in any encoding.
bool open_file(QFile &file, const std::filesystem::path &path)
{
#ifdef Q_OS_UNIX
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    if (file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    close(descriptor);
    return false;
#else
    file.setFileName(QString::fromStdU16String(path.u16string()));
    return file.open(QIODevice::ReadOnly);
#endif
}

QImage decode(const std::filesystem::path &path, qreal ratio)
{
    QFile file;
    if (!open_file(file, path))
        return {};
    QImageReader reader(&file);
    return decode(reader, ratio);
}

} // namespace

#ifdef Q_OS_LINUX

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using std::chrono::steady_clock;

// A reader runs under this name, with the picture's path, the ratio, its budget in seconds of
// processor time and its program's process id as its four arguments. ps and top show it by its
// short name.
constexpr char reader_name[] = "vespergild-picture-reader";
constexpr char reader_short_name[] = "vespergild-read";

// What a reader writes on its standard output: width, height and format, then the rows.
struct Header
{
    qint32 width;
    qint32 height;
    qint32 format;
};

// The reader ends with its program, whatever ends that: at once by the kernel's hand, or now if
// the program is gone already. It leaves no core file, and its budget is in processor time, so
// that it reads as far on a busy machine as on an idle one: the kernel ends it there.
bool bind_to_program(pid_t program, rlim_t seconds)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != program)
        return false;
    prctl(PR_SET_NAME, reader_short_name);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    const rlimit processor{seconds, seconds + 1};
    setrlimit(RLIMIT_CPU, &processor);
    return true;
}

// Whether as many threads as the toolkit's pool starts can run at once. The toolkit converts and
// scales large pictures on that pool, and the reading thread waits for them: where a process limit
// leaves no room for them, that wait never ends. Decoding on a thread of the global pool spares
// them on Qt 6.4 but not on Qt 6.8, which spreads the work over a pool of its own all the same
// (measured on Debian 12 and 13, December 2026), so the reader asks and waits for them itself.
bool threads_can_start()
{
    std::vector<std::thread> started;
    try {
        while (int(started.size()) < QThread::idealThreadCount())
            started.emplace_back([] {});
    } catch (const std::system_error &) {
    }
    const bool all = int(started.size()) == QThread::idealThreadCount();
    for (std::thread &thread : started)
        thread.join();
    return all;
}

// The reader's address space may grow by 256 MiB once started: what is resident can be no more,
// whatever the decoder does. Its threads share the one heap, since each of their own would
// reserve 64 MiB of that space unused.
//
// Started under the limit, when a picture has taken most of it, the pool's threads find no room
// for their stacks, and the wait for them never ends; so they are started before it, by one
// conversion large enough to be shared among them all. AddressSanitizer reserves address space as
// it goes, far beyond what it uses, so its builds go without the limit.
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

// The reader's process id, or -1 where none can be started. It gets standard input, output and
// error alone, none of the signals blocked, and the handled ones at their defaults.
pid_t start_reader(const std::filesystem::path &path, qreal ratio, rlim_t seconds, int out)
{
    std::string file = path;
    QByteArray scale = QByteArray::number(ratio, 'g', 17);
    QByteArray budget = QByteArray::number(qulonglong(seconds));
    QByteArray program = QByteArray::number(getpid());
    char name[sizeof reader_name];
    std::memcpy(name, reader_name, sizeof name);
    char *const argv[] = {name, file.data(), scale.data(), budget.data(), program.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t reader = 0;
    // The running program's own file, even where an upgrade has replaced it since it started.
    const int error = posix_spawn(&reader, "/proc/self/exe", &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? reader : -1;
}

// Whether reader has worked since last asked: one of its threads runs or waits for a processor
// now, or its processor time, counted in clock ticks into ticks, has grown. A reader that waits
// for a file, a device or a signal, or has been stopped, is not at work; nor is one whose process
// cannot be looked at.
bool at_work(pid_t reader, unsigned long long &ticks)
{
    const std::string process = "/proc/" + std::to_string(reader);
    // After the name, which may hold anything but ends at the last parenthesis: the state, ten
    // fields, then the user and system time.
    const auto fields = [](const std::string &file) {
        std::ifstream stat(file);
        std::string line;
        std::getline(stat, line);
        const std::size_t name_end = line.rfind(')');
        return std::istringstream(name_end == std::string::npos ? "" : line.substr(name_end + 1));
    };
    bool running = false;
    if (DIR *threads = opendir((process + "/task").c_str())) {
        while (const dirent *thread = readdir(threads)) {
            char state = 0;
            if (thread->d_name[0] != '.' &&
                fields(process + "/task/" + thread->d_name + "/stat") >> state)
                running = running || state == 'R';
        }
        closedir(threads);
    }
    std::istringstream process_fields = fields(process + "/stat");
    std::string skipped;
    for (int field = 0; field < 11; ++field)
        process_fields >> skipped;
    unsigned long long user = 0, system = 0;
    const bool counted = bool(process_fields >> user >> system);
    const bool grown = counted && user + system > ticks;
    if (counted)
        ticks = user + system;
    return running || grown;
}

struct Received
{
    QImage image;
    bool ended = false; // the reader closed its end: it has ended, or is ending
};

// The picture that reader sends through from, unless the reader stalls (is not at work for 2 s), a
// SIGTERM or SIGINT comes, or what comes is not a whole picture of at most most's size.
Received receive(int from, pid_t reader, QSize most)
{
    Header header{};
    Received received;
    char *into = reinterpret_cast<char *>(&header);
    qsizetype missing = sizeof header;
    unsigned long long ticks = 0;
    steady_clock::time_point worked = steady_clock::now();
    while (missing > 0) {
        if (termination_requested())
            return {};
        pollfd watched[] = {{from, POLLIN, 0}, {termination_descriptor(), POLLIN, 0}};
        if (poll(watched, 2, 100) < 0 && errno != EINTR)
            return {};
        if (watched[1].revents != 0)
            return {};
        if (watched[0].revents == 0) {
            const steady_clock::time_point now = steady_clock::now();
            if (at_work(reader, ticks))
                worked = now;
            else if (now - worked >= std::chrono::seconds(2))
                return {};
            continue;
        }
        const ssize_t got = read(from, into, size_t(missing));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {QImage(), got == 0};
        into += got;
        missing -= got;
        if (missing == 0 && received.image.isNull()) {
            const auto format = QImage::Format(header.format);
            if (header.width < 1 || header.width > most.width() || header.height < 1 ||
                header.height > most.height() ||
                (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied))
                return {};
            received.image = QImage(header.width, header.height, format);
            if (received.image.isNull())
                return {};
            // Rows of 32-bit pixels have no padding.
            into = reinterpret_cast<char *>(received.image.bits());
            missing = received.image.sizeInBytes();
        }
    }
    return received;
}

// Reaps reader, which has been sent SIGKILL, whenever it ends: the kernel may hold it for as long
// as a file system it reads from does not answer. Without an event loop to do that, it is left to
// the system once the program ends.
void reap_later(pid_t reader)
{
    if (!QCoreApplication::instance())
        return;
    auto *timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, reader] {
        if (waitpid(reader, nullptr, WNOHANG) != 0)
            timer->deleteLater();
    });
    timer->start(1000);
}

// The ended reader's status, where it is gone within a tenth of a second; else it is reaped later.
std::optional<int> status_of(pid_t reader)
{
    for (int tries = 0; tries < 100; ++tries) {
        int status = 0;
        const pid_t done = waitpid(reader, &status, WNOHANG);
        if (done == reader)
            return status;
        if (done < 0 && errno != EINTR)
            return std::nullopt;
        usleep(1000);
    }
    reap_later(reader);
    return std::nullopt;
}

} // namespace

QImage read_picture(const std::filesystem::path &path, qreal ratio, std::chrono::seconds budget)
{
    const auto seconds = rlim_t(std::max<qint64>(1, budget.count()));
    int out[2];
    // Where no pipe or process can be had, the picture is not read: nothing else bounds the read.
    if (pipe2(out, O_CLOEXEC) != 0)
        return {};
    const pid_t reader = start_reader(path, ratio, seconds, out[1]);
    close(out[1]);
    if (reader < 0) {
        close(out[0]);
        return {};
    }
    Received received = receive(out[0], reader, (QSizeF(800, 600) * ratio).toSize());
    close(out[0]);
    // Done, or given up on: a reader that still reads or waits is ended here.
    if (!received.ended)
        kill(reader, SIGKILL);
    const std::optional<int> status = status_of(reader);
    // The program's file could not be run after all. An emulator that turns the spawn into a fork
    // reports that only through this status, as a shell would: 127. The program then reads the
    // picture itself.
    if (received.ended && status && WIFEXITED(*status) && WEXITSTATUS(*status) == 127 &&
        !termination_requested())
        return decode(path, ratio);
    return std::move(received.image);
}

bool is_picture_reader(int argc, char **argv)
{
    return argc == 5 && std::strcmp(argv[0], reader_name) == 0;
}

int run_picture_reader(char **argv)
{
    if (!bind_to_program(pid_t(std::atoll(argv[4])), rlim_t(std::atoll(argv[3]))) ||
        !threads_can_start())
        return 1;
    try {
        // Looking for the picture's decoder loads the image format plugins installed, and with
        // them whatever libraries they need: on a full desktop, tens of megabytes of address
        // space, whatever the picture. They belong to the reader's start, not to its picture.
        QFile file;
        if (!open_file(file, argv[1]))
            return 1;
        QImageReader reader(&file);
        if (!reader.canRead())
            return 1;
        limit_memory();
        QImage image = decode(reader, QByteArray(argv[2]).toDouble());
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

// Elsewhere the picture is read in the program itself, bounded by the allocation limit of 256 MiB
// alone.
QImage read_picture(const std::filesystem::path &path, qreal ratio, std::chrono::seconds)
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
