// The real program ends cleanly: started as a child process in a fresh home
// and asked to close as the updater asks, it exits with status 0 and no
// signal (the program-wide state must let go of Qt's resources before the
// application object ends).

#include "platform/net/SingleInstance.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

using platform::SingleInstance;

class ProgramExitTest : public QObject
{
    Q_OBJECT
private slots:
    void closeRequestEndsTheProgramWithStatusZero();
};

void ProgramExitTest::closeRequestEndsTheProgramWithStatusZero()
{
    if (QStringLiteral(QUILLON_QUILLCAT_PATH).isEmpty())
        QSKIP("the program is not part of this build");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString name = QStringLiteral("quillcat-exit-test-%1").arg(QCoreApplication::applicationPid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("QUILLON_INSTANCE_NAME"), name);

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(QUILLON_QUILLCAT_PATH), {});
    QVERIFY2(program.waitForStarted(30000), qPrintable(program.errorString()));
    // Listening means start-up is done and the event loop runs.
    QTRY_VERIFY_WITH_TIMEOUT(
        SingleInstance::isListening(name, home.path(), 200) || program.state() == QProcess::NotRunning, 60000);
    QCOMPARE(program.state(), QProcess::Running);

    QCOMPARE(SingleInstance::requestClose(name, home.path(), 30000), SingleInstance::CloseAnswer::Closing);
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit); // no signal
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(ProgramExitTest)
#include "programexit_qtest.moc"
