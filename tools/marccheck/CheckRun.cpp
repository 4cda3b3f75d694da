#include "tools/marccheck/CheckRun.h"

#include "record/Iso2709FileReader.h"
#include "record/Iso2709Reader.h"

#include <cstring>
#include <string>

namespace {

// What "%s" writes of the bytes: up to a NUL they may hold.
void appendAsCString(std::string* line, const QByteArray& bytes)
{
    line->append(bytes.constData(), std::strlen(bytes.constData()));
}

} // namespace

void CheckRun::warn(const QString& file, const QString& what)
{
    // As fprintf(stderr, "marccheck: %s: %s\n", ...) wrote it.
    std::string line = "marccheck: ";
    appendAsCString(&line, file.toLocal8Bit());
    line += ": ";
    appendAsCString(&line, what.toUtf8());
    line += '\n';
    m_errors.write(line);
}

void CheckRun::reportProblems(const QString& file, const QStringList& messages)
{
    for (const QString& message : messages)
        warn(file, message);
}

bool CheckRun::checkFile(const QString& file)
{
    Iso2709FileReader reader(file, m_o.charset);
    QString error;
    if (!reader.open(&error)) {
        if (m_share.take(m_number))
            warn(file, error);
        return false;
    }
    QByteArray bytes;
    Iso2709FileStatus found;
    while (reader.next(&bytes, &found)) {
        // Another process checks the records it does not take: only the
        // walk to the next record is made for them.
        if (!m_share.take(++m_number))
            continue;
        reportProblems(file, found.messages(reader.recordNumber()));
        Iso2709ReadStatus status;
        const ColfieldPtr record = readIso2709(m_o.charset, m_o.format, false, bytes, &status);
        for (const QString& message : status.messages())
            warn(file, iso2709Placed(reader.recordNumber(), found.offset, message));
        m_share.checked(m_checker.check(*record, m_number));
    }
    if (m_share.take(m_number))
        reportProblems(file, found.messages(reader.recordNumber()));
    return true;
}

bool CheckRun::checkFiles()
{
    bool readable = true;
    for (const QString& file : m_o.files)
        readable = checkFile(file) && readable;
    return readable;
}
