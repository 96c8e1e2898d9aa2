#include "splash.h"

#include "picture_reader.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSplashScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>

namespace {

// Drawn on the splash picture: the application's name at the top, its maker's at the bottom. The
// maker's name comes from the build (cmake/identity.cmake), as it also goes into the metainfo.
constexpr char APP_NAME[] = "Vespergild";
constexpr char ORG_NAME[] = MAKER;

const QColor background(20, 20, 20);

// The start-up messages, in the order they come.
const QStringList messages{"Starting...", "Initializing...", "Loading...", "Almost Ready!"};

// The splash window shows its picture whole, in its own proportions, within what the desktop's
// panels leave of the screen: on a screen with room for it, as it was composed; on a smaller one,
// smaller. A window manager or compositor may still give the window another shape than asked (a
// Wayland compositor's bounds): the picture is then scaled by one factor and centred on the
// background. Either way the window is handed a picture of its own size, which the toolkit's
// splash draws as it is.
//
// The messages are drawn by the toolkit's splash at its foot, in the window's font: the desktop's,
// made only as small as it takes to stay three clear rows below the maker's name, which on the
// generated picture ends a few rows above the picture's foot.
//
// Closed once, on the main window, and never shown again: it then lets go of its picture and of
// its native window, whose backing store is another copy of the picture, shared with the window
// system.
class Splash : public QSplashScreen
{
public:
    // name_foot: where the maker's name ends on picture, the edge below its lowest drawn row.
    Splash(const QPixmap &picture, qreal name_foot, Qt::WindowFlags flags)
        : QSplashScreen(picture, flags)
        , picture_(picture)
        , name_foot_(name_foot)
    {
        const QRect room = screen()->availableGeometry();
        const QSize whole = picture_size();
        if (whole.width() > room.width() || whole.height() > room.height())
            show_within(whole.scaled(room.size(), Qt::KeepAspectRatio).expandedTo({1, 1}));
        move(room.center() - rect().center());
        fit_message_font();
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
        if (event->type() == QEvent::ApplicationFontChange)
            fit_message_font();
        return QSplashScreen::event(event);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QSplashScreen::resizeEvent(event);
        if (picture_.isNull())
            return;
        if (size() != pixmap().deviceIndependentSize().toSize()) {
            show_within(size());
            move(screen()->availableGeometry().center() - rect().center());
        }
        fit_message_font();
    }

    void closeEvent(QCloseEvent *event) override
    {
        QSplashScreen::closeEvent(event);
        // The window is hidden only after this returns.
        QTimer::singleShot(0, this, [this] {
            picture_ = QPixmap();
            setPixmap(QPixmap());
            destroy();
        });
    }

private:
    QSize picture_size() const { return picture_.deviceIndependentSize().toSize(); }

    // Where the picture lies in a window of size: scaled by one factor to fit, and centred.
    QRectF placed(QSizeF size) const
    {
        const QSizeF drawn = QSizeF(picture_size()).scaled(size, Qt::KeepAspectRatio);
        return {QPointF((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2),
                drawn};
    }

    // Gives the window a picture of size, in device-independent pixels: the composed one, or that
    // one placed on the background.
    void show_within(QSize size)
    {
        if (size == picture_size()) {
            setPixmap(picture_);
            return;
        }
        const qreal ratio = picture_.devicePixelRatio();
        QPixmap shown((QSizeF(size) * ratio).toSize());
        shown.setDevicePixelRatio(ratio);
        shown.fill(background);
        QPainter painter(&shown);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(placed(size), picture_, picture_.rect());
        painter.end();
        setPixmap(shown);
    }

    // The desktop's font for the messages, at its own size where that fits: the message's highest
    // drawn row lies three clear rows, and one to spare for smoothing, below the name's lowest. The
    // messages stand on the foot of the window's text area, five pixels in, on a baseline in whole
    // pixels.
    void fit_message_font()
    {
        const QRectF drawn = placed(size());
        const qreal name_foot = drawn.top() + name_foot_ * drawn.height() / picture_size().height();
        const QString all = messages.join(QString());
        QFont font = QApplication::font();
        for (int pixels = QFontInfo(font).pixelSize(); pixels > 1; --pixels) {
            font.setPixelSize(pixels);
            const QFontMetricsF metrics(font, this);
            const qreal top =
                qRound(height() - 5 - metrics.descent()) + metrics.tightBoundingRect(all).top();
            if (top >= std::ceil(name_foot) + 4)
                break;
        }
        setFont(font);
    }

    QPixmap picture_;
    qreal name_foot_;
};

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

// The maker's name, centred in the footer band from row top to row bottom. Gives the edge below
// its lowest drawn row: the line's baseline, which text is drawn on in whole pixels, and how far
// the glyphs reach below it.
qreal draw_footer(QPainter &painter, const QPixmap &picture, int top, int bottom)
{
    painter.setPen(Qt::white);
    painter.setFont(courier(14, QFont::Bold));
    QRectF line;
    painter.drawText(band(picture, top, bottom), Qt::AlignCenter, ORG_NAME, &line);
    const QFontMetricsF metrics = painter.fontMetrics();
    return qRound(line.top() + metrics.ascent()) + metrics.tightBoundingRect(ORG_NAME).bottom();
}

// A composed picture, and the foot of the maker's name on it (draw_footer).
struct Composed
{
    QPixmap picture;
    qreal name_foot;
};

// Only a regular file, or a link to one, is read: a pipe or a device named like the picture holds
// none.
Composed picture_from(const std::filesystem::path &entry)
{
    std::error_code unknown;
    QImage image = std::filesystem::is_regular_file(entry, unknown)
                       ? read_picture(entry, qApp->devicePixelRatio())
                       : QImage();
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
    const qreal name_foot = draw_footer(painter, picture, height - 100, height - 50);
    painter.end();
    return {picture, name_foot};
}

Composed generated_picture()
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
    const qreal name_foot = draw_footer(painter, picture, height - 50, height);
    painter.end();
    return {picture, name_foot};
}

} // namespace

std::filesystem::path program_directory()
{
#ifdef Q_OS_LINUX
    std::error_code unknown;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", unknown);
    if (!unknown)
        return program.parent_path();
#endif
    return QCoreApplication::applicationDirPath().toStdU16String();
}

std::unique_ptr<QSplashScreen>
create_splash(const std::function<std::filesystem::path()> &directory)
{
    try {
        // A dangling link is an entry too.
        const std::filesystem::path entry = directory() / "splash.png";
        std::error_code unknown;
        const bool present =
            std::filesystem::exists(std::filesystem::symlink_status(entry, unknown));
        const Composed composed = present ? picture_from(entry) : generated_picture();
        return std::make_unique<Splash>(composed.picture, composed.name_foot,
                                        Qt::WindowStaysOnTopHint);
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
    const int step = int(5400 / messages.size());
    for (int i = 0; i < messages.size(); ++i)
        QTimer::singleShot(i * step, Qt::PreciseTimer, &splash,
                           [&splash, message = messages[i]] { _show_message(splash, message); });
}

void _show_message(QSplashScreen &splash, const QString &message)
{
    // The bottom alignment wins over the vertical centring in AlignCenter: the message is the last
    // of eight lines, at the foot of the picture.
    splash.showMessage(QString(7, '\n') + message, Qt::AlignBottom | Qt::AlignCenter, Qt::white);
}
