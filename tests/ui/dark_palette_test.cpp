#include "dark_palette.h"
#include "main_window.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// Relative luminance and contrast ratio as the web's accessibility guidelines define them.
double luminance(const QColor &colour)
{
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The least contrast, against the window, of the pixels along the outline of one of box's
// parts as its style places it: its indicator, or its focus frame.
double outline_contrast(QCheckBox &box, QStyle::SubElement part)
{
    const QImage picture = box.grab().toImage();
    QStyleOptionButton option;
    option.initFrom(&box);
    option.text = box.text();
    const QRect outline = box.style()->subElementRect(part, &option, &box);
    const QColor ground = box.window()->palette().color(QPalette::Window);
    double worst = 21;
    for (int x = outline.left(); x <= outline.right(); ++x)
        for (int y = outline.top(); y <= outline.bottom(); ++y)
            if (x == outline.left() || x == outline.right() || y == outline.top() ||
                y == outline.bottom())
                worst = std::min(worst, contrast(picture.pixelColor(x, y), ground));
    return worst;
}

double indicator_contrast(QCheckBox &box)
{
    return outline_contrast(box, QStyle::SE_CheckBoxIndicator);
}

// A light colour scheme, such as a desktop's platform theme gives the application: Breeze Light's
// window, text and button colours, every role of it set.
QPalette light_scheme()
{
    QPalette palette(QColor(252, 252, 252), QColor(239, 240, 241));
    palette.setColor(QPalette::WindowText, QColor(35, 38, 41));
    palette.setColor(QPalette::Text, QColor(35, 38, 41));
    palette.setColor(QPalette::ButtonText, QColor(35, 38, 41));
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    palette.setColor(QPalette::Highlight, QColor(61, 174, 233));
    return palette;
}

} // namespace

class DarkPaletteTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        apply_dark_palette(*qApp);
    }

    void role_has_its_colour_in_every_group_data()
    {
        QTest::addColumn<QPalette::ColorRole>("role");
        QTest::addColumn<QColor>("colour");

        QTest::newRow("Window") << QPalette::Window << QColor(18, 18, 18);
        QTest::newRow("WindowText") << QPalette::WindowText << QColor(235, 235, 235);
        QTest::newRow("Base") << QPalette::Base << QColor(30, 30, 30);
        QTest::newRow("AlternateBase") << QPalette::AlternateBase << QColor(45, 45, 45);
        QTest::newRow("ToolTipBase") << QPalette::ToolTipBase << QColor(30, 30, 30);
        QTest::newRow("ToolTipText") << QPalette::ToolTipText << QColor(235, 235, 235);
        QTest::newRow("Text") << QPalette::Text << QColor(235, 235, 235);
        QTest::newRow("Button") << QPalette::Button << QColor(45, 45, 45);
        QTest::newRow("ButtonText") << QPalette::ButtonText << QColor(235, 235, 235);
        QTest::newRow("BrightText") << QPalette::BrightText << QColor(255, 0, 0);
        QTest::newRow("Highlight") << QPalette::Highlight << QColor(66, 133, 244);
        QTest::newRow("HighlightedText") << QPalette::HighlightedText << QColor(255, 255, 255);
    }

    // Read after the style was set: a style that replaced the palette would fail here.
    void role_has_its_colour_in_every_group()
    {
        QFETCH(QPalette::ColorRole, role);
        QFETCH(QColor, colour);

        const QPalette palette = QApplication::palette();
        for (const QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(palette.color(group, role), colour);
    }

    void style_is_fusion()
    {
        const auto *style = qobject_cast<QProxyStyle *>(QApplication::style());
        QVERIFY(style);
        QCOMPARE(style->baseStyle()->name(), "fusion");
    }

    // WCAG's contrast of the check box's indicator, at its outline, against the window, ticked and
    // not: at least 3:1 all round, the least that a control's parts need.
    void check_box_indicator_stands_out_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::newRow("unticked") << false;
        QTest::newRow("ticked") << true;
    }

    void check_box_indicator_stands_out()
    {
        QFETCH(bool, ticked);
        QWidget window;
        QCheckBox box("Show times in UTC", &window);
        box.setChecked(ticked);
        window.resize(200, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const double worst = indicator_contrast(box);
        QVERIFY2(worst >= 3, qPrintable(QString("outline contrast %1:1").arg(worst)));
    }

    // WCAG's contrast of a focus indicator: the frame that the check box shows once the keyboard
    // has brought the focus to it, at least 3:1 against the window at every pixel of its outline.
    void check_box_focus_frame_stands_out()
    {
        QWidget window;
        QPushButton button("Next Full Moon", &window);
        QCheckBox box("Show times in UTC", &window);
        box.move(10, 40);
        window.resize(220, 80);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        button.setFocus();
        QTest::keyClick(&window, Qt::Key_Tab);
        QVERIFY(box.hasFocus());

        const double worst = outline_contrast(box, QStyle::SE_CheckBoxFocusRect);
        QVERIFY2(worst >= 3, qPrintable(QString("focus frame contrast %1:1").arg(worst)));
    }

    void first_window_is_drawn_dark()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.palette().color(QPalette::Window), QColor(18, 18, 18));
        QCOMPARE(window.style(), QApplication::style());
        const QImage picture = window.grab().toImage();
        QCOMPARE(picture.pixelColor(2, 2), QColor(18, 18, 18));
    }

    // A desktop that changes the application's colour scheme, widget style or both (a global
    // theme) while the window is up, as KDE's platform theme does: once the event loop has handled
    // the change, the window is drawn exactly as before, in the program's own colours and style.
    void keeps_its_look_when_the_desktop_changes_it_data()
    {
        QTest::addColumn<bool>("scheme");
        QTest::addColumn<bool>("style");
        QTest::newRow("colour scheme") << true << false;
        QTest::newRow("widget style") << false << true;
        QTest::newRow("global theme") << true << true;
    }

    void keeps_its_look_when_the_desktop_changes_it()
    {
        QFETCH(bool, scheme);
        QFETCH(bool, style);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage before = window.grab().toImage();

        if (scheme)
            QApplication::setPalette(light_scheme());
        if (style)
            QApplication::setStyle("Windows");
        // Until the event loop is idle again: what the change posted, and what that posted in turn.
        for (int round = 0; round < 100 && QCoreApplication::eventDispatcher()->processEvents({});
             ++round) {
        }

        const auto *own = qobject_cast<QProxyStyle *>(QApplication::style());
        QVERIFY(own);
        QCOMPARE(own->baseStyle()->name(), "fusion");
        const auto *title = window.findChild<QLabel *>();
        const auto *answer = window.findChild<QLabel *>("result");
        auto *box = window.findChild<QCheckBox *>("use_utc_checkbox");
        const auto *button = window.findChild<QPushButton *>();
        QCOMPARE(window.palette().color(QPalette::Window), QColor(18, 18, 18));
        for (const QLabel *label : {title, answer})
            QCOMPARE(label->palette().color(label->foregroundRole()), QColor(235, 235, 235));
        QCOMPARE(button->palette().color(QPalette::Button), QColor(45, 45, 45));
        QCOMPARE(button->palette().color(QPalette::ButtonText), QColor(235, 235, 235));
        QCOMPARE(box->palette().color(QPalette::WindowText), QColor(235, 235, 235));
        QVERIFY(indicator_contrast(*box) >= 3);
        QVERIFY2(window.grab().toImage() == before, "the window is drawn otherwise than before");
    }
};

QTEST_MAIN(DarkPaletteTest)
#include "dark_palette_test.moc"
