#include "slowdown.h"

#include <QProcess>
#include <QTest>

#include <csignal>

// SIGTERM and SIGINT end the program at once with status 0 at every stage of start-up: never
// lost, never fatal, and nothing runs after them. Each row runs start-up in a process of its own
// (termination_stage), where the signal is raised at its stage, or sent from here while the main
// thread is stuck, waiting for what never comes or working without end.
class TerminationTest : public QObject
{
    Q_OBJECT

private slots:
    void ends_at_once_with_status_0_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("signal");
        for (const char *stage :
             {"before the application object", "in its constructor", "composing the splash",
              "showing the splash", "just before exec", "inside exec", "in a nested event loop",
              "waiting for ever", "working for ever"})
            for (const char *signal : {"SIGTERM", "SIGINT"})
                QTest::addRow("%s, %s", signal, stage) << stage << signal;
    }

    void ends_at_once_with_status_0()
    {
        QFETCH(QString, stage);
        QFETCH(QString, signal);
        // Built for another architecture, the stage runs under the emulator that runs this test.
        QStringList command = QString(STAGE_EMULATOR).split(u'|', Qt::SkipEmptyParts);
        const bool emulated = !command.isEmpty();
        command << TERMINATION_STAGE << stage << signal;
        QProcess program;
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
        const QByteArray there = stage.toUtf8() + '\n';
        if (stage.endsWith("for ever")) {
            QVERIFY2(QTest::qWaitFor([&] { return program.peek(there.size()) == there; },
                                     60'000 * slowdown()),
                     "the program never got there");
            ::kill(pid_t(program.processId()), signal == "SIGINT" ? SIGINT : SIGTERM);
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
        QCOMPARE(program.readAllStandardOutput(), there);
    }
};

QTEST_GUILESS_MAIN(TerminationTest)

#include "termination_test.moc"
