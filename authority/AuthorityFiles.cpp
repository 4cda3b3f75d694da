/*
 * Turns the window's record or template into file bytes, and template files back into entries in
 * the shared state. Loading goes from the bytes through templateFileText() to parsetemplate().
 * Saving checks the name's last letter, builds all the bytes in memory and only then hands them to
 * the file writer, so a wrong name or a failed encoding stops before the writer is called.
 * Failures are told through the context's sink.
 */
#include "authority/AuthorityFiles.h"

#include "authority/AuthorityDocument.h"
#include "authority/AuthorityTexts.h"
#include "authority/TemplateRows.h"
#include "authority/AuthorityViews.h"
#include "authority/EntryChecks.h"
#include "editing/WrittenRecord.h"
#include "editor/EditorTexts.h"
#include "editor/RecordFileWriter.h"
#include "shell/SinkMessages.h"
#include "record/Iso2709Problem.h"
#include "record/Iso2709Writer.h"
#include "record/RecordCharset.h"
#include "record/colsubfield.h"

#include <QFile>
#include <QFileInfo>

namespace authority {

namespace {

const QChar kEntryEnd(28);

QString utf16Text(const QByteArray& bytes)
{
    // Integer division drops an odd last byte. The low byte comes first, so 41 00 gives "A".
    QString text(int(bytes.size() / 2), Qt::Uninitialized);
    for (int i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(uchar(bytes[2 * i]) | (uchar(bytes[2 * i + 1]) << 8)));
    return text;
}

QByteArray utf16Bytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(2 + 2 * text.size());
    bytes.append(char(0xFF)).append(char(0xFE));
    for (QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

} // namespace

QChar lastLetter(const QString& path)
{
    // An empty name gives a null character, which matches neither "u" nor "l", so the writers
    // refuse it.
    return path.isEmpty() ? QChar() : path.back().toLower();
}

TemplateEntries parsetemplate(const QString& text, bool* changed)
{
    // Set for any text that is not empty, even one whose first entry is damaged and yields
    // nothing.
    if (changed)
        *changed = !text.isEmpty();
    TemplateEntries entries;
    int number = 1;
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = text.indexOf(kEntryEnd, from);
        if (end < 0)
            break;
        // Counted before the empty check, so an empty entry still uses up a number and the first
        // entry is 2.
        ++number;
        const QString entry = text.mid(from, end - from);
        from = end + 1;
        if (entry.isEmpty())
            continue;
        const qsizetype first = entry.indexOf(QLatin1Char(','));
        const qsizetype second = first < 0 ? -1 : entry.indexOf(QLatin1Char(','), first + 1);
        if (second < 0)
            break;
        // Only the first two commas divide: "200,1 ,a,b" gives tag "200", second part "1 " and
        // content "a,b".
        TemplateEntry e{entry.left(first), entry.mid(first + 1, second - first - 1), entry.mid(second + 1),
                        number};
        if (e.tag.size() > 3 || e.second.size() > 3)
            break;
        entries.append(e);
    }
    return entries;
}

QString templateKind(const QString& path)
{
    if (!path.contains(QLatin1Char('.')))
        return QString();
    // Reading takes any other letter as the code page, while the writers accept only "u" and "l".
    return lastLetter(path) == QLatin1Char('u') ? QStringLiteral("unicode") : QStringLiteral("locale");
}

QString templateFileText(const QByteArray& bytes, const QString& kind)
{
    if (kind == QLatin1String("unicode"))
        return utf16Text(bytes.mid(2));
    const RecordCharset set = RecordCharset::forReading(QStringLiteral("default"));
    return set.decode(bytes.constData(), bytes.size());
}

bool encodeForFile(const QString& path, const QString& text, QByteArray* bytes)
{
    const QChar letter = lastLetter(path);
    if (letter == QLatin1Char('u')) {
        *bytes = utf16Bytes(text);
        return true;
    }
    if (letter == QLatin1Char('l'))
        return RecordCharset::forWriting(QStringLiteral("default")).encode(text, bytes);
    return false;
}

AuthorityFiles::AuthorityFiles(AuthorityContext& context)
    : m_ctx(context), m_writer(std::make_unique<editor::RecordFileWriter>())
{
}

AuthorityFiles::~AuthorityFiles() = default;

void AuthorityFiles::setFileWriter(std::unique_ptr<editor::RecordFileWriter> writer)
{
    m_writer = std::move(writer);
}

void AuthorityFiles::loadtemplate(const QString& path)
{
    // Emptied before any check, so a failed load leaves no entries; changetemplate() relies on
    // this and puts its own copy back.
    m_ctx.state.templateentries.clear();
    const QString kind = templateKind(path);
    if (kind.isEmpty()) {
        if (path != QLatin1String("null"))
            shell::tell(m_ctx.messages, editor::editorString(texts::kWrongFileFormat));
        return;
    }
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        shell::tell(m_ctx.messages, editor::editorString(texts::kNoTemplateFile));
        return;
    }
    m_ctx.state.templateentries = parsetemplate(templateFileText(file.readAll(), kind));
}

