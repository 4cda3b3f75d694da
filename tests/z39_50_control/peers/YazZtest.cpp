/*
 * Writes a small word list into the temporary folder, then launches yaz-ztest with that folder as
 * its working directory, where its log and PID files land too.
 */
#include "tests/z39_50_control/peers/YazZtest.h"

#include <QFile>

bool YazZtest::available()
{
    return !findProgram(QStringLiteral("yaz-ztest")).isEmpty();
}

bool YazZtest::start()
{
    QFile words(m_dir.filePath(QStringLiteral("dummy-words")));
    if (!words.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write dummy-words"));
    words.write("alpha:3\nbeta:5\ncomputer:12\ndelta:1\nepsilon:7\n");
    // Closed first, so the buffered words are in the file when the child reads it.
    words.close();
    return launch(findProgram(QStringLiteral("yaz-ztest")), [](quint16 port) {
        return QStringList{QStringLiteral("-T"),        QStringLiteral("-l"),
                           QStringLiteral("ztest.log"), QStringLiteral("-p"),
                           QStringLiteral("ztest.pid"), QStringLiteral("tcp:127.0.0.1:%1").arg(port)};
    });
}
