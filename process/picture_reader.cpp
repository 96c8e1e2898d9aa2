#include "picture_reader.h"

#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>
#include <QThreadPool>
#include <QTimer>

#include <cstring>
#include <new>
#include <utility>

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

} // namespace

#ifdef Q_OS_LINUX

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <sched.h>
#include <spawn.h>
#include <string>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// A reader runs under this name, with the picture's path, the ratio, its budget in seconds of
// processor time and its program's process id as its four arguments.
constexpr char reader_name[] = "vespergild-picture-reader";

// The reader ends with its program, whatever ends that: at once by the kernel's hand, or now if
// the program is gone already. Its budget is processor time, which the kernel counts and ends it
// at, so that it reads as far on a busy machine as on an idle one.
bool bind_to_program(pid_t program, rlim_t seconds)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != program)
        return false;
    prctl(PR_SET_NAME, "vespergild-read");
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer's bookkeeping, which unwinds the stack at every allocation in the tests,
    // costs the reader many times its own processor time.
    seconds *= 10;
#endif
    const rlimit processor{seconds, seconds + 1};
    setrlimit(RLIMIT_CPU, &processor);
    return true;
}

// The toolkit converts and scales large pictures on pools of threads, which under the address
// space limit could find no room for a stack once a picture has taken most of it, and the toolkit
// would then wait for them for ever. A pool is as large as the processors the process may use when
// it is made: made while the reader may use one, each has a single thread, started by one
// conversion before the limit and kept. The threads started meanwhile are given back every
// processor too.
void start_pool_threads()
{
    cpu_set_t processors;
    const bool narrowed = sched_getaffinity(0, sizeof processors, &processors) == 0;
    if (narrowed) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(std::max(0, sched_getcpu()), &one);
        sched_setaffinity(0, sizeof one, &one);
    }
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    QImage threads(1024, 1024, QImage::Format_ARGB32);
    threads.fill(Qt::black);
    threads.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (!narrowed)
        return;
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task", error))
        sched_setaffinity(std::atoi(task.path().filename().c_str()), sizeof processors,
                          &processors);
}

// The reader's address space may grow by 256 MiB once started: what is resident can be no more,
// whatever the decoder does. Its threads share the one heap, since each of their own would reserve
// 64 MiB of that space unused. AddressSanitizer reserves address space far beyond what it uses, so
// its builds go without the limit.
void limit_memory()
{
    mallopt(M_ARENA_MAX, 1);
    start_pool_threads();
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
// error alone, and none of the signals blocked.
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

// Reaps reader whenever it ends: the kernel may hold it for as long as a file system it waits on
// does not answer. Without an event loop, it is left to the system once the program ends.
void reap_when_ended(pid_t reader)
{
    if (waitpid(reader, nullptr, WNOHANG) != 0 || !QCoreApplication::instance())
        return;
    auto *timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, reader] {
        if (waitpid(reader, nullptr, WNOHANG) != 0)
            timer->deleteLater();
    });
    timer->start(1000);
}

} // namespace

PictureReader::PictureReader(const std::filesystem::path &path, qreal ratio,
                             std::chrono::seconds budget, QObject *parent)
    : QObject(parent)
    , most_((QSizeF(800, 600) * ratio).toSize())
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) == 0) {
        reader_ = start_reader(path, ratio, rlim_t(std::max<qint64>(1, budget.count())), out[1]);
        close(out[1]);
        if (reader_ >= 0) {
            pipe_ = out[0];
            fcntl(pipe_, F_SETFL, O_NONBLOCK);
            notifier_ = new QSocketNotifier(pipe_, QSocketNotifier::Read, this);
            connect(notifier_, &QSocketNotifier::activated, this, &PictureReader::_receive);
            return;
        }
        close(out[0]);
    }
    // Nothing else would bound the read: no picture.
    QTimer::singleShot(0, this, [this] { emit read({}); });
}

