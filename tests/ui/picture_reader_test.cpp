#include "picture_reader.h"
#include "png_file.h"
#include "slowdown.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <thread>
#include <vector>

#include <sys/resource.h>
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
    qsizetype count() const { return qsizetype(loops.size()); }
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

const QColor photo(30, 60, 120); // the colour of every test picture

// A picture of the given size in format, all of one colour; a JPEG with orientation carries it as
// its EXIF orientation (6: to be turned a quarter clockwise).
QByteArray picture_file(QSize size, const char *format, int orientation = 0)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(photo);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    if (orientation != 0) {
        // An APP1 segment right after the start of the image: "Exif", a big-endian TIFF header
        // and one directory entry, tag 0x0112 (orientation), one SHORT.
        const QByteArray exif = QByteArray::fromHex("ffe10022"
                                                    "457869660000"
                                                    "4d4d002a00000008"
                                                    "0001"
                                                    "011200030000000100") +
                                char(orientation) + QByteArray::fromHex("000000000000");
        bytes.insert(2, exif);
    }
    return bytes;
}

// What a reader answers for path, however long it takes; a reader that never answers fails the
// test at QtTest's watchdog.
QImage read_now(const QString &path, qreal ratio = 1,
                std::chrono::seconds budget = std::chrono::seconds(1))
{
    PictureReader reader(path.toStdString(), ratio, budget);
    QSignalSpy answered(&reader, &PictureReader::read);
    while (answered.isEmpty())
        answered.wait(60'000);
    return answered.first().first().value<QImage>();
}

// The process ids of this thread's children.
QList<pid_t> child_processes()
{
    QList<pid_t> found;
    std::ifstream listed("/proc/self/task/" + std::to_string(gettid()) + "/children");
    for (pid_t child = 0; listed >> child;)
        found << child;
    return found;
}

} // namespace

// The reader's limits, and what becomes of a reader that never answers.
class PictureReaderTest : public QObject
{
    Q_OBJECT

    QTemporaryDir directory;

private slots:
    void initTestCase()
    {
        if (EMULATED)
            QSKIP("under this emulator the program cannot start itself again as a reader");
    }

    // Pictures the size of today's cameras' show, JPEG and PNG alike, at one device pixel for each
    // of the splash's and at two; a photo stands as its EXIF orientation says, and is fitted to
    // 800 by 600 once turned. The reader is given all the time it needs here: what the program
    // gives it, docs/startup.md measures.
    void camera_picture_shows_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<qreal>("ratio");

