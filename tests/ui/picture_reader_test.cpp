#include "picture_reader.h"
#include "png_file.h"
#include "slowdown.h"
#include "termination.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The processor time of this process's ended and reaped children (the picture readers), in s.
double children_processor_time()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Processes that keep processors busy at normal priority for as long as this lives.
class BusyLoops
{
public:
    explicit BusyLoops(int count)
    {
        for (int i = 0; i < count; ++i) {
            const pid_t loop = fork();
            if (loop == 0) {
                execl("/bin/sh", "sh", "-c", "while :; do :; done", nullptr);
                _exit(127);
            }
            if (loop > 0)
                loops.push_back(loop);
        }
    }
    ~BusyLoops()
    {
        for (const pid_t loop : loops)
            kill(loop, SIGKILL);
        for (const pid_t loop : loops)
            waitpid(loop, nullptr, 0);
    }

private:
    std::vector<pid_t> loops;
};

} // namespace

// The reader's limits. A FIFO, on which the splash never starts a reader (it reads regular files
// only), stands for a file such as /proc/kmsg whose reading blocks for ever.
class PictureReaderTest : public QObject
{
    Q_OBJECT

    QTemporaryDir directory;
    QString fifo = directory.filePath("splash.png");

private slots:
    void initTestCase()
    {
        if (EMULATED)
            QSKIP("under this emulator the program cannot start itself again as a reader");
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    }

    // Decoded whole, this picture takes most of the reader's memory, and then the toolkit's
    // threads to scale it. Those had to be started before the limit: started under it they found
    // no room for their stacks, and the reader waited for them for ever. Now the read ends, with
    // the picture or without it, long before the minute it is given.
    void picture_that_fills_the_budget_ends_the_read()
    {
        const QString path = directory.filePath("interlaced.png");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png_file(8000, 4000, 8, 6, true, QByteArray::fromHex("1e3c78ff")));
        file.close();
        QElapsedTimer clock;
        clock.start();
        read_picture(path.toStdString(), 1, 60s * slowdown());
        QVERIFY2(clock.elapsed() < 30'000 * slowdown(),
                 qPrintable(QString("the read ended %1 ms in").arg(clock.elapsed())));
    }

    // On a full desktop, looking for a PNG decoder loads image format plugins that map tens of
    // megabytes. Counted against the picture's memory, they left too little for a large PNG, and
    // it showed blank there alone. The stand-in plugin maps 192 MiB; decoded whole, as an
    // interlaced one is, this picture needs 77 MiB.
    void image_plugins_leave_the_picture_its_memory()
    {
#ifdef __SANITIZE_ADDRESS__
        QSKIP("AddressSanitizer builds run the reader without its address space limit");
#endif
        const QString path = directory.filePath("photo.png");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png_file(4500, 4500, 8, 6, true, QByteArray::fromHex("1e3c78ff")));
        file.close();
        const bool set = qEnvironmentVariableIsSet("QT_PLUGIN_PATH");
        const QByteArray plugins = qgetenv("QT_PLUGIN_PATH");
        qputenv("QT_PLUGIN_PATH", IMAGE_PLUGINS ":" + plugins);
        const QImage picture = read_picture(path.toStdString(), 1, 60s * slowdown());
        set ? qputenv("QT_PLUGIN_PATH", plugins) : qunsetenv("QT_PLUGIN_PATH");
        QCOMPARE(picture.size(), QSize(600, 600));
    }

    // The reader waits in the open, where it neither runs nor waits to run: it is given up once
    // that has lasted 2 s, however much of its budget is left.
    void stalled_reader_is_given_up_after_2_s()
    {
        QElapsedTimer clock;
        clock.start();
        QVERIFY(read_picture(fifo.toStdString(), 1, 60s).isNull());
        QVERIFY2(clock.elapsed() >= 2000 && clock.elapsed() < 30'000 * slowdown(),
                 qPrintable(QString("gave up after %1 ms").arg(clock.elapsed())));
    }

    // Every processor busy three times over, as when a desktop starts many programs at log-in: a
    // picture that takes the reader over half its budget still shows, every time. Only the
    // reader's own time counts, and a reader that waits for a processor is not stalled. The
    // picture, a progressive JPEG decoded whole, is made to take this build on this machine 0.5 to
    // 0.6 s, idle, or as near as the largest picture that is read (64 megapixels) comes. It is
    // noise: one colour decodes so fast that on a quick machine even the largest took 0.36 s,
    // little enough to show within the wall-clock bound that this test is there to catch.
    void picture_shows_on_a_busy_machine()
    {
        if (!qEnvironmentVariableIsSet("BUSY_MACHINE"))
            QSKIP("run on its own, with BUSY_MACHINE set: its loops hold every processor");
        const QString path = directory.filePath("progressive.jpg");
        int side = 2500;
        for (int tries = 0;; ++tries) {
            QImage picture(side, side, QImage::Format_RGB32);
            QRandomGenerator noise(static_cast<quint32>(side));
            for (int y = 0; y < side; ++y) {
                auto *pixel = reinterpret_cast<QRgb *>(picture.scanLine(y));
                for (int x = 0; x < side; ++x)
                    pixel[x] = 0xff000000 | noise.generate();
            }
            QImageWriter writer(path, "jpeg");
            writer.setProgressiveScanWrite(true);
            QVERIFY(writer.write(picture));
            const double before = children_processor_time();
            QVERIFY(!read_picture(path.toStdString(), 1, 60s * slowdown()).isNull());
            const double taken = children_processor_time() - before;
            if ((taken >= 0.5 && taken <= 0.6) || (taken < 0.5 && side == 8000)) {
                qInfo("a %d by %d progressive JPEG takes the reader %.2f s", side, side, taken);
                break;
            }
            QVERIFY2(tries < 5 && taken > 0,
                     qPrintable(QString("a %1 by %1 picture took %2 s").arg(side).arg(taken)));
            side = std::min(8000, int(side * std::sqrt(0.55 / taken)));
        }
        const BusyLoops busy(3 * int(std::thread::hardware_concurrency()));
        for (int start = 0; start < 5; ++start)
            QVERIFY2(!read_picture(path.toStdString(), 1).isNull(),
                     qPrintable(QString("start %1").arg(start)));
    }

    // Last: the signal stays recorded for the rest of this process.
    void sigterm_ends_the_wait_at_once()
    {
        catch_termination_signals();
        // Opening the FIFO to write returns once the reader has opened it to read; the reader
        // then waits for bytes that never come, and the signal comes while it reads. It is handled
        // on the thread that raised it, so nothing interrupts the wait: the wait must watch for it.
        int writer = -1;
        std::thread raise([&] {
            writer = open(QFile::encodeName(fifo).constData(), O_WRONLY);
            std::raise(SIGTERM);
        });
        QElapsedTimer clock;
        clock.start();
        const QImage picture = read_picture(fifo.toStdString(), 1, 60s * slowdown());
        const qint64 waited = clock.elapsed();
        raise.join();
        close(writer);
        QVERIFY(picture.isNull());
        QVERIFY(termination_requested());
        // Far less than the minute the reader was given, and in practice a few milliseconds.
        QVERIFY2(waited < 30'000 * slowdown(),
                 qPrintable(QString("the wait ended %1 ms in").arg(waited)));
    }
};

int main(int argc, char *argv[])
{
    if (is_picture_reader(argc, argv))
        return run_picture_reader(argv);
    QGuiApplication app(argc, argv);
    PictureReaderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "picture_reader_test.moc"