PictureReader::~PictureReader()
{
    if (pipe_ >= 0)
        _let_go(false);
}

void PictureReader::_receive()
{
    for (;;) {
        const bool header = picture_.isNull();
        char *into =
            header ? reinterpret_cast<char *>(header_) : reinterpret_cast<char *>(picture_.bits());
        const qsizetype size = header ? qsizetype(sizeof header_) : picture_.sizeInBytes();
        const ssize_t got = ::read(pipe_, into + received_, size_t(size - received_));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN)
            return;
        if (got <= 0)
            return _answer({}, got == 0);
        received_ += got;
        if (received_ < size)
            continue;
        if (!header)
            return _answer(std::exchange(picture_, {}), true);
        const auto [width, height, format_number] = header_;
        const auto format = QImage::Format(format_number);
        if (width < 1 || width > most_.width() || height < 1 || height > most_.height() ||
            (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied))
            return _answer({}, false);
        // Rows of 32-bit pixels have no padding.
        picture_ = QImage(width, height, format);
        received_ = 0;
        if (picture_.isNull())
            return _answer({}, false);
    }
}

void PictureReader::_answer(const QImage &picture, bool reader_done)
{
    _let_go(reader_done);
    emit read(picture);
}

// A reader that has not ended yet is still at work, or sends what cannot be a picture: it is ended.
void PictureReader::_let_go(bool reader_done)
{
    delete notifier_;
    notifier_ = nullptr;
    close(pipe_);
    pipe_ = -1;
    if (!reader_done)
        kill(pid_t(reader_), SIGKILL);
    reap_when_ended(pid_t(reader_));
}

bool is_picture_reader(int argc, char **argv)
{
    return argc == 5 && std::strcmp(argv[0], reader_name) == 0;
}

int run_picture_reader(char **argv)
{
    if (!bind_to_program(pid_t(std::atoll(argv[4])), rlim_t(std::atoll(argv[3]))))
        return 1;
    // Opened without waiting on a FIFO's writer or a device; only a regular file holds a picture.
    const int descriptor = open(argv[1], O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat entry = {};
    if (descriptor < 0 || fstat(descriptor, &entry) != 0 || !S_ISREG(entry.st_mode))
        return 1;
    fcntl(descriptor, F_SETFL, 0);
    try {
        QFile file;
        if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return 1;
        // Looking for the picture's decoder loads the image format plugins installed, and with
        // them whatever libraries they need: on a full desktop, tens of megabytes of address
        // space, whatever the picture. They belong to the reader's start, not to its picture.
        QImageReader reader(&file);
        if (!reader.canRead())
            return 1;
        limit_memory();
        QImage image = decode(reader, QByteArray(argv[2]).toDouble());
        if (image.isNull())
            return 1;
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                : QImage::Format_RGB32);
        const qint32 header[] = {image.width(), image.height(), image.format()};
        return write_all(header, sizeof header) &&
                       write_all(image.constBits(), size_t(image.sizeInBytes()))
                   ? 0
                   : 1;
    } catch (const std::bad_alloc &) {
        return 1;
    }
}

#else

// Elsewhere the picture is read in the program itself, bounded by the allocation limit alone.
PictureReader::PictureReader(const std::filesystem::path &path, qreal ratio, std::chrono::seconds,
                             QObject *parent)
    : QObject(parent)
{
    QTimer::singleShot(0, this, [this, path, ratio] {
        QFile file(QString::fromStdU16String(path.u16string()));
        QImageReader reader(&file);
        emit read(file.open(QIODevice::ReadOnly) ? decode(reader, ratio) : QImage());
    });
}

PictureReader::~PictureReader() = default;
void PictureReader::_receive() {}
void PictureReader::_answer(const QImage &, bool) {}
void PictureReader::_let_go(bool) {}

bool is_picture_reader(int, char **)
{
    return false;
}

int run_picture_reader(char **)
{
    return 1;
}

#endif
