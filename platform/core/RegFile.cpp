#include "platform/core/RegFile.h"

#include "platform/core/CodePage.h"
#include "platform/core/SettingsStore.h"

#include <QStringList>

#include <vector>

namespace platform {

namespace {

const QString kHeader4 = QStringLiteral("REGEDIT4");
const QString kHeader5 = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kKeyPrefix = QStringLiteral("HKEY_CURRENT_USER\\Software\\");
// The per-user root the Windows program kept its settings under; its exported
// files are read as they are.
const QString kLegacyRoot = QStringLiteral("VB and VBA Program Settings");

QString lineError(int line, const QString& what)
{
    return QStringLiteral("第 %1 行%2").arg(line).arg(what);
}

// The text of the file and whether it is the Unicode kind (which also decides
// how hex-written strings are read).
bool decodeFile(const QByteArray& bytes, QString* text, bool* unicode, QString* error)
{
    bool ok = true;
    if (bytes.startsWith("\xFF\xFE")) {
        ok = multiByteToWide(CP_UTF16LE, bytes.mid(2), text);
        *unicode = true;
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        ok = multiByteToWide(CP_UTF8, bytes.mid(3), text);
        *unicode = true;
    } else if (bytes.startsWith(kHeader5.toLatin1())) {
        *unicode = true;
        if (!multiByteToWide(CP_UTF8, bytes, text))
            ok = multiByteToWide(CP_GBK, bytes, text);
    } else {
        *unicode = false;
        ok = multiByteToWide(CP_GBK, bytes, text);
    }
    if (!ok)
        *error = QStringLiteral("文件中有无法识别的字符");
    return ok;
}

// Reads a quoted string starting at pos (on the quote); pos ends after the
// closing quote. Backslash escapes the next character (\\ and \"). The text
// between escapes is copied in one piece: a file holds tens of thousands.
bool readQuoted(QStringView line, qsizetype* pos, QString* out)
{
    out->clear();
    qsizetype i = *pos + 1;
    qsizetype run = i; // start of the text not yet copied
    while (i < line.size()) {
        const QChar c = line[i];
        if (c == QLatin1Char('"')) {
            if (i > run)
                out->append(line.mid(run, i - run));
            *pos = i + 1;
            return true;
        }
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            if (i > run)
                out->append(line.mid(run, i - run));
            ++i;
            run = i;
        }
        ++i;
    }
    return false;
}

void skipBlanks(QStringView line, qsizetype* pos)
{
    while (*pos < line.size() && line[*pos].isSpace())
        ++*pos;
}

// The key path below the program's root, or false when the key is someone
// else's. An empty path is the root itself.
bool mapKey(QString key, QString* path)
{
    if (key.startsWith(QLatin1String("HKCU\\"), Qt::CaseInsensitive))
        key = QStringLiteral("HKEY_CURRENT_USER\\") + key.mid(5);
    if (!key.startsWith(kKeyPrefix, Qt::CaseInsensitive))
        return false;
    key = key.mid(kKeyPrefix.size());
    for (const QString& root : {kRegistryRoot, kLegacyRoot}) {
        if (key.compare(root, Qt::CaseInsensitive) == 0) {
            path->clear();
            return true;
        }
        if (key.startsWith(root + QLatin1Char('\\'), Qt::CaseInsensitive)) {
            *path = key.mid(root.size() + 1);
            return true;
        }
    }
    return false;
}

bool parseHexBytes(const QString& text, QByteArray* bytes)
{
    bytes->clear();
    const QStringList items = text.split(QLatin1Char(','));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString item = items[i].trimmed();
        if (item.isEmpty() && i == items.size() - 1)
            break;
        bool ok = false;
        const uint byte = item.toUInt(&ok, 16);
        if (!ok || item.size() > 2)
            return false;
        bytes->append(char(byte));
    }
    return true;
}

