#include "application.h"
#include "main_window.h"

#include <QCheckBox>
#include <QTest>
#include <QTranslator>

namespace {

// What the toolkit's own Hebrew, Arabic or Persian translations say, which a desktop's platform
// theme loads for the user's language: lay the widgets out right to left.
class RightToLeftTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *source, const char *, int) const override
    {
        return QByteArray(source) == "QT_LAYOUT_DIRECTION" ? "RTL" : QString();
    }
};

} // namespace

// The program's texts are English, so its window reads left to right whatever language the
// toolkit speaks: "Show times in UTC" stays right of its box.
class LayoutDirectionTest : public QObject
{
    Q_OBJECT

private slots:
    void stays_left_to_right_under_a_right_to_left_translation()
    {
        RightToLeftTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        QCoreApplication::sendPostedEvents();
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        const auto *box = window.findChild<QCheckBox *>("use_utc_checkbox");
        QCOMPARE(box->layoutDirection(), Qt::LeftToRight);
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    LayoutDirectionTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "layout_direction_test.moc"
