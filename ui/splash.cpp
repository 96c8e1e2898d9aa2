#include "splash.h"

#include "picture_reader.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSplashScreen>
#include <QTimer>

#include <exception>
#include <iostream>

namespace {

// Drawn on the splash picture: the application's name at the top, its maker's at the bottom. The
// maker's name comes from the build (cmake/identity.cmake), as it also goes into the metainfo.
constexpr char APP_NAME[] = "Vespergild";
constexpr char ORG_NAME[] = MAKER;

// Where and in what colour the start-up messages go on the picture.
constexpr int message_alignment = Qt::AlignBottom | Qt::AlignCenter;
const QColor message_colour = Qt::white;

// Closed once, on the main window, and never shown again: it then lets go of its picture and of
// its native window, whose backing store is another copy of the picture, shared with the window
// system.
//
// On a screen smaller than the picture, in device-independent pixels, the window shows all of it
// smaller, proportions kept, with the message shrunk along: else the maker's name and the messages
// would be off the screen. The screen's whole size counts, not what panels leave of it, so that an
// 800 by 600 screen keeps the picture as it is. The picture itself stays as it was composed.
class Splash : public QSplashScreen
{
public:
    Splash(const QPixmap &picture, Qt::WindowFlags flags)
        : QSplashScreen(picture, flags)
    {
        const QRect room = screen()->geometry();
        const QSize whole = picture_size();
        if (whole.width() <= room.width() && whole.height() <= room.height())
            return;
        const QSize shown = whole.scaled(room.size(), Qt::KeepAspectRatio);
        resize(shown);
        move(room.center() - QRect(QPoint(), shown).center());
    }

protected:
    bool event(QEvent *event) override
    {
        // The toolkit's own splash (Qt 6.5 and later) answers its show event by spinning the event
        // loop for up to a second until its native window is visible. That window is only shown
        // after the show event has been handled, so the wait always runs its full second, on X11
        // and Wayland alike, and every timer of start-up would count from a second late. Shown
        // from an event loop that runs right after, the splash has no need to wait.
        if (event->type() == QEvent::Show)
            return QWidget::event(event);
        if (event->type() == QEvent::Paint && !pixmap().isNull() && size() != picture_size()) {
            paint_smaller();
            return QWidget::event(event);
        }
        return QSplashScreen::event(event);
    }

    void closeEvent(QCloseEvent *event) override
    {
        QSplashScreen::closeEvent(event);
        // The window is hidden only after this returns.
        QTimer::singleShot(0, this, [this] {
            setPixmap(QPixmap());
            destroy();
        });
    }

private:
    QSize picture_size() const { return pixmap().deviceIndependentSize().toSize(); }

    // The picture and its message as on a screen with room, drawn at the window's smaller scale.
    void paint_smaller()
    {
        const QSize whole = picture_size();
        QPainter painter(this);
        painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing |
                               QPainter::TextAntialiasing);
        painter.setLayoutDirection(layoutDirection());
        painter.scale(double(width()) / whole.width(), double(height()) / whole.height());
        painter.drawPixmap(QPoint(), pixmap());
        painter.setFont(font());
        painter.setPen(message_colour);
        painter.drawText(QRect(QPoint(), whole).adjusted(5, 5, -5, -5), message_alignment,
                         message());
    }
};

const QColor background(20, 20, 20);

// Sizes, positions and fonts are in device-independent pixels; a picture is drawn with all the
// device pixels that the screens give them (two for one at a scale of 2), so it stays sharp.
QSize in_device_pixels(QSize size)
{
    return (QSizeF(size) * qApp->devicePixelRatio()).toSize();
}

QPixmap plain_picture()
{
    QPixmap picture(in_device_pixels({800, 600}));
    picture.setDevicePixelRatio(qApp->devicePixelRatio());
    picture.fill(background);
    return picture;
}