        for (const qreal ratio : {1.0, 2.0}) {
            QTest::addRow("48 megapixels, JPEG, at %g", ratio)
                << QByteArray("JPEG") << QSize(8000, 6000) << 0 << QSize(800, 600) << ratio;
            QTest::addRow("48 megapixels, PNG, at %g", ratio)
                << QByteArray("PNG") << QSize(8000, 6000) << 0 << QSize(800, 600) << ratio;
            QTest::addRow("64 megapixels, PNG, at %g", ratio)
                << QByteArray("PNG") << QSize(8000, 8000) << 0 << QSize(600, 600) << ratio;
            // Unturned it would be 800x400; turned after fitting, 400x800.
            QTest::addRow("JPEG to be turned a quarter, at %g", ratio)
                << QByteArray("JPEG") << QSize(1200, 600) << 6 << QSize(300, 600) << ratio;
        }
    }

    void camera_picture_shows()
    {
        QFETCH(QByteArray, format);
        QFETCH(QSize, stored);
        QFETCH(int, orientation);
        QFETCH(QSize, shown);
        QFETCH(qreal, ratio);

        const QString path = directory.filePath("camera");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(picture_file(stored, format.constData(), orientation));
        file.close();
        const QImage picture = read_now(path, ratio, 60s * slowdown());
        QCOMPARE(picture.size(), (QSizeF(shown) * ratio).toSize());
        // The photo's colour, give or take what JPEG makes of it.
        const QColor ground = picture.pixelColor(5, picture.height() / 2);
        QVERIFY2(qAbs(ground.red() - photo.red()) <= 4 &&
                     qAbs(ground.green() - photo.green()) <= 4 &&
                     qAbs(ground.blue() - photo.blue()) <= 4,
                 qPrintable(ground.name()));
    }

    // Decoded whole, this picture takes most of the reader's memory, and then the toolkit's
    // threads to scale it. Those are started before the limit: started under it they would find no
    // room for their stacks, and the reader would wait for them for ever. The reader answers, with
    // the picture or without it.
    void picture_that_fills_the_budget_ends_the_read()
    {
        const QString path = directory.filePath("interlaced.png");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png_file(8000, 4000, 8, 6, true, QByteArray::fromHex("1e3c78ff")));
        file.close();
        read_now(path, 1, 60s * slowdown());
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
        const QImage picture = read_now(path, 1, 60s * slowdown());
        set ? qputenv("QT_PLUGIN_PATH", plugins) : qunsetenv("QT_PLUGIN_PATH");
        QCOMPARE(picture.size(), QSize(600, 600));
    }

    // A reader that stalls (here one that stops itself before it reads, as one that waits on a
    // file system that no longer answers) is never given up on, however long it takes: it answers
    // when it can, or never. Destroyed meanwhile, the reader ends it without waiting for it, and
    // it is reaped once it has ended.
    void stalled_reader_is_waited_for_and_ended_when_let_go()
    {
        const QString path = directory.filePath("stalled.png");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png_file(800, 600, 8, 2, false, QByteArray::fromHex("1e3c78")));
        file.close();
        QVERIFY2(QTest::qWaitFor([] { return child_processes().isEmpty(); }, 60'000),
                 "an earlier reader was never reaped");
        qputenv("READER_STOPS", "1");
        auto reader = std::make_unique<PictureReader>(path.toStdString(), 1);
        qunsetenv("READER_STOPS");
        QSignalSpy answered(reader.get(), &PictureReader::read);
        QVERIFY(QTest::qWaitFor([] { return !child_processes().isEmpty(); }));
        const pid_t stalled = child_processes().first();
        // Longer than a stall was once given.
        QVERIFY2(!answered.wait(3000), "a stalled reader was given up");
        QElapsedTimer clock;
        clock.start();
        reader.reset();
        QVERIFY2(clock.elapsed() < 1000, "letting go of a reader waited for it");
        QVERIFY2(QTest::qWaitFor([&] { return !child_processes().contains(stalled); }, 60'000),
                 "the reader was left running, or never reaped");
    }

    // Every processor busy twice over, as when a desktop starts many programs at log-in: a picture
    // that takes the reader half its budget still shows, every time. Only the reader's own time
    // counts, and a reader that waits for a processor is not stalled. Its processor time grows
    // with the load too (by up to half again here), so the picture is sized beside the loops: a
    // progressive JPEG decoded whole that takes this build 0.45 to 0.55 s of the reader's time,
    // or as near as the largest picture that is read (64 megapixels) comes. It is noise: one
    // colour decodes so fast that even the largest would take a quick machine too little.
    void picture_shows_on_a_busy_machine()
    {
        if (!qEnvironmentVariableIsSet("BUSY_MACHINE"))
            QSKIP("run on its own, with BUSY_MACHINE set: its loops hold every processor");
        const BusyLoops busy(2 * int(std::thread::hardware_concurrency()));
        // The reader's processor time, once it has been reaped.
        const auto read_costs = [&](const QString &path, bool &shown) {
            const double before = children_processor_time();
            shown = !read_now(path, 1, 60s * slowdown()).isNull();
            const bool reaped =
                QTest::qWaitFor([&] { return child_processes().size() == busy.count(); }, 60'000);
            return reaped ? children_processor_time() - before : -1.0;
        };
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
            bool shown = false;
            const double taken = read_costs(path, shown);
            QVERIFY2(shown, "the picture did not show, given all the time it needs");
            if ((taken >= 0.45 && taken <= 0.55) || (taken < 0.45 && side == 8000)) {
                qInfo("a %d by %d progressive JPEG takes the reader %.2f s", side, side, taken);
                break;
            }
            QVERIFY2(tries < 10 && taken > 0,
                     qPrintable(QString("a %1 by %1 picture took %2 s").arg(side).arg(taken)));
            side = std::min(8000, int(side * std::sqrt(0.5 / taken)));
        }
        for (int start = 0; start < 20; ++start)
            QVERIFY2(!read_now(path).isNull(), qPrintable(QString("start %1").arg(start)));
    }
};

int main(int argc, char *argv[])
{
    if (is_picture_reader(argc, argv)) {
        if (qEnvironmentVariableIsSet("READER_STOPS"))
            raise(SIGSTOP);
        return run_picture_reader(argv);
    }
    QGuiApplication app(argc, argv);
    PictureReaderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "picture_reader_test.moc"
