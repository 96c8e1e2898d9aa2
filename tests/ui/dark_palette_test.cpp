#include "dark_palette.h"
#include "main_window.h"

#include <QApplication>
#include <QStyle>
#include <QTest>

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

    void style_is_fusion() { QCOMPARE(QApplication::style()->name(), "fusion"); }

    void first_window_is_drawn_dark()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.palette().color(QPalette::Window), QColor(18, 18, 18));
        QCOMPARE(window.style()->name(), "fusion");
        const QImage picture = window.grab().toImage();
        QCOMPARE(picture.pixelColor(2, 2), QColor(18, 18, 18));
    }
};

QTEST_MAIN(DarkPaletteTest)
#include "dark_palette_test.moc"
