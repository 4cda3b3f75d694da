/*
 * Appends records to a file in one character set and can take the whole run back. open judges an
 * existing file by its first 64 KB and notes its size, append opens and closes the file for each
 * record, and rollback uses the noted size to cut or remove it. open must have succeeded before
 * append, and rollback must come before close, which forgets the path.
 */
#include "results/present/ExportFile.h"

#include "platform/core/CharsetNames.h"
#include "platform/core/MessageSink.h"
#include "results/local/LocalTexts.h"
#include "shell/SinkMessages.h"

#include <QFile>
#include <QStringDecoder>

namespace results {

namespace {

const QByteArray kUcs2Mark("\xFF\xFE", 2);
constexpr qint64 kSniffBytes = 64 * 1024;

enum class Content { Empty, Ascii, Ucs2, Utf8, Gbk };

Content sniff(const QByteArray& head, bool whole)
{
    if (head.isEmpty())
        return Content::Empty;
    if (head.startsWith(kUcs2Mark))
        return Content::Ucs2;
    bool ascii = true;
    for (char c : head)
        ascii = ascii && uchar(c) < 0x80;
    if (ascii)
        return Content::Ascii;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // A cut head may end inside a character: leave the last three bytes out.
    const QString text = utf8.decode(whole ? head : head.left(head.size() - 3));
    return utf8.hasError() ? Content::Gbk : Content::Utf8;
}

// Plain ASCII goes with GBK and UTF-8 alike, since both keep those bytes unchanged, but not with
// UCS-2, which needs its mark. An empty file takes any set.
bool fits(Content content, const QString& charset)
{
    switch (content) {
    case Content::Empty: return true;
    case Content::Ucs2: return charset == platform::charsets::kUcs2;
    case Content::Ascii: return charset != platform::charsets::kUcs2;
    case Content::Utf8: return charset == platform::charsets::kUtf8;
    case Content::Gbk: return charset == platform::charsets::kGbk;
    }
    return false;
}

} // namespace

// Upper and lower case count the same: "a.OPL" gives GBK, "a.opf" utf-8, and "a.opu" as well as an
// empty path ucs-2.
QString ExportFile::charsetOfName(const QString& path)
{
    const QChar last = path.isEmpty() ? QChar() : path.back().toLower();
    if (last == QLatin1Char('l'))
        return QString(platform::charsets::kGbk);
    if (last == QLatin1Char('f'))
        return QString(platform::charsets::kUtf8);
    return QString(platform::charsets::kUcs2);
}

QByteArray ExportFile::tidy(QByteArray text, bool ucs2)
{
    if (ucs2) {
        // The odd length shows that half a character is missing: 41 00 1D becomes 41 00 1D 00.
        // Without that test a text whose last character has the high byte 1D would grow by a byte.
        if (text.endsWith('\x1D') && text.size() % 2 == 1)
            text.append('\0');
    } else if (!text.isEmpty() && !text.endsWith('\x1D')) {
        text.chop(1);
    }
    return text;
}

QString ExportFile::withChosenExtension(const QString& path, const QString& filter, const QString& chosenFilter)
{
    if (path.isEmpty())
        return path;
    // The offered filters: name, pattern, name, pattern ...
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList extensions;
    QString chosen;
    // Steps by pairs; a last name without a pattern is ignored.
    for (qsizetype k = 0; k + 1 < parts.size(); k += 2) {
        QString pattern = parts.at(k + 1).trimmed();
        // "*.opl" becomes ".opl". A lone "*" stays one character long, names no extension and is
        // skipped.
        pattern.remove(0, pattern.indexOf(QLatin1Char('.')));
        if (pattern.size() < 2)
            continue;
        extensions << pattern;
        if (chosen.isEmpty() && parts.at(k).trimmed() == chosenFilter.trimmed())
            chosen = pattern;
    }
    for (const QString& extension : extensions) {
        if (path.endsWith(extension, Qt::CaseInsensitive))
            return path;
    }
    if (chosen.isEmpty())
        chosen = extensions.value(0);
    return path + chosen;
}

bool ExportFile::open(const QString& path, const QString& charset, platform::MessageSink& messages)
{
    // Forgets the former file first, so that a failed open leaves the object closed; the new path
    // is kept only once the checks have passed.
    close();
    QFile file(path);
    // An existing empty file gives 0, not -1, so rollback empties it again instead of removing it.
    m_sizeAtOpen = file.exists() ? file.size() : -1;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            shell::tell(messages, localtexts::fileNotOpened(path), platform::Buttons::Ok, platform::Icon::Critical,
                        QString());
            return false;
        }
        const QByteArray head = file.read(kSniffBytes);
        if (!fits(sniff(head, file.atEnd()), charset)) {
            shell::tell(messages, localtexts::otherCharsetFile(path), platform::Buttons::Ok,
                        platform::Icon::Warning, QString());
            return false;
        }
    }
    m_path = path;
    m_charset = charset;
    return true;
}

void ExportFile::rollback()
{
    if (m_path.isEmpty())
        return;
    if (m_sizeAtOpen < 0)
        QFile::remove(m_path);
    else
        QFile::resize(m_path, m_sizeAtOpen);
    close();
}

bool ExportFile::append(const QByteArray& recordText, platform::MessageSink& messages)
{
    const bool ucs2 = m_charset == platform::charsets::kUcs2;
    QByteArray bytes = tidy(recordText, ucs2);
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        shell::tell(messages, localtexts::fileNotOpened(m_path), platform::Buttons::Ok, platform::Icon::Critical,
                    QString());
        return false;
    }
    // The mark goes out in the same write as the first record. A file that already holds bytes got
    // past open only with its mark, so it is not marked twice.
    if (ucs2 && file.size() == 0)
        bytes.prepend(kUcs2Mark);
    // QFile buffers what it is given, so a full disk may show only at the flush.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written) {
        shell::tell(messages, localtexts::fileNotOpened(m_path), platform::Buttons::Ok, platform::Icon::Critical,
                    QString());
    }
    return written;
}

} // namespace results
