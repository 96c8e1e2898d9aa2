#include "slowdown.h"

#include <QProcess>
#include <QTest>

// SIGTERM and SIGINT end the program with status 0 at every stage of start-up: never lost, never
// fatal. Each row runs start-up in a process of its own (termination_stage) and raises the signal
// there, at its stage. A main thread that does not end after the signal, waiting for what never
// comes or working without end, is ended by the program's own watch, which says so on standard
// error; with status 0 all the same, as the signal asked.
class TerminationTest : public QObject
{
    Q_OBJECT

private slots:
    void ends_with_status_0_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QByteArray>("printed"); // on standard output
        QTest::addColumn<QByteArray>("said");    // on standard error, where it is looked at
        for (const char *stage :
             {"before the application object", "in its constructor", "composing the splash",
              "showing the splash", "just before exec", "inside exec"})
            for (const char *signal : {"SIGTERM", "SIGINT"})
                QTest::addRow("%s, %s", signal, stage)
                    << stage << signal << QByteArray("ended before the main window\n")
                    << QByteArray();
        QTest::newRow("SIGTERM, main thread waiting for ever")
            << "waiting for ever" << "SIGTERM" << QByteArray()
            << QByteArray("termination_stage: did not end after SIGTERM: its main thread has "
                          "stopped, waiting for what does not come; ending it now\n");
        QTest::newRow("SIGINT, main thread working for ever")
            << "working for ever" << "SIGINT" << QByteArray()
            << QByteArray("termination_stage: did not end after SIGINT: its main thread is still "
                          "at work after 3 s of processor time; ending it now\n");
    }

    void ends_with_status_0()
    {
        QFETCH(QString, stage);
        QFETCH(QString, signal);
        QFETCH(QByteArray, printed);
        QFETCH(QByteArray, said);
        // Built for another architecture, the stage runs under the emulator that runs this test.
        QStringList command = QString(STAGE_EMULATOR).split(u'|', Qt::SkipEmptyParts);
        const bool emulated = !command.isEmpty();
        command << TERMINATION_STAGE << stage << signal;
        QProcess program;
        if (said.isEmpty())
            program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(command.takeFirst(), command);
        if (!program.waitForStarted()) {
            // qemu-user before 8.0 (Debian 12's) refuses the clone() with a process file
            // descriptor that QProcess makes, so an emulated test can start no process at all.
            // emulated_test still ends the emulated program with SIGTERM.
            if (emulated && program.error() == QProcess::FailedToStart)
                QSKIP(qPrintable("the emulator cannot start a process: " + program.errorString()));
            QFAIL(qPrintable(program.errorString()));
        }
        // The main window would come at 5400 ms, and the program would then run for ever: one
        // still running a minute on lost the signal.
        if (!program.waitForFinished(60'000 * slowdown())) {
            program.kill();
            program.waitForFinished();
            QFAIL("the signal was lost: the program still ran long after");
        }
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(program.readAllStandardOutput(), printed);
        if (!said.isEmpty())
            QCOMPARE(program.readAllStandardError(), said);
    }
};

QTEST_GUILESS_MAIN(TerminationTest)

#include "termination_test.moc"