// Courier, or where no font answers to that name another fixed-width face: the skull's columns
// line up only in one.
QFont courier(int point_size, QFont::Weight weight = QFont::Normal)
{
    QFont font("Courier", point_size, weight);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// The full width of picture from row top to row bottom, both included, in device-independent
// pixels.
QRect band(const QPixmap &picture, int top, int bottom)
{
    QRect rect({}, picture.deviceIndependentSize().toSize());
    rect.setTop(top);
    rect.setBottom(bottom);
    return rect;
}

// The application's name, centred in the title band.
void draw_title(QPainter &painter, const QPixmap &picture)
{
    painter.setPen(Qt::white);
    painter.setFont(courier(38, QFont::Bold));
    painter.drawText(band(picture, 40, 100), Qt::AlignCenter, APP_NAME);
}

// The maker's name, centred in the footer band from row top to row bottom.
void draw_footer(QPainter &painter, const QPixmap &picture, int top, int bottom)
{
    painter.setPen(Qt::white);
    painter.setFont(courier(14, QFont::Bold));
    painter.drawText(band(picture, top, bottom), Qt::AlignCenter, ORG_NAME);
}

// Only a regular file, or a link to one, is read: a pipe or a device named like the picture holds
// none.
QPixmap picture_from(const QFileInfo &entry)
{
    QImage image =
        entry.isFile() ? read_picture(entry.filePath(), qApp->devicePixelRatio()) : QImage();
    QPixmap picture;
    if (image.isNull()) {
        picture = plain_picture();
    } else {
        picture = QPixmap::fromImage(std::move(image));
        picture.setDevicePixelRatio(qApp->devicePixelRatio());
    }

    const int height = int(picture.deviceIndependentSize().height());
    QPainter painter(&picture);
    draw_title(painter, picture);
    draw_footer(painter, picture, height - 100, height - 50);
    painter.end();
    return picture;
}

QPixmap generated_picture()
{
    QPixmap picture = plain_picture();
    const int height = int(picture.deviceIndependentSize().height());
    QPainter painter(&picture);
    draw_title(painter, picture);

    painter.setFont(courier(14));
    const char *const skull[] = {
        "        ___________      ", "       /           \\    ", "      |  O       O  |   ",
        "      |      ^      |   ",  "      |   \\_____/   |   ", "       \\_         _/    ",
        "         |_______|      ",
    };
    for (int i = 0; i < 7; ++i)
        painter.drawText(250, 250 + 25 * i, skull[i]);

    // This band ends one row below the picture's last row.
    draw_footer(painter, picture, height - 50, height);
    painter.end();
    return picture;
}

} // namespace

std::unique_ptr<QSplashScreen> create_splash(const std::function<QString()> &directory)
{
    try {
        // A dangling link is an entry too.
        const QFileInfo entry(QDir(directory()).filePath("splash.png"));
        const bool present = entry.exists() || entry.isSymLink();
        const QPixmap picture = present ? picture_from(entry) : generated_picture();
        return std::make_unique<Splash>(picture, Qt::WindowStaysOnTopHint);
    } catch (const std::exception &error) {
        std::cout << "Splash error: " << error.what() << std::endl;
    } catch (...) {
        std::cout << "Splash error: " << std::endl;
    }
    return nullptr;
}

void show_splash(QSplashScreen &splash)
{
    splash.show();
    const QStringList messages{"Starting...", "Initializing...", "Loading...", "Almost Ready!"};
    const int step = int(5400 / messages.size());
    for (int i = 0; i < messages.size(); ++i)
        QTimer::singleShot(i * step, Qt::PreciseTimer, &splash,
                           [&splash, message = messages[i]] { _show_message(splash, message); });
}

void _show_message(QSplashScreen &splash, const QString &message)
{
    // The bottom alignment wins over the vertical centring in AlignCenter: the message is the last
    // of eight lines, at the foot of the picture.
    splash.showMessage(QString(7, '\n') + message, message_alignment, message_colour);
}
