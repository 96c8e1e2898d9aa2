/*
 * Drives a real main window with simulated clicks and keys, and reads back its label, focus,
 * layout and accessibility data. The window asks a callable for the time, which returns the
 * fixture's own clock, so a test moves time by assigning to that field; the largest instant makes
 * a prediction fail. Nearly all tests share one window, shown once under Berlin time. The clock
 * and the check box are reset before each test but the label is not, so the test of the opening
 * text has to run before the first press.
 */
#include "captured_output.h"
#include "instants.h"
#include "main_window.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <ctime>

namespace {

// What the window has announced to assistive technology, where the toolkit has announcements.
QStringList announced;

// QAccessible takes a plain function pointer as its handler, which cannot carry state, so the
// messages go to the list above. Before Qt 6.8 the body is empty and the list stays empty.
void record_announcement([[maybe_unused]] QAccessibleEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The handler gets accessibility updates of other kinds too; the cast below holds only for
    // this type.
    if (event->type() == QAccessible::Announcement)
        announced << static_cast<QAccessibleAnnouncementEvent *>(event)->message();
#endif
}

// Counts the times the widgets it filters are shown.
class ShowCounter : public QObject
{
public:
    int shown = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        shown += event->type() == QEvent::Show;
        // False lets the event go on to the widget, so counting does not change what is shown.
        return false;
    }
};