// dword as decimal text; strings written in hex as their text; other types as
// their hex digits.
bool readTypedData(QStringView data, bool unicode, QString* out)
{
    if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        bool ok = false;
        const uint value = data.mid(6).trimmed().toUInt(&ok, 16);
        *out = QString::number(value);
        return ok;
    }
    if (!data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive))
        return false;
    const qsizetype colon = data.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    const QStringView type = data.mid(3, colon - 3);
    QByteArray bytes;
    if (!parseHexBytes(data.mid(colon + 1).toString(), &bytes))
        return false;
    const bool isString = type == QLatin1String("(1)") || type == QLatin1String("(2)")
                          || type == QLatin1String("(7)");
    if (!isString) {
        *out = QString::fromLatin1(bytes.toHex(','));
        return true;
    }
    QString text;
    multiByteToWide(unicode ? CP_UTF16LE : CP_GBK, bytes, &text);
    while (text.endsWith(QChar(0)))
        text.chop(1);
    text.replace(QChar(0), QLatin1Char('\n')); // the parts of a multi-string
    *out = text;
    return true;
}

} // namespace

bool parseRegFile(const QByteArray& bytes, QList<RegOperation>* operations, QString* error,
                  QStringList* skippedLines)
{
    QString text;
    bool unicode = false;
    QString dummy;
    QString* err = error ? error : &dummy;
    if (!decodeFile(bytes, &text, &unicode, err))
        return false;
    // The lines as views of the text: nothing is copied per line.
    std::vector<QStringView> lines;
    for (qsizetype from = 0;;) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        lines.push_back(QStringView(text).mid(from, (end < 0 ? text.size() : end) - from));
        if (end < 0)
            break;
        from = end + 1;
    }
    operations->clear();
    bool headerSeen = false;
    bool inKey = false;     // a key line was seen
    bool keyIsOurs = false; // and it belongs to the program
    QString keyPath;
    // A bad line fails the parse, or, when the caller collects them, is
    // passed over with its reason.
    auto skipLine = [&](int lineNumber, const QString& reason) {
        *err = lineError(lineNumber, reason);
        if (!skippedLines)
            return false;
        skippedLines->append(*err);
        return true;
    };
    const qsizetype lineCount = qsizetype(lines.size());
    for (qsizetype n = 0; n < lineCount; ++n) {
        const int lineNumber = int(n + 1);
        QStringView line = lines[size_t(n)];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (!headerSeen) {
            if (trimmed != kHeader4 && trimmed != kHeader5) {
                *err = QStringLiteral("不是注册表文件");
                return false;
            }
            headerSeen = true;
            continue;
        }
        if (trimmed.startsWith(QLatin1Char('['))) {
            if (!trimmed.endsWith(QLatin1Char(']'))) {
                if (!skipLine(lineNumber, QStringLiteral("的键名不完整")))
                    return false;
                // Its values cannot say which key they belong to.
                inKey = true;
                keyIsOurs = false;
                continue;
            }
            QString key = trimmed.mid(1, trimmed.size() - 2).toString();
            const bool remove = key.startsWith(QLatin1Char('-'));
            if (remove)
                key.remove(0, 1);
            inKey = true;
            keyIsOurs = mapKey(key, &keyPath);
            if (keyIsOurs && !keyPath.isEmpty()) {
                RegOperation op;
                op.kind = remove ? RegOperation::Kind::DeleteKey : RegOperation::Kind::CreateKey;
                op.keyPath = keyPath;
                operations->append(op);
            }
            if (remove)
                keyIsOurs = false; // values below a deleted key go nowhere
            continue;
        }
        if (!trimmed.startsWith(QLatin1Char('"')) && !trimmed.startsWith(QLatin1Char('@'))) {
            if (!skipLine(lineNumber, QStringLiteral("无法识别")))
                return false;
            continue;
        }
        if (!inKey) {
            if (!skipLine(lineNumber, QStringLiteral("的值前面没有键")))
                return false;
            continue;
        }
        // Hex data may continue over several lines, each ending in a backslash;
        // only such an entry is copied.
        QStringView entry = trimmed;
        QString joined;
        if (entry.endsWith(QLatin1Char('\\')) && n + 1 < lineCount && !entry.contains(QLatin1String("=\""))) {
            joined = entry.toString();
            while (joined.endsWith(QLatin1Char('\\')) && n + 1 < lineCount
                   && !joined.contains(QLatin1String("=\""))) {
                joined.chop(1);
                joined += lines[size_t(++n)].trimmed();
            }
            entry = joined;
        }
        RegOperation op;
        op.keyPath = keyPath;
        qsizetype pos = 0;
        if (entry.startsWith(QLatin1Char('@'))) {
            pos = 1;
        } else if (!readQuoted(entry, &pos, &op.name)) {
            if (!skipLine(lineNumber, QStringLiteral("的值名不完整")))
                return false;
            continue;
        }
        skipBlanks(entry, &pos);
        if (pos >= entry.size() || entry[pos] != QLatin1Char('=')) {
            if (!skipLine(lineNumber, QStringLiteral("缺少“=”")))
                return false;
            continue;
        }
        ++pos;
        skipBlanks(entry, &pos);
        const QStringView data = entry.mid(pos).trimmed();
        if (data == QLatin1String("-")) {
            op.kind = RegOperation::Kind::DeleteValue;
        } else if (data.startsWith(QLatin1Char('"'))) {
            qsizetype end = 0;
            if (!readQuoted(data, &end, &op.data) || end != data.size()) {
                if (!skipLine(lineNumber, QStringLiteral("的值不完整")))
                    return false;
                continue;
            }
            op.kind = RegOperation::Kind::SetValue;
        } else if (readTypedData(data, unicode, &op.data)) {
            op.kind = RegOperation::Kind::SetValue;
        } else {
            if (!skipLine(lineNumber, QStringLiteral("的值无法识别")))
                return false;
            continue;
        }
        if (keyIsOurs && !keyPath.isEmpty())
            operations->append(op);
    }
    if (!headerSeen) {
        *err = QStringLiteral("不是注册表文件");
        return false;
    }
    return true;
}

