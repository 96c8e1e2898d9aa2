#include "picture_reader.h"
#include "png_file.h"
#include "slowdown.h"
#include "termination.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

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
        read_picture(path, 1, 60s * slowdown());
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
        const QImage picture = read_picture(path, 1, 60s * slowdown());
        set ? qputenv("QT_PLUGIN_PATH", plugins) : qunsetenv("QT_PLUGIN_PATH");
        QCOMPARE(picture.size(), QSize(600, 600));
    }

    void blocking_file_costs_the_time_given_and_no_more()
    {
        QElapsedTimer clock;
        clock.start();
        QVERIFY(read_picture(fifo, 1, 300ms).isNull());
        QVERIFY2(clock.elapsed() >= 300 && clock.elapsed() < 10'000 * slowdown(),
                 qPrintable(QString("gave up after %1 ms").arg(clock.elapsed())));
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
        const QImage picture = read_picture(fifo, 1, 60s * slowdown());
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
