#include "splash.h"

#include "picture_reader.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QScreen>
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

// A picture read from splash.png, or the plain one in its place, with the names drawn on it.
Composed picture_from(QImage image)
{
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

// The window shows its picture whole, in its own proportions, within what the desktop's panels
// leave of the screen: on a screen with room for it, as it was composed; on a smaller one, smaller.
// A window manager or compositor may still give the window another shape than asked (a Wayland
// compositor's bounds): the picture is then scaled by one factor and centred on the background.
// Either way the window is handed a picture of its own size, which the toolkit's splash draws as
// it is.
Splash::Splash(const QPixmap &picture, qreal name_foot)
    : QSplashScreen(picture, Qt::WindowStaysOnTopHint)
{
    _set_picture(picture, name_foot);
}

Splash::~Splash() = default;

void Splash::_read(const std::filesystem::path &entry)
{
    ready_ = false;
    reader_ = new PictureReader(entry, qApp->devicePixelRatio(), std::chrono::seconds(1), this);
    connect(reader_, &PictureReader::read, this, [this](const QImage &image) {
        reader_->deleteLater();
        reader_ = nullptr;
        if (!image.isNull()) {
            const Composed composed = picture_from(image);
            _set_picture(composed.picture, composed.name_foot);
        }
        _become_ready();
    });
    // Most pictures take the reader a few tens of milliseconds; one that comes later takes the
    // plain picture's place when it comes.
    QTimer::singleShot(250, this, &Splash::_become_ready);
}

void Splash::_become_ready()
{
    if (ready_)
        return;
    ready_ = true;
    emit ready();
}

void Splash::_set_picture(const QPixmap &picture, qreal name_foot)
{
    picture_ = picture;
    name_foot_ = name_foot;
    const QRect room = screen()->availableGeometry();
    const QSize whole = _picture_size();
    _show_within(whole.width() > room.width() || whole.height() > room.height()
                     ? whole.scaled(room.size(), Qt::KeepAspectRatio).expandedTo({1, 1})
                     : whole);
    move(room.center() - rect().center());
    _fit_message_font();
}

bool Splash::event(QEvent *event)
{
    // The toolkit's own splash (Qt 6.5 and later) answers its show event by spinning the event
    // loop for up to a second until its native window is visible. That window is only shown after
    // the show event has been handled, so the wait always runs its full second, on X11 and Wayland
    // alike, and every timer of start-up would count from a second late. Shown from an event loop
    // that runs right after, the splash has no need to wait.
    if (event->type() == QEvent::Show)
        return QWidget::event(event);
    if (event->type() == QEvent::ApplicationFontChange)
        _fit_message_font();
    return QSplashScreen::event(event);
}

void Splash::resizeEvent(QResizeEvent *event)
{
    QSplashScreen::resizeEvent(event);
    if (picture_.isNull())
        return;
    if (size() != pixmap().deviceIndependentSize().toSize()) {
        _show_within(size());
        move(screen()->availableGeometry().center() - rect().center());
    }
    _fit_message_font();
}

// Closed once, on the main window, and never shown again.
void Splash::closeEvent(QCloseEvent *event)
{
    QSplashScreen::closeEvent(event);
    delete reader_;
    reader_ = nullptr;
    // The window is hidden only after this returns. Its backing store is another copy of the
    // picture, shared with the window system.
    QTimer::singleShot(0, this, [this] {
        picture_ = QPixmap();
        setPixmap(QPixmap());
        destroy();
    });
}

QSize Splash::_picture_size() const
{
    return picture_.deviceIndependentSize().toSize();
}

// Where the picture lies in a window of size: scaled by one factor to fit, and centred.
QRectF Splash::_placed(QSizeF size) const
{
    const QSizeF drawn = QSizeF(_picture_size()).scaled(size, Qt::KeepAspectRatio);
    return {QPointF((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2),
            drawn};
}

// Gives the window a picture of size, in device-independent pixels: the composed one, or that one
// placed on the background.
void Splash::_show_within(QSize size)
{
    if (size == _picture_size()) {
        setPixmap(picture_);
        return;
    }
    const qreal ratio = picture_.devicePixelRatio();
    QPixmap shown((QSizeF(size) * ratio).toSize());
    shown.setDevicePixelRatio(ratio);
    shown.fill(background);
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(_placed(size), picture_, picture_.rect());
    painter.end();
    setPixmap(shown);
}

std::unique_ptr<Splash> create_splash(const std::function<std::filesystem::path()> &directory)
{
    try {
        // The entry itself, following no link: a dangling link is an entry too. What lies behind
        // it is the reader's to open, which may wait on a file system that never answers.
        const std::filesystem::path entry = directory() / "splash.png";
        std::error_code unknown;
        if (!std::filesystem::exists(std::filesystem::symlink_status(entry, unknown))) {
            const Composed composed = generated_picture();
            return std::make_unique<Splash>(composed.picture, composed.name_foot);
        }
        const Composed plain = picture_from(QImage());
        auto splash = std::make_unique<Splash>(plain.picture, plain.name_foot);
        splash->_read(entry);
        return splash;
    } catch (const std::exception &error) {
        std::cout << "Splash error: " << error.what() << std::endl;
    } catch (...) {
        std::cout << "Splash error: " << std::endl;
    }
    return nullptr;
}

// The messages are in the desktop's font, at its own size where that fits and never below 10 px,
// on the picture as composed; shown smaller, the splash shrinks them with its picture. Their
// highest drawn row lies three clear rows, and one to spare for smoothing where there is room,
// below the name's lowest; they stand five pixels above the picture's foot where there is room
// for that, lower where there is not, and only where the picture is shrunk so far that even at
// its foot they would come nearer the name are they made smaller still.
void Splash::_fit_message_font()
{
    const QRectF drawn = _placed(size());
    const qreal k = drawn.height() / _picture_size().height();
    const QString all = messages.join(QString());
    // The messages at pixels px, standing on foot less margin: their highest drawn row's top, and
    // their baseline, in whole pixels.
    struct Line
    {
        QFont font;
        qreal top;
        qreal baseline;
    };
    const auto line = [&](qreal pixels, qreal foot, qreal margin) {
        QFont font = QApplication::font();
        font.setPixelSize(std::max(1, qRound(pixels)));
        const QRectF ink = QFontMetricsF(font, this).tightBoundingRect(all);
        const qreal baseline = std::floor(foot - margin - ink.bottom());
        return Line{font, baseline + ink.top(), baseline};
    };
    int pixels = std::max(QFontInfo(QApplication::font()).pixelSize(), 10);
    while (pixels > 10 && line(pixels, _picture_size().height(), 1).top < std::ceil(name_foot_) + 3)
        --pixels;

    // At least three clear rows below the name and one above the window's edge; the room left
    // goes first to a row to spare for smoothing, then to the margin, up to five pixels.
    const qreal clear = std::ceil(drawn.top() + name_foot_ * k) + 3;
    qreal shown = pixels * k;
    while (shown > 1 && line(shown, drawn.bottom(), 1).top < clear)
        shown -= 1;
    const qreal spare = line(shown, drawn.bottom(), 1).top - clear;
    const qreal margin = 1 + std::clamp(spare - 1, qreal(0), 5 * k - 1);
    const Line placed = line(shown, drawn.bottom(), margin);
    message_font_ = placed.font;
    message_baseline_ = placed.baseline;
    update();
}

// The message, the last line of what showMessage() was given, in white, centred at the foot.
void Splash::drawContents(QPainter *painter)
{
    const QString message = this->message().section('\n', -1);
    painter->setFont(message_font_);
    painter->setPen(Qt::white);
    const qreal width = QFontMetricsF(message_font_, this).horizontalAdvance(message);
    painter->drawText(QPointF((this->width() - width) / 2, message_baseline_), message);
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