// Compares the whole text and searches children at any depth. Returns null where no button
// matches; the window keeps ownership.
QPushButton *button_in(const QWidget &window, const QString &text)
{
    for (QPushButton *candidate : window.findChildren<QPushButton *>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

    astro::instant now = utc("2000-01-01 00:00:00");

    // Members are built in the order of declaration, so the clock is set before the window can ask
    // for it, and it outlives the window. The callable holds this and reads the field anew at each
    // call.
    MainWindow window{[this] { return now; }};

    QLabel *result() { return window.findChild<QLabel *>("result"); }
    QCheckBox *use_utc() { return window.findChild<QCheckBox *>("use_utc_checkbox"); }

    QPushButton *button(const QString &text) { return button_in(window, text); }

    // A missing button is recorded as a failure and ends this helper only: the calling test runs
    // on to its own checks. The click is delivered before mouseClick returns, so the label can be
    // read straight afterwards.
    void press(const QString &text)
    {
        QPushButton *target = button(text);
        QVERIFY2(target, qPrintable("no button " + text));
        QTest::mouseClick(target, Qt::LeftButton);
    }

    // The text of each control that the focus visits from the check box on, key after key.
    QStringList focus_path(Qt::Key key)
    {
        use_utc()->setFocus();
        QStringList path;
        // Seven controls take eight rounds, so that the path closes where it began. Each text is
        // noted before the key is sent, which puts the check box first. Focus on any other kind of
        // widget uses up a round without an entry, and the list comes out short.
        for (int i = 0; i < 8; ++i) {
            QWidget *focus = QApplication::focusWidget();
            if (auto *box = qobject_cast<QCheckBox *>(focus))
                path << box->text();
            else if (auto *push = qobject_cast<QPushButton *>(focus))
                path << push->text();
            QTest::keyClick(focus, key);
        }
        return path;
    }

private slots:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
        window.show();
        // The toolkit has no focus widget while none of its windows is active, so the keyboard
        // tests depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // In a window just opened, before any click: the keyboard starts on the first button, and its
    // focus is drawn, so the first Space or Return is no surprise.
    void keyboard_starts_on_next_full_moon_with_focus_drawn()
    {
        MainWindow opened([this] { return now; });
        opened.show();
        QVERIFY(QTest::qWaitForWindowActive(&opened));
        QCOMPARE(QApplication::focusWidget(), button_in(opened, "Next Full Moon"));
        const QImage focused = button_in(opened, "Next Full Moon")->grab().toImage();
        const QImage plain = button_in(opened, "Next New Moon")->grab().toImage();
        QCOMPARE(focused.size(), plain.size());
        const int middle = plain.height() / 2;
        // Only the two leftmost columns at half height are compared. The texts differ further in,
        // so comparing whole pictures would find a difference even with no focus drawn.
        QVERIFY2(focused.pixel(0, middle) != plain.pixel(0, middle) ||
                     focused.pixel(1, middle) != plain.pixel(1, middle),
                 "the focused button's edge looks like any other's");
    }

    void init()
    {
        // The test above opens a window of its own, which takes the activation away from the
        // shared one.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        now = utc("2000-01-01 00:00:00");
        use_utc()->setChecked(false);
    }

    void offers_six_buttons_in_order_below_the_result()
    {
        QCOMPARE(window.windowTitle(), "Astronomy Events");
        QCOMPARE(result()->text(), "Click a button to see the next event time");
        QVERIFY(!use_utc()->isChecked());
        QStringList texts;
        for (QPushButton *button : window.findChildren<QPushButton *>()) {
            texts << button->text();
            QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY(button->height() >= 36);
        }
        QCOMPARE(texts, QStringList({"Next Full Moon", "Next New Moon", "Next Summer Solstice",
                                     "Next Autumnal Equinox", "Next Winter Solstice",
                                     "Next Spring Equinox"}));
        // Index 1 means that exactly one item of the layout comes before the label.
        QCOMPARE(window.centralWidget()->layout()->indexOf(result()), 1);
    }

    void press_shows_prefix_and_event_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("utc");
        QTest::addColumn<QString>("text");

        QTest::newRow("full moon, UTC")
            << "Next Full Moon" << true << "Next Full Moon: 2000-01-21 08:42 UTC";
        QTest::newRow("new moon, UTC")
            << "Next New Moon" << true << "Next New Moon: 2000-01-06 14:20 UTC";
        QTest::newRow("June solstice, UTC")
            << "Next Summer Solstice" << true << "Next Summer Solstice: 2000-06-21 01:37 UTC";
        QTest::newRow("September equinox, UTC")
            << "Next Autumnal Equinox" << true << "Next Autumnal Equinox: 2000-09-22 17:12 UTC";
        QTest::newRow("December solstice, UTC")
            << "Next Winter Solstice" << true << "Next Winter Solstice: 2000-12-21 13:25 UTC";
        QTest::newRow("March equinox, UTC")
            << "Next Spring Equinox" << true << "Next Spring Equinox: 2000-03-20 07:26 UTC";
        QTest::newRow("full moon, Berlin winter time")
            << "Next Full Moon" << false << "Next Full Moon: 2000-01-21 09:42 CET";
        // The clock stands in January, yet the answer is in summer time: the offset is that of the
        // event, not of the moment of asking. 01:37 UTC plus two hours is 03:37.
        QTest::newRow("June solstice, Berlin summer time")
            << "Next Summer Solstice" << false << "Next Summer Solstice: 2000-06-21 03:37 CEST";
    }

    void press_shows_prefix_and_event()
    {
        QFETCH(QString, button);
        QFETCH(bool, utc);
        QFETCH(QString, text);

        use_utc()->setChecked(utc);
        press(button);
        QCOMPARE(result()->text(), text);
    }

    void key_presses_the_focused_button_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("Return") << Qt::Key_Return;
        QTest::newRow("Enter") << Qt::Key_Enter;
        QTest::newRow("Space") << Qt::Key_Space;
    }

    // Outside a dialog, a push button does not by default answer to Return or Enter as it does to
    // Space, so each key has its own row.
    void key_presses_the_focused_button()
    {
        QFETCH(Qt::Key, key);
        use_utc()->setChecked(true);
        button("Next New Moon")->setFocus();
        QTest::keyClick(button("Next New Moon"), key);
        QCOMPARE(result()->text(), "Next New Moon: 2000-01-06 14:20 UTC");
    }

    void tab_visits_every_control_in_visible_order()
    {
        const QStringList order{"Show times in UTC",     "Next Full Moon",
                                "Next New Moon",         "Next Summer Solstice",
                                "Next Autumnal Equinox", "Next Winter Solstice",
                                "Next Spring Equinox",   "Show times in UTC"};
        QCOMPARE(focus_path(Qt::Key_Tab), order);
        QStringList backwards = order;
        // The list begins and ends with the check box, so reversed it still starts where
        // focus_path puts the focus.
        std::reverse(backwards.begin(), backwards.end());
        QCOMPARE(focus_path(Qt::Key_Backtab), backwards);
    }

    void check_box_counts_from_the_next_press()
    {
        press("Next Full Moon");
        QCOMPARE(result()->text(), "Next Full Moon: 2000-01-21 09:42 CET");

        // Without a position the click would go to the widget's centre, which in a wide check box
        // can lie beyond its text, where a click does not toggle it.
        QTest::mouseClick(use_utc(), Qt::LeftButton, {}, {8, use_utc()->height() / 2}); // the box
        QVERIFY(use_utc()->isChecked());
        // Toggling alone leaves the old answer standing, still in CET.
        QCOMPARE(result()->text(), "Next Full Moon: 2000-01-21 09:42 CET");

        press("Next Full Moon");
        QCOMPARE(result()->text(), "Next Full Moon: 2000-01-21 08:42 UTC");
        now = utc("2000-01-10 00:00:00"); // no full moon has passed
        press("Next Full Moon");
        QCOMPARE(result()->text(), "Next Full Moon: 2000-01-21 08:42 UTC");
    }

    // Each successful press announces the label's new text, also a second press of the same
    // button; a failed one announces nothing.
    void each_answer_is_announced()
    {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        QSKIP("The toolkit has announcements from Qt 6.8 on.");
#endif
        // The list outlives a test, so it is emptied before recording starts.
        announced.clear();
        QAccessible::installUpdateHandler(record_announcement);
        use_utc()->setChecked(true);
        press("Next Full Moon");
        press("Next Full Moon");
        press("Next Spring Equinox");
        now = astro::instant::max();
        {
            CapturedOutput err(stderr);
            press("Next New Moon");
        }
        // Taken out before the comparison, because a failed QCOMPARE leaves the function at once
        // and the handler would stay installed for later tests.
        QAccessible::installUpdateHandler(nullptr);
        QCOMPARE(announced, QStringList({"Next Full Moon: 2000-01-21 08:42 UTC",
                                         "Next Full Moon: 2000-01-21 08:42 UTC",
                                         "Next Spring Equinox: 2000-03-20 07:26 UTC"}));
    }

    // Where the toolkit has no announcements (before Qt 6.8), each answer is told as a notification
    // that appears anew with each press, which screen readers speak, and that has no size, so that
    // nothing of it is drawn. Where it has them, they alone tell the answer.
    void each_answer_is_a_notification_before_announcements()
    {
        auto *notice = window.findChild<QWidget *>("notice");
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QVERIFY(!notice);
#else
        QVERIFY(notice);
        QAccessibleInterface *told = QAccessible::queryAccessibleInterface(notice);
        QCOMPARE(told->role(), QAccessible::Notification);
        ShowCounter appearances;
        // The filter lives only as long as this test; Qt drops a destroyed filter by itself.
        notice->installEventFilter(&appearances);
        int presses = 0;
        for (const char *button : {"Next Full Moon", "Next Full Moon", "Next Spring Equinox"}) {
            press(button);
            // Exactly one more Show event per press: a notice that merely stayed visible would
            // leave the count behind, also for the repeated button.
            QCOMPARE(appearances.shown, ++presses);
            QVERIFY(notice->isVisible());
            QVERIFY(notice->size().isEmpty());
            QCOMPARE(told->text(QAccessible::Name), result()->text());
        }
#endif
    }

    // A zone name of any length, here a TZ of 10,000 letters, leaves the window as wide as it was:
    // the label cuts off what does not fit, and its text stays whole for assistive technology.
    void long_zone_name_keeps_the_window_width()
    {
        const QString name(10000, 'A');
        // In a TZ value the letters name the zone and the number gives its offset. With 0 the
        // local time equals UTC, so the answer still reads 08:42 and only the name is long.
        qputenv("TZ", name.toLatin1() + "0");
        tzset();
        const int width = window.width();
        press("Next Full Moon");
        // Berlin is put back before the checks, so that a failing one does not leave the long name
        // to the tests that follow.
        qputenv("TZ", "Europe/Berlin");
        tzset();

        QCOMPARE(result()->text(), "Next Full Moon: 2000-01-21 08:42 " + name);
        QCOMPARE(QAccessible::queryAccessibleInterface(result())->text(QAccessible::Name),
                 result()->text());
        QVERIFY(window.centralWidget()->minimumSizeHint().width() <= width);
        // What the layouts would do at the next turn of the event loop, now.
        window.centralWidget()->layout()->activate();
        window.layout()->activate();
        QCOMPARE(window.width(), width);
        QCOMPARE(result()->width(), window.centralWidget()->contentsRect().width() - 48);
    }

    void failed_prediction_keeps_the_text_and_says_why_on_stderr()
    {
        // A successful press first, so that there is an answer to keep. It comes before the
        // capture starts, which leaves only the two failures in the captured text.
        press("Next New Moon");
        const QString before = result()->text();

        now = astro::instant::max();
        CapturedOutput out(stdout), err(stderr);
        press("Next Full Moon");
        press("Next Spring Equinox");

        QCOMPARE(result()->text(), before);
        QCOMPARE(out.text(), QByteArray());
        // Trimming removes the last line's newline; otherwise the split would yield an empty third
        // entry.
        const QList<QByteArray> lines = err.text().trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith("Next Full Moon: cannot be computed: The instant "), lines[0]);
        QVERIFY2(lines[1].startsWith("Next Spring Equinox: cannot be computed: "), lines[1]);
    }
};

// The fixture holds a widget as a member, which needs a QApplication to exist already. This macro
// creates the application first and the test object after it.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
