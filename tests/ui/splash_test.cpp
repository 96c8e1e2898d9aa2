#include "captured_output.h"
#include "picture_reader.h"
#include "png_file.h"
#include "slowdown.h"
#include "splash.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScopeGuard>
#include <QScreen>
#include <QSplashScreen>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <stdexcept>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const QColor background(20, 20, 20);
const QColor photo(30, 60, 120); // the colour of every test picture

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(photo);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A small, valid PNG whose header declares width by height pixels.
QByteArray png_declaring(quint32 width, quint32 height)
{
    QByteArray bytes = png(1, 1);
    const auto put = [&bytes](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char(value >> (24 - 8 * i));
    };
    put(16, width); // the IHDR chunk: length, type, width, height, ..., CRC at 29
    put(20, height);
    put(29, png_crc32(bytes.mid(12, 17)));
    return bytes;
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Makes the entry "splash.png" in directory as the row's fixture says.
void make_entry(const QString &fixture, const QString &directory)
{
    const QString path = QDir(directory).filePath("splash.png");
    if (fixture.startsWith("png ")) {
        const QStringList size = fixture.mid(4).split('x');
        write(path, png(size[0].toInt(), size[1].toInt()));
    } else if (fixture == "text") {
        write(path, "This is not a picture.\n");
    } else if (fixture == "empty") {
        write(path, "");
    } else if (fixture == "truncated png") {
        const QByteArray whole = png(800, 600);
        write(path, whole.left(whole.size() / 2));
    } else if (fixture == "enormous png") {
        write(path, png_declaring(60000, 60000));
    } else if (fixture == "directory") {
        QVERIFY(QDir(directory).mkdir("splash.png"));
    } else if (fixture == "dangling link") {
        QVERIFY(QFile::link(QDir(directory).filePath("gone.png"), path));
    } else if (fixture == "fifo") {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (fixture == "link to a device") {
        QVERIFY(QFile::link("/dev/zero", path));
    } else {
        QCOMPARE(fixture, "none");
    }
}

// The splash for directory, once its picture reader, where it has one, has answered.
std::unique_ptr<Splash> in(const QTemporaryDir &directory)
{
    std::unique_ptr<Splash> splash = create_splash([&] { return directory.path().toStdString(); });
    if (splash && !QTest::qWaitFor([&] { return !splash->is_reading(); }, 120'000 * slowdown()))
        qWarning("the picture reader never answered");
    return splash;
}

bool has_white(const QImage &picture, const QRect &area)
{
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() >= 250 && c.green() >= 250 && c.blue() >= 250)
                return true;
        }
    return false;
}

// An area given in device-independent pixels, in the picture's own pixels.
QRect in_pixels(const QImage &picture, const QRect &area)
{
    const qreal k = picture.devicePixelRatio();
    return QRectF(area.x() * k, area.y() * k, area.width() * k, area.height() * k).toAlignedRect();
}

QRect rows(const QImage &picture, int top, int bottom)
{
    const int width = int(picture.deviceIndependentSize().width());
    return in_pixels(picture, QRect(0, top, width, bottom - top + 1));
}

// The smallest rectangle that holds every pixel of area in picture at least as light as grey 160
// in each channel, as white text is once drawn smaller; empty where there is none.
QRect light_box(const QImage &picture, const QRect &area)
{
    QRect box;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() >= 160 && c.green() >= 160 && c.blue() >= 160)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// The smallest rectangle that holds every pixel in which after differs from before.
QRect changed_area(const QImage &before, const QImage &after)
{
    QRect changed;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (after.pixel(x, y) != before.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    return changed;
}

// The peak resident memory of this process, or of the largest of its ended children (the picture
// readers), in KiB.
long peak_memory_kib(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

} // namespace

class SplashTest : public QObject
{
    Q_OBJECT

private slots:
    // The run at a scale of 2 really draws at 2.
    void screen_density_is_the_one_asked_for()
    {
        QCOMPARE(qApp->devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
    }

    void composes_picture_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("generated"); // no entry: skull, footer band at the very bottom
        QTest::addColumn<QColor>("ground");  // where nothing is drawn

        const QSize full(800, 600);
        QTest::newRow("no entry: generated") << "none" << full << true << background;
        QTest::newRow("800x600 used as it is") << "png 800x600" << full << false << photo;
        QTest::newRow("1000x500 reduced") << "png 1000x500" << QSize(800, 400) << false << photo;
        QTest::newRow("400x300 enlarged") << "png 400x300" << full << false << photo;
        QTest::newRow("300x600 enlarged to height")
            << "png 300x600" << QSize(300, 600) << false << photo;
        QTest::newRow("not an image: blank") << "text" << full << false << background;
        QTest::newRow("empty file: blank") << "empty" << full << false << background;
        QTest::newRow("truncated PNG: blank") << "truncated png" << full << false << background;
        QTest::newRow("directory: blank") << "directory" << full << false << background;
        QTest::newRow("dangling link: blank") << "dangling link" << full << false << background;
        QTest::newRow("FIFO, never waited on: blank") << "fifo" << full << false << background;
        QTest::newRow("link to a device, never read: blank")
            << "link to a device" << full << false << background;
        QTest::newRow("header of 60000x60000: refused unread, blank")
            << "enormous png" << full << false << background;
    }

    void composes_picture()
    {
        QFETCH(QString, fixture);
        QFETCH(QSize, size);
        QFETCH(bool, generated);
        QFETCH(QColor, ground);

        if (EMULATED && fixture.startsWith("png "))
            QSKIP("under this emulator the program cannot start itself again as a reader");
        QTemporaryDir directory;
        make_entry(fixture, directory.path());
        if (QTest::currentTestFailed())
            return;
        const long memory_before = peak_memory_kib(RUSAGE_SELF);
        CapturedOutput out(stdout);
        const std::unique_ptr<Splash> splash = in(directory);
        QCOMPARE(out.text(), QByteArray());
        QVERIFY2(peak_memory_kib(RUSAGE_SELF) - memory_before < 256 * 1024,
                 qPrintable(QString("composing took %1 MiB more")
                                .arg((peak_memory_kib(RUSAGE_SELF) - memory_before) / 1024)));
        QVERIFY2(peak_memory_kib(RUSAGE_CHILDREN) < 256 * 1024,
                 qPrintable(
                     QString("a reader took %1 MiB").arg(peak_memory_kib(RUSAGE_CHILDREN) / 1024)));
        QVERIFY(splash);
        QVERIFY(splash->windowFlags() & Qt::WindowStaysOnTopHint);

        // Drawn with every device pixel the screen has for it: 1600 by 1200 for 800 by 600 at a
        // scale of 2.
        const QImage picture = splash->pixmap().toImage();
        QCOMPARE(picture.devicePixelRatio(), qApp->devicePixelRatio());
        QCOMPARE(picture.deviceIndependentSize(), QSizeF(size));
        QCOMPARE(picture.size(), (QSizeF(size) * qApp->devicePixelRatio()).toSize());
        const int h = size.height();
        QVERIFY2(has_white(picture, rows(picture, 40, 100)), "no title");
        QVERIFY2(!has_white(picture, rows(picture, 0, 39)), "white above the title");
        if (generated) {
            QVERIFY2(has_white(picture, rows(picture, h - 50, h - 1)), "no footer");
            QVERIFY2(!has_white(picture, rows(picture, h - 100, h - 51)), "footer too high");
        } else {
            QVERIFY2(has_white(picture, rows(picture, h - 100, h - 50)), "no footer");
            QVERIFY2(!has_white(picture, rows(picture, h - 49, h - 1)), "footer too low");
        }
        const QRect skull(250, 225, 330, 70); // its top half, clear of any footer band
        QCOMPARE(has_white(picture, in_pixels(picture, skull)), generated);
        QCOMPARE(picture.pixelColor(in_pixels(picture, QRect(5, h / 2, 1, 1)).topLeft()), ground);
    }

    void failure_is_one_line_on_stdout_and_no_splash()
    {
        {
            CapturedOutput out(stdout);
            QVERIFY(!create_splash(
                []() -> std::filesystem::path { throw std::runtime_error("disk on fire"); }));
            QCOMPARE(out.text(), QByteArray("Splash error: disk on fire\n"));
        }
        {
            CapturedOutput out(stdout); // nothing to describe: the blank stays
            QVERIFY(!create_splash([]() -> std::filesystem::path { throw 42; }));
            QCOMPARE(out.text(), QByteArray("Splash error: \n"));
        }
    }

    // The skull's third to fifth lines end in a bar at the same column: in a fixed-width face the
    // bars stand one above the other, in a proportional one they stray by the widths of "O", "^"
    // and "_". So the last white pixel of each line's middle rows is in the same pixel column.
    void skull_lines_up()
    {
        const QTemporaryDir directory;
        const std::unique_ptr<Splash> splash = in(directory);
        QVERIFY(splash);
        const QImage picture = splash->pixmap().toImage();
        QList<int> right_bars;
        for (const int baseline : {300, 325, 350}) {
            const QRect middle = in_pixels(picture, QRect(250, baseline - 10, 550, 8));
            int rightmost = -1;
            for (int y = middle.top(); y <= middle.bottom(); ++y)
                for (int x = middle.left(); x <= middle.right(); ++x)
                    if (qGray(picture.pixel(x, y)) >= 128)
                        rightmost = std::max(rightmost, x);
            right_bars << rightmost;
        }
        QVERIFY2(right_bars[0] > 0 && right_bars[0] == right_bars[1] &&
                     right_bars[1] == right_bars[2],
                 qPrintable(QString("the skull's right-hand bars end at x = %1, %2 and %3")
                                .arg(right_bars[0])
                                .arg(right_bars[1])
                                .arg(right_bars[2])));
    }

    void extreme_shape_still_fits()
    {
        if (EMULATED)
            QSKIP("under this emulator the program cannot start itself again as a reader");
        QTemporaryDir directory;
        make_entry("png 1x3000", directory.path());
        const std::unique_ptr<Splash> splash = in(directory);
        QVERIFY(splash);
        QCOMPARE(splash->pixmap().deviceIndependentSize(), QSizeF(1, 600));
    }

    // The generated picture, title at the top, maker's name and message at the foot, on the screen
    // of the run: where the screen has room, the window is the picture as it was composed;
    // on a smaller one, it shows all of the picture smaller, proportions kept, and lies on it,
    // clear of the desktop's panels.
    void fits_its_screen()
    {
        const QTemporaryDir directory;
        const std::unique_ptr<Splash> splash = in(directory);
        QVERIFY(splash);
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash.get()));
        const QRect room = splash->screen()->availableGeometry();
        QVERIFY2(room.contains(splash->frameGeometry()),
                 qPrintable(QString("the splash at %1,%2 %3x%4 runs off the %5x%6 screen")
                                .arg(splash->x())
                                .arg(splash->y())
                                .arg(splash->width())
                                .arg(splash->height())
                                .arg(room.width())
                                .arg(room.height())));

        const QImage before = splash->grab().toImage();
        if (room.width() >= 800 && room.height() >= 600) {
            QCOMPARE(splash->size(), QSize(800, 600));
            QCOMPARE(splash->pixmap().deviceIndependentSize(), QSizeF(800, 600));
            QCOMPARE(before, splash->pixmap().toImage().convertToFormat(before.format()));
        } else {
            QVERIFY2(qAbs(splash->width() * 600 - splash->height() * 800) <= 800,
                     qPrintable(QString("%1x%2").arg(splash->width()).arg(splash->height())));
            QVERIFY(splash->width() == room.width() || splash->height() == room.height());
        }

        // Each drawn whole: lit, and clear of the window's edges.
        const double k = splash->width() / 800.0;
        const auto in_window = [&](const QImage &grab, int top, int bottom) {
            return in_pixels(
                grab, QRectF(0, top * k, splash->width(), (bottom - top) * k).toAlignedRect());
        };
        const auto whole = [&](const QImage &grab, const QRect &box) {
            return !box.isEmpty() && box.left() > 0 && box.right() < grab.width() - 1 &&
                   box.top() > 0 && box.bottom() < grab.height() - 1;
        };
        QVERIFY2(whole(before, light_box(before, in_window(before, 40, 100))), "no title");
        QVERIFY2(light_box(before, in_window(before, 0, 35)).isEmpty(), "light above the title");
        QVERIFY2(whole(before, light_box(before, in_window(before, 550, 600))), "no maker's name");

        _show_message(*splash, "Almost Ready!");
        const QImage after = splash->grab().toImage();
        const QRect changed = changed_area(before, after);
        QVERIFY2(whole(after, light_box(after, changed)), "no message");
        QVERIFY2(changed.top() > after.height() * 3 / 4, "the message is not at the foot");
    }

    // Whatever font the desktop gives the program, each message stands clear of the maker's name:
    // three rows of the picture or more between the name's lowest drawn row and the message's
    // highest, at the size the splash is shown. The fonts: the toolkit's own, GNOME's, and the
    // large ones that users with low vision choose.
    void message_stands_clear_of_the_name_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QFont>("font");
        for (const char *fixture : {"none", "png 800x600"}) {
            QTest::addRow("%s, the toolkit's font", fixture) << fixture << QApplication::font();
            QTest::addRow("%s, Cantarell 11", fixture) << fixture << QFont("Cantarell", 11);
            QTest::addRow("%s, 16 pt", fixture) << fixture << QFont("DejaVu Sans", 16);
            QTest::addRow("%s, 20 pt", fixture) << fixture << QFont("DejaVu Sans", 20);
        }
    }

    void message_stands_clear_of_the_name()
    {
        QFETCH(QString, fixture);
        QFETCH(QFont, font);
        const QFont desktop = QApplication::font();
        QApplication::setFont(font);
        const auto restore = qScopeGuard([&] { QApplication::setFont(desktop); });
        QTemporaryDir directory;
        make_entry(fixture, directory.path());
        const std::unique_ptr<Splash> splash = in(directory);
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash.get()));

        // The name: what differs from the picture's ground in the bottom quarter, the middle of
        // the width, above the last rows, where a picture scaled down meets the window's edge.
        const QImage before = splash->grab().toImage();
        const QColor ground = before.pixelColor(5, before.height() / 2);
        const QRect foot(before.width() / 4, before.height() * 3 / 4, before.width() / 2,
                         before.height() / 4 - 3);
        int name_bottom = -1;
        for (int y = foot.top(); y <= foot.bottom(); ++y)
            for (int x = foot.left(); x <= foot.right(); ++x)
                if (before.pixelColor(x, y) != ground)
                    name_bottom = y;
        QVERIFY2(name_bottom > 0, "no maker's name");
        for (const char *message :
             {"Starting...", "Initializing...", "Loading...", "Almost Ready!"}) {
            _show_message(*splash, message);
            const QRect changed = changed_area(before, splash->grab().toImage());
            QVERIFY2(!changed.isEmpty(), message);
            QVERIFY2(changed.top() - name_bottom - 1 >= 3,
                     qPrintable(QString("\"%1\" begins in row %2, the name ends in row %3")
                                    .arg(message)
                                    .arg(changed.top())
                                    .arg(name_bottom)));
        }
    }

    // The message on the splash with least room for it (the generated one) is legible: at full
    // size no smaller than the toolkit's default font gives it on Debian 12 (10 px), a larger
    // desktop font never makes it smaller, and on a splash shrunk to fit its screen it shrinks
    // with the picture, no further. Measured by its width, which grows many times over with its
    // size, against the same text's at 10 px.
    void message_is_legible()
    {
        const QFont desktop = QApplication::font();
        const auto restore = qScopeGuard([&] { QApplication::setFont(desktop); });
        qreal dejavu_before = 0;
        for (const QFont &font :
             {QFont("DejaVu Sans", 6), QFont("DejaVu Sans", 9), QFont("DejaVu Sans", 16),
              QFont("DejaVu Sans", 20), QFont("Cantarell", 11), QFont("Cantarell", 16)}) {
            QApplication::setFont(font);
            QTemporaryDir directory;
            const std::unique_ptr<Splash> splash = in(directory);
            splash->show();
            QVERIFY(QTest::qWaitForWindowExposed(splash.get()));
            const QImage before = splash->grab().toImage();
            _show_message(*splash, "Almost Ready!");
            const qreal width =
                changed_area(before, splash->grab().toImage()).width() / before.devicePixelRatio();
            QFont at_10 = font;
            at_10.setPixelSize(10);
            const qreal k = splash->height() / 600.0;
            const qreal least =
                QFontMetricsF(at_10).tightBoundingRect("Almost Ready!").width() * k - 2;
            const QString said =
                QString("%1 %2 pt on a splash of %3 rows: the message is %4 pixels wide")
                    .arg(font.family())
                    .arg(font.pointSize())
                    .arg(splash->height())
                    .arg(width);
            QVERIFY2(width >= least, qPrintable(said + QString(", not %1").arg(least)));
            if (font.family() == "DejaVu Sans") {
                QVERIFY2(width >= dejavu_before,
                         qPrintable(said + ", narrower than a smaller font's"));
                dejavu_before = width;
            }
        }
    }

    // A window manager or compositor may give the splash another shape than it asked for, as a
    // Wayland compositor bounds a window to what its panels leave. The picture then keeps its
    // proportions, scaled by one factor and centred, and is never stretched.
    void keeps_its_proportions_in_a_window_of_another_shape_data()
    {
        QTest::addColumn<QSize>("granted");
        QTest::addColumn<QRect>("placed"); // where the 800 by 600 picture goes in it
        QTest::newRow("wider than the picture") << QSize(720, 500) << QRect(27, 0, 667, 500);
        QTest::newRow("taller than the picture") << QSize(600, 600) << QRect(0, 75, 600, 450);
    }

    void keeps_its_proportions_in_a_window_of_another_shape()
    {
        QFETCH(QSize, granted);
        QFETCH(QRect, placed);
        if (EMULATED)
            QSKIP("under this emulator the program cannot start itself again as a reader");
        QTemporaryDir directory;
        make_entry("png 800x600", directory.path());
        const std::unique_ptr<Splash> splash = in(directory);
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash.get()));
        splash->resize(granted);
        QVERIFY(QTest::qWaitFor([&] { return splash->size() == granted; }));

        // Where the picture's own colour is, give or take a pixel where its edge is smoothed.
        const QImage shown = splash->grab().toImage();
        QRect box;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixelColor(x, y) == photo)
                    box |= QRect(x, y, 1, 1);
        const QRect expected = in_pixels(shown, placed);
        const int slack = qCeil(shown.devicePixelRatio());
        QVERIFY2(qAbs(box.left() - expected.left()) <= slack &&
                     qAbs(box.right() - expected.right()) <= slack &&
                     qAbs(box.top() - expected.top()) <= slack &&
                     qAbs(box.bottom() - expected.bottom()) <= slack,
                 qPrintable(QString("the picture is at %1,%2 %3x%4, not %5,%6 %7x%8")
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())
                                .arg(expected.x())
                                .arg(expected.y())
                                .arg(expected.width())
                                .arg(expected.height())));
    }

    void message_sits_at_the_bottom_in_white()
    {
        const QTemporaryDir directory;
        const std::unique_ptr<Splash> splash = in(directory);
        const QImage before = splash->grab().toImage();
        _show_message(*splash, "Loading...");
        QCOMPARE(splash->message(), "\n\n\n\n\n\n\nLoading...");
        const QImage after = splash->grab().toImage();

        // The message changes only the bottom of the picture, and adds white there: white text,
        // smoothed on the dark ground, is grey where it covers a pixel in part. In the small size
        // that room under the maker's name leaves, no stroke need cover a whole pixel.
        const QRect changed = changed_area(before, after);
        QVERIFY(!changed.isEmpty());
        QVERIFY2(changed.top() > after.height() * 3 / 4,
                 qPrintable(QString::number(changed.top())));
        QVERIFY(qAbs(changed.center().x() - after.width() / 2) < 20 * after.devicePixelRatio());
        int lightest = 0;
        for (int y = changed.top(); y <= changed.bottom(); ++y)
            for (int x = changed.left(); x <= changed.right(); ++x) {
                const QColor c = after.pixelColor(x, y);
                QVERIFY2(qAbs(c.red() - c.green()) <= 2 && qAbs(c.green() - c.blue()) <= 2,
                         qPrintable("a message pixel of colour " + c.name()));
                lightest = std::max(lightest, c.green());
            }
        QVERIFY2(lightest >= 200, qPrintable(QString("the lightest pixel is %1").arg(lightest)));
    }
};

int main(int argc, char *argv[])
{
    // The splash has its picture read by this program started again as a reader. What the splash
    // composes is tested here, not what the reader's budget lets through (picture_reader_test): on
    // a machine busy with the whole suite, a reader may need more processor time than its second.
    if (is_picture_reader(argc, argv)) {
        char budget[] = "60";
        argv[3] = budget;
        return run_picture_reader(argv);
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    SplashTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "splash_test.moc"