namespace {

QString quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

const QString kNotGbk = QStringLiteral("有字符无法写成 GBK，请用 Unicode 格式导出");

bool needsHex(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) || text.contains(QChar(0));
}

} // namespace

RegFileWriter::RegFileWriter(bool unicode) : m_unicode(unicode)
{
}

void RegFileWriter::key(const QString& keyPath)
{
    m_text += QStringLiteral("\r\n[") + kKeyPrefix + kRegistryRoot + QLatin1Char('\\') + keyPath
              + QStringLiteral("]\r\n");
}

void RegFileWriter::value(const QString& name, const QString& data)
{
    if (needsHex(name)) {
        m_ok = false;
        m_error = QStringLiteral("值名中有换行符，无法导出：%1").arg(name.simplified());
        return;
    }
    m_text += name.isEmpty() ? QStringLiteral("@") : quoted(name);
    m_text += QLatin1Char('=');
    if (!needsHex(data)) {
        m_text += quoted(data);
    } else {
        // Line breaks cannot stand in a quoted string: write the text as a
        // string value in hex, in the file's character set, with its terminator.
        QByteArray bytes;
        if (!wideToMultiByte(m_unicode ? CP_UTF16LE : CP_GBK, data, &bytes))
            m_ok = false;
        bytes.append(m_unicode ? QByteArray(2, '\0') : QByteArray(1, '\0'));
        m_text += QStringLiteral("hex(1):") + QString::fromLatin1(bytes.toHex(','));
    }
    m_text += QStringLiteral("\r\n");
}

bool RegFileWriter::finish(QByteArray* bytes, QString* error)
{
    const QString text = (m_unicode ? kHeader5 : kHeader4) + QStringLiteral("\r\n") + m_text
                         + QStringLiteral("\r\n");
    if (m_unicode) {
        QByteArray body;
        wideToMultiByte(CP_UTF16LE, text, &body);
        *bytes = QByteArray("\xFF\xFE", 2) + body;
    } else if (!wideToMultiByte(CP_GBK, text, bytes)) {
        m_ok = false;
    }
    if (!m_ok && error)
        *error = m_error.isEmpty() ? kNotGbk : m_error;
    return m_ok;
}

} // namespace platform
