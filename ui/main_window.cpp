#include "main_window.h"

#include "events.h"
#include "format_event.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <iostream>

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)

#include <QAccessibleWidget>

namespace {

// Where the toolkit has no announcements, the answer is told as a notification, which a screen
// reader speaks as it appears (Orca 43, Debian 12's, does). Renaming the result label or a button
// is no use there: screen readers speak no new name of a label, and the toolkit tells a new name
// or description without the text. The notice has no size, so nothing of it is drawn.
class Notice : public QWidget
{
public:
    using QWidget::QWidget;

    static QAccessibleInterface *accessible(const QString &, QObject *object)
    {
        auto *notice = dynamic_cast<Notice *>(object);
        return notice ? new QAccessibleWidget(notice, QAccessible::Notification) : nullptr;
    }
};

} // namespace

#endif

MainWindow::MainWindow(Clock now, QWidget *parent)
    : QMainWindow(parent)
    , clock(std::move(now))
{
    setWindowTitle("Astronomy Events");
    // The height asked for is less than the layout needs (425 rows with the project's fonts), so
    // the window opens as tall as its layout, whatever height up to that is written here: to
    // change the window's height, change what it holds.
    resize(520, 390);

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);

    auto *title = new QLabel("Next Celestial Events");
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet("font-size: 22px; font-weight: 600;");
    layout->addWidget(title);

    result = new QLabel("Click a button to see the next event time");
    result->setObjectName("result");
    result->setAlignment(Qt::AlignCenter);
    result->setWordWrap(true);
    result->setStyleSheet("font-size: 16px;");
    // The window gives the label its width, whatever the text: a word longer than the window,
    // such as a zone name of any length, is cut off at the edge rather than widening the window
    // past the screen. The text itself, as assistive technology reads it, stays whole.
    QSizePolicy width_from_window(QSizePolicy::Ignored, QSizePolicy::Preferred);
    width_from_window.setHeightForWidth(true);
    result->setSizePolicy(width_from_window);
    layout->addWidget(result);

    use_utc_checkbox = new QCheckBox("Show times in UTC");
    use_utc_checkbox->setObjectName("use_utc_checkbox");
    layout->addWidget(use_utc_checkbox);

    // The descriptions name the astronomical event: the seasons in the texts are the northern
    // hemisphere's.
    const struct
    {
        const char *text;
        const char *event;
        void (MainWindow::*handler)();
    } buttons[] = {
        {"Next Full Moon", "Full moon", &MainWindow::show_full_moon},
        {"Next New Moon", "New moon", &MainWindow::show_new_moon},
        {"Next Summer Solstice", "June solstice", &MainWindow::show_summer_solstice},
        {"Next Autumnal Equinox", "September equinox", &MainWindow::show_autumnal_equinox},
        {"Next Winter Solstice", "December solstice", &MainWindow::show_winter_solstice},
        {"Next Spring Equinox", "March equinox", &MainWindow::show_spring_equinox},
    };
    for (const auto &[text, event, handler] : buttons) {
        auto *button = new QPushButton(text);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(36);
        button->setAccessibleDescription(event);
        // Return and Enter press the button that has the focus, as Space does.
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this, handler);
        layout->addWidget(button);
    }

    setCentralWidget(central);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    QAccessible::installFactory(Notice::accessible);
    notice = new Notice(central);
    notice->setObjectName("notice");
    notice->setGeometry(0, 0, 0, 0);
    notice->hide();
#endif
    // The keyboard starts on the first button, and the focus is drawn from the start rather than
    // only after the first Tab.
    central->findChild<QPushButton *>()->setFocus();
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void MainWindow::show_full_moon()
{
    show_event(astro::next_full_moon, "Next Full Moon: ");
}

void MainWindow::show_new_moon()
{
    show_event(astro::next_new_moon, "Next New Moon: ");
}

void MainWindow::show_summer_solstice()
{
    show_event(astro::next_june_solstice, "Next Summer Solstice: ");
}

void MainWindow::show_autumnal_equinox()
{
    show_event(astro::next_september_equinox, "Next Autumnal Equinox: ");
}

void MainWindow::show_winter_solstice()
{
    show_event(astro::next_december_solstice, "Next Winter Solstice: ");
}

void MainWindow::show_spring_equinox()
{
    show_event(astro::next_march_equinox, "Next Spring Equinox: ");
}

void MainWindow::show_event(Prediction predict, const QString &prefix)
{
    // An exception escaping a slot would end the program; a prediction that cannot be made leaves
    // the last answer standing and says why on standard error.
    try {
        const std::chrono::sys_seconds event = predict(clock());
        result->setText(prefix + format_event(event, !use_utc_checkbox->isChecked()));
        announce(result->text());
    } catch (const std::exception &error) {
        std::cerr << qPrintable(prefix) << "cannot be computed: " << error.what() << std::endl;
    }
}

void MainWindow::announce(const QString &text)
{
    // The answer appears away from the focus, which stays on the button, and screen readers do not
    // speak a change of name there; an announcement they speak. Pressing the same button again
    // announces again. The toolkit has announcements from 6.8 on.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(result, text);
    announcement.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&announcement);
#else
    notice->hide();
    notice->setAccessibleName(text);
    notice->show();
#endif
}
