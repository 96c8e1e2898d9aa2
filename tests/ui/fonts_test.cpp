#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QTest>

// The pictures that the tests compare are drawn in the fonts that the tests' own configuration
// pins. Should a font be missing, or the configuration not reach the toolkit, another face would be
// drawn without a word, and the pictures would differ for no visible reason: this says why.
class FontsTest : public QObject
{
    Q_OBJECT

private slots:
    void pinned_family_is_drawn_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QString>("family");
        QTest::newRow("the splash's Courier") << QFont("Courier") << "Liberation Mono";
        QTest::newRow("the window's text") << QApplication::font() << "DejaVu Sans";
    }

    void pinned_family_is_drawn()
    {
        QFETCH(QFont, font);
        QFETCH(QString, family);
        const QString drawn = QFontInfo(font).family();
        QVERIFY2(drawn == family,
                 qPrintable(QString("%1 is drawn in %2, not %3: FONTCONFIG_FILE (%4) does not give "
                                    "the tests' fonts")
                                .arg(font.family(), drawn, family,
                                     qEnvironmentVariable("FONTCONFIG_FILE", "unset"))));
    }
};

QTEST_MAIN(FontsTest)
#include "fonts_test.moc"
