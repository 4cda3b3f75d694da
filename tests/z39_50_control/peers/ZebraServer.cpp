/*
 * Brings up a Zebra target in steps that must run in this order: the configuration is copied and
 * adjusted, zebraidx builds the index from record files, and only then does launch() start
 * zebrasrv. The steps share the temporary folder m_dir. Both programs run with it as their working
 * directory, so names such as zebra.cfg, records and zebrasrv.log are relative to it. The first
 * step that fails ends start() with false and leaves its reason for lastError().
 */
#include "tests/z39_50_control/peers/ZebraServer.h"

#include "tests/z39_50_control/peers/MarcFixture.h"

#include <QDir>
#include <QFile>

namespace {

bool copyFile(const QString& from, const QString& to)
{
    // QFile::copy() refuses to overwrite, so an old target has to go first. The result is ignored
    // because the target is usually absent.
    QFile::remove(to);
    return QFile::copy(from, to);
}

bool writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    // A short write counts as a failure too, not just a file that cannot be opened.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

} // namespace

bool ZebraServer::available()
{
    return !findProgram(QStringLiteral("zebrasrv")).isEmpty()
           && !findProgram(QStringLiteral("zebraidx")).isEmpty();
}

bool ZebraServer::start(const Options& options)
{
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder"));
    if (!writeConfiguration(options))
        return fail(QStringLiteral("cannot write the Zebra configuration"));
    if (options.databases.isEmpty()) {
        // loadRecords() has already stored the reason when it fails, so start() adds no text of
        // its own.
        if (!loadRecords(options.records.isEmpty() ? MarcFixture::sampleRecords() : options.records))
            return false;
    } else {
        // init empties the register, so it runs once before the loop; loadDatabase() only updates.
        // An init for each database would wipe the ones loaded before it.
        if (!runIndexer({QStringLiteral("-c"), QStringLiteral("zebra.cfg"), QStringLiteral("init")}))
            return false;
        for (int k = 0; k < options.databases.size(); ++k) {
            if (!loadDatabase(options.databases[k].name, options.databases[k].records, k))
                return false;
        }
    }
    return launch(findProgram(QStringLiteral("zebrasrv")), [](quint16 port) {
        return QStringList{QStringLiteral("-T"),           QStringLiteral("-c"),
                           QStringLiteral("zebra.cfg"),    QStringLiteral("-l"),
                           QStringLiteral("zebrasrv.log"), QStringLiteral("-p"),
                           QStringLiteral("zebrasrv.pid"), QStringLiteral("tcp:127.0.0.1:%1").arg(port)};
    });
}

bool ZebraServer::writeConfiguration(const Options& options)
{
    const QDir source(MarcFixture::zebraFolder());
    const QDir target(m_dir.path());
    for (const char* name : {"zebra.cfg", "quillon.idx", "words-icu.xml", "phrases-icu.xml"}) {
        if (!copyFile(source.filePath(QLatin1String(name)), target.filePath(QLatin1String(name))))
            return false;
    }
    const QString abs = options.sortRegisters ? QStringLiteral("quillon.abs")
                                              : QStringLiteral("quillon-nosort.abs");
    // Whichever variant was chosen is stored as quillon.abs, so the rest of the configuration
    // needs no change.
    if (!copyFile(source.filePath(abs), target.filePath(QStringLiteral("quillon.abs"))))
        return false;
    if (!options.recordEncoding.isEmpty() || !options.indexRules.isEmpty()) {
        QFile rules(target.filePath(QStringLiteral("quillon.abs")));
        if (!rules.open(QIODevice::ReadOnly))
            return false;
        QByteArray text = rules.readAll();
        rules.close();
        // The replacement relies on the copied file holding exactly "encoding utf-8"; with other
        // spacing or case the text would stay as it is, without an error.
        if (!options.recordEncoding.isEmpty())
            text.replace("encoding utf-8", "encoding " + options.recordEncoding);
        for (const QByteArray& line : options.indexRules)
            text += line + '\n';
        if (!writeFile(target.filePath(QStringLiteral("quillon.abs")), text))
            return false;
    }
    for (const char* name : {"reg", "lock", "tmp", "records"})
        target.mkpath(QLatin1String(name));

    if (!options.encoding.isEmpty() || !options.configLines.isEmpty()) {
        QFile cfg(target.filePath(QStringLiteral("zebra.cfg")));
        if (!cfg.open(QIODevice::ReadOnly))
            return false;
        QByteArray text = cfg.readAll();
        cfg.close();
        if (!options.encoding.isEmpty())
            text.replace("encoding: UTF-8", "encoding: " + options.encoding);
        // The newline in front keeps the added line apart from a last line that does not end in
        // one.
        for (const QByteArray& line : options.configLines)
            text += '\n' + line + '\n';
        if (!writeFile(target.filePath(QStringLiteral("zebra.cfg")), text))
            return false;
    }

    if (!options.userName.isEmpty()) {
        QFile cfg(target.filePath(QStringLiteral("zebra.cfg")));
        if (!cfg.open(QIODevice::Append))
            return false;
        // User "test" with password "pw" gives "perm.test: rw" here and the line "test:pw" in the
        // file passwd. A password without a user name has no effect.
        cfg.write("passwd: passwd\nperm." + options.userName.toUtf8() + ": rw\n");
        if (!writeFile(target.filePath(QStringLiteral("passwd")),
                       (options.userName + u':' + options.password + u'\n').toUtf8()))
            return false;
    }
    return true;
}

bool ZebraServer::loadRecords(const QList<QByteArray>& records)
{
    // ISO 2709 records carry their own length and terminator, so they are joined without a
    // separator.
    if (!writeFile(m_dir.filePath(QStringLiteral("records/load.mrc")), records.join()))
        return fail(QStringLiteral("cannot write the records to load"));
    return runIndexer({QStringLiteral("-c"), QStringLiteral("zebra.cfg"), QStringLiteral("init")})
           && runIndexer({QStringLiteral("-c"), QStringLiteral("zebra.cfg"), QStringLiteral("-d"),
                          QStringLiteral("Default"), QStringLiteral("update"), QStringLiteral("records")});
}

bool ZebraServer::loadDatabase(const QString& name, const QList<QByteArray>& records, int index)
{
    // The folder is numbered, not named after the database, so the name never becomes part of a
    // path: index 0 gives records-0/load.mrc.
    const QString folder = QStringLiteral("records-%1").arg(index);
    QDir(m_dir.path()).mkpath(folder);
    if (!writeFile(m_dir.filePath(folder + QStringLiteral("/load.mrc")), records.join()))
        return fail(QStringLiteral("cannot write the records of %1").arg(name));
    return runIndexer({QStringLiteral("-c"), QStringLiteral("zebra.cfg"), QStringLiteral("-d"), name,
                       QStringLiteral("update"), folder});
}

bool ZebraServer::runIndexer(const QStringList& arguments)
{
    QProcess indexer;
    indexer.setWorkingDirectory(m_dir.path());
    indexer.setProcessChannelMode(QProcess::MergedChannels);
    indexer.start(findProgram(QStringLiteral("zebraidx")), arguments);
    // waitForFinished() is also false when the program could not be started. The exit code means
    // something only after a normal exit, hence the order of the checks. With the channels merged,
    // the error text includes what zebraidx wrote to stderr.
    if (!indexer.waitForFinished(60000) || indexer.exitStatus() != QProcess::NormalExit || indexer.exitCode() != 0)
        return fail(QStringLiteral("zebraidx %1 failed: %2")
                        .arg(arguments.join(u' '), QString::fromLocal8Bit(indexer.readAll())));
    return true;
}
