#include "dark_palette.h"

#include "check_box_style.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>

namespace {

QPalette dark_palette()
{
    // Roles not set here keep the platform's and the style's defaults.
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(18, 18, 18));
    palette.setColor(QPalette::WindowText, QColor(235, 235, 235));
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::AlternateBase, QColor(45, 45, 45));
    palette.setColor(QPalette::ToolTipBase, QColor(30, 30, 30));
    palette.setColor(QPalette::ToolTipText, QColor(235, 235, 235));
    palette.setColor(QPalette::Text, QColor(235, 235, 235));
    palette.setColor(QPalette::Button, QColor(45, 45, 45));
    palette.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    palette.setColor(QPalette::BrightText, QColor(255, 0, 0));
    palette.setColor(QPalette::Highlight, QColor(66, 133, 244));
    palette.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    return palette;
}

// A desktop's platform theme may give every program its own colour scheme and widget style while
// it runs: KDE's sets the application's palette and style whenever the user picks another scheme,
// style or global theme, over whatever the program chose. Such a change reaches the application
// object as ApplicationPaletteChange, and each widget as StyleChange. Once the event loop has
// handled it, this puts the program's own palette and style back, where they were replaced.
class OwnLook : public QObject
{
public:
    explicit OwnLook(QApplication &app)
        : QObject(&app)
    {
        app.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::ApplicationPaletteChange || type == QEvent::StyleChange) && !queued) {
            // Not at once: the theme is still in the middle of its change, and the old style is
            // deleted only after every widget has heard of the new one.
            queued = true;
            QMetaObject::invokeMethod(this, &OwnLook::restore, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void restore()
    {
        queued = false;
        // Only where a role of the program's own has another colour: setting the same palette
        // again would repaint every window for nothing. The palette goes first, as at start-up:
        // widgets with a style sheet take the application's palette as it is when a style is set.
        const QPalette current = QApplication::palette();
        const QPalette own = dark_palette();
        if (own.resolve(current) != current)
            QApplication::setPalette(own);
        if (!dynamic_cast<const CheckBoxStyle *>(QApplication::style()))
            QApplication::setStyle(new CheckBoxStyle);
    }

    bool queued = false;
};

} // namespace

void apply_dark_palette(QApplication &app)
{
    app.setPalette(dark_palette());
    app.setStyle(new CheckBoxStyle); // Fusion, found by name, with a visible check box
    new OwnLook(app);
}
