#pragma once

#include "program_directory.h"

#include <QPixmap>
#include <QSplashScreen>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>

class PictureReader;

// The start-up splash screen, staying on top of other windows. Its picture is "splash.png" from
// the folder that directory() gives, scaled smoothly to fit 800 by 600 by a picture reader; a plain
// dark 800 by 600 picture while the reader has not answered, and for good where the entry holds no
// picture that it reads; or, where there is no such entry, a dark 800 by 600 picture with a skull
// drawn in text. The names go on top. The window shows the picture whole and in its proportions
// within what the desktop's panels leave of the screen, smaller where it must be, with the
// messages in the desktop's font, clear of the maker's name. Once closed, it ends a reader still at
// work and gives back its picture and its native window; the object lives on.
class Splash : public QSplashScreen
{
    Q_OBJECT

public:
    // picture, and name_foot: where the maker's name ends on it, the edge below its lowest row.
    Splash(const QPixmap &picture, qreal name_foot);
    ~Splash() override;

    // Whether its picture is composed and it may show: at once without an entry; where there is
    // one, once the reader answered or a quarter of a second has passed, whichever comes first.
    bool is_ready() const { return ready_; }
    // Whether a reader is still at work, whose picture will take the place of the plain one.
    bool is_reading() const { return reader_ != nullptr; }

    // Has entry read; meanwhile the picture is the plain one.
    void _read(const std::filesystem::path &entry);

signals:
    // It has become ready (is_ready()).
    void ready();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void drawContents(QPainter *painter) override;

private:
    void _set_picture(const QPixmap &picture, qreal name_foot);
    void _become_ready();
    QSize _picture_size() const;
    QRectF _placed(QSizeF size) const;
    void _show_within(QSize size);
    void _fit_message_font();

    QPixmap picture_;
    qreal name_foot_;
    QFont message_font_;
    qreal message_baseline_ = 0;
    PictureReader *reader_ = nullptr;
    bool ready_ = true;
};

// Composes the splash. Any failure while composing it prints "Splash error: " and its description
// as one line on standard output and gives null: start-up goes on without a splash.
std::unique_ptr<Splash>
create_splash(const std::function<std::filesystem::path()> &directory = program_directory);

// Shows splash and puts the four start-up messages on it at quarter steps of 5400 ms, the first as
// soon as the event loop runs.
void show_splash(QSplashScreen &splash);

// Puts message on splash, at the bottom of the picture, centred, in white.
void _show_message(QSplashScreen &splash, const QString &message);