QByteArray AuthorityFiles::recordText(const QString& path, Iso2709WriteStatus& status) const
{
    // editrecord is dereferenced below, so a record must be set before the call. Any letter but
    // "u" falls to the default code page; saverecordfile() has refused wrong letters by then.
    const QChar letter = lastLetter(path);
    const QString charset = letter == QLatin1Char('u') ? QStringLiteral("unicode") : QStringLiteral("default");
    // The window's format name: an authority 4XX is a field of its own, never a linking field.
    return writeIso2709(charset, m_ctx.state.marcformat, editing::writtenrecord(*m_ctx.state.editrecord), status);
}

bool AuthorityFiles::saverecordfile(const QString& path)
{
    const QChar letter = lastLetter(path);
    if (letter != QLatin1Char('u') && letter != QLatin1Char('l')) {
        shell::tell(m_ctx.messages, editor::editorString(texts::kWrongFileFormat));
        return false;
    }
    Iso2709WriteStatus status;
    const QByteArray text = recordText(path, status);
    // Empty bytes are the sign of failure, and status then supplies the message.
    if (text.isEmpty()) {
        shell::tell(m_ctx.messages, recordErrorText(status));
        return false;
    }
    // recordText() leaves the mark out, so it is put in front here.
    const QByteArray head = letter == QLatin1Char('u') ? QByteArray("\xFF\xFE", 2) : QByteArray();
    return writeFile(path, head + text);
}

bool AuthorityFiles::savetemplatefile(const QString& path)
{
    QByteArray bytes;
    const QChar letter = lastLetter(path);
    if (letter != QLatin1Char('u') && letter != QLatin1Char('l')) {
        shell::tell(m_ctx.messages, editor::editorString(texts::kWrongFileFormat));
        return false;
    }
    // The letter has passed the check above, so false here means text the code page cannot hold.
    if (!encodeForFile(path, windowtemplatetext(), &bytes)) {
        shell::tell(m_ctx.messages, QStringLiteral("模板中有当前代码页不能保存的字符，请存为unicode模板文件"));
        return false;
    }
    return writeFile(path, bytes);
}

QString AuthorityFiles::windowtemplatetext() const
{
    const AuthorityState& s = m_ctx.state;
    // A template window writes the state's entries; otherwise they are built from the record, and
    // no record gives an empty text.
    if (s.templatemode)
        return templatetext(s.templateentries);
    return s.editrecord ? templatetext(recordentries(*s.editrecord)) : QString();
}

bool AuthorityFiles::writeFile(const QString& path, const QByteArray& bytes)
{
    QString error;
    if (m_writer->replaceFile(path, QByteArray(), bytes, &error))
        return true;
    shell::tell(m_ctx.messages, QStringLiteral("文件保存失败：") + error);
    return false;
}

} // namespace authority
