#pragma once
// Runs the scripting tool bmedit as a process offscreen: the script on its
// standard input, in a folder, with arguments and extra environment values;
// the lines it printed, or "not started" / "not finished".

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <utility>

namespace editortest {

// How the caller waits for the tool to end, false when it did not in time. The
// default blocks; a test whose peer runs in the test's own event loop gives one
// that keeps that loop running.
using BmeditWait = std::function<bool(QProcess& tool)>;

inline QStringList runBmedit(const QString& program, const QString& folder, const QStringList& args,
                             const QString& script,
                             std::initializer_list<std::pair<const char*, const char*>> environment = {},
                             const BmeditWait& wait = {})
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const auto& [name, value] : environment)
        env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    tool.setProcessEnvironment(env);
    tool.setWorkingDirectory(folder);
    tool.start(program, args);
    if (!tool.waitForStarted(60000))
        return {QStringLiteral("not started")};
    tool.write(script.toUtf8());
    tool.closeWriteChannel();
    if (!(wait ? wait(tool) : tool.waitForFinished(120000))) {
        tool.kill();
        tool.waitForFinished();
        return {QStringLiteral("not finished")};
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace editortest
