/*
 * Moves the record under edit between disk and the editor state, and works out its kind from a
 * file name, its coded data or a template choice. A load goes from the name to the kind and
 * character set, then from raw bytes to three separately parsed records; a failed open puts the
 * former kind and bytes back. A save turns a filtered copy of the record into ISO 2709 or plain
 * text bytes, and touches the file only when there are bytes to write. All of this works on the
 * one state in the context, so order counts: the MARC format must be set before bytes are parsed,
 * and a record must be present before one is written or classified.
 */
#include "editor/RecordFiles.h"

#include "aids/CatalogAids.h"
#include "editor/EditorTexts.h"
#include "shell/FieldDefinitions.h"
#include "editing/WrittenRecord.h"
#include "editor/RecordClassifier.h"
#include "editor/RecordEdits.h"
#include "editor/RecordFileWriter.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/VbRuntime.h"
#include "record/Iso2709FileReader.h"
#include "record/Iso2709Reader.h"
#include "record/Iso2709Writer.h"
#include "record/RecordCharset.h"
#include "record/RecordConversion.h"
#include "record/RecordLookup.h"
#include "shell/ShellHelpers.h"
#include "shell/SinkMessages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace editor {

namespace {

// The character set names are compared exactly in this code, so loadrecordbytes first maps other
// spellings onto these three.
const QString kUcs2 = QStringLiteral("ucs-2");
const QString kUtf8 = QStringLiteral("utf-8");
const QString kGbk = QStringLiteral("GBK");

// What a refused save says: the writer's number, and what the cataloguer can mend
// (the field over 9,999 bytes, the record over 99,999, the character the set lacks).
QString notSavedText(const Iso2709WriteStatus& status)
{
    const QString text = QStringLiteral("记录无法保存（错误%1）").arg(status.errorNumber);
    const QString cause = recordWriteCause(status);
    return cause.isEmpty() ? text : text + QStringLiteral("：") + cause;
}

// The simple text form holds what its set holds: a character the set lacks refuses
// the save, as in the 2709 form, where the encoder would write a "?" in its place.
bool unencodableText(const colfield& copy, const RecordCharset& set, const QString& charset,
                     Iso2709WriteStatus& status)
{
    // Only the result of encode matters here; the bytes are thrown away. The first field that
    // fails ends the search, and status then describes that field alone.
    QByteArray ignored;
    for (const FieldPtr& f : copy.fields()) {
        const QString text = f->indicator() + f->content();
        if (set.encode(text, &ignored))
            continue;
        status.character = firstUnencodable(set, text);
        status.errorNumber = vb::InvalidProcedureCall;
        status.cause = Iso2709WriteStatus::Cause::Unencodable;
        status.tag = f->id();
        status.charset = charset;
        return true;
    }
    return false;
}

// The name without a trailing ".txt", whose letters then name the record.
QString recordPart(const QString& path)
{
    // The match is case-sensitive and cuts four characters: "cnbk0.cmf.txt" gives "cnbk0.cmf",
    // whose last letter then selects UTF-8.
    return path.endsWith(QLatin1String(".txt")) ? path.chopped(4) : path;
}

} // namespace

// The last letter of the path, in either case, picks the set for reading: "cnbk0.cmu" gives UCS-2
// and "cnbk0.cmf" UTF-8. Any other ending, or an empty path, falls back to GBK, so reading always
// has a set to try.
QString readCharsetForPath(const QString& path)
{
    const QChar last = path.isEmpty() ? QChar() : path.back().toLower();
    if (last == QLatin1Char('u'))
        return kUcs2;
    if (last == QLatin1Char('f'))
        return kUtf8;
    return kGbk;
}

// Unlike the choice for reading, this one has no fallback: an unknown last letter or an empty name
// gives an empty string, which callers must handle. The letter must be lower case; recordCharset
// lowers the name before it asks.
QString writeCharsetForPath(const QString& path)
{
    const QString name = recordPart(path);
    const QChar last = name.isEmpty() ? QChar() : name.back();
    if (last == QLatin1Char('u'))
        return kUcs2;
    if (last == QLatin1Char('f'))
        return kUtf8;
    if (last == QLatin1Char('l') || last == QLatin1Char('g'))
        return kGbk;
    return QString();
}

QString baseNameOf(const QString& path)
{
    // Both separators count, whichever comes last. With neither, both searches give -1 and mid(0)
    // returns the whole path.
    const int cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

// Replaces an earlier type prefix instead of stacking a second one: "cnmarc-BK Title" with usmarc
// and SE becomes "usmarc-SE Title". A first word without a "-" is kept as part of the title.
QString titleWithType(const QString& title, const QString& format, const QString& typeCode)
{
    QString own = title;
    // An older prefix ends with the first blank and holds a "-".
    const int blank = own.indexOf(QLatin1Char(' '));
    if (blank > 0 && own.left(blank).contains(QLatin1Char('-')))
        own = own.mid(blank + 1);
    return format + QLatin1Char('-') + typeCode + QLatin1Char(' ') + own;
}

RecordFiles::RecordFiles(EditorContext& context, QString programFolder, QString userDataFolder)
    : m_ctx(context),
      m_programFolder(std::move(programFolder)),
      m_userDataFolder(std::move(userDataFolder)),
      m_writer(std::make_unique<RecordFileWriter>())
{
}

// Defined here, where RecordFileWriter is a complete type, because destroying the unique_ptr needs
// its full definition.
RecordFiles::~RecordFiles() = default;

void RecordFiles::setFileWriter(std::unique_ptr<RecordFileWriter> writer)
{
    // A null writer brings back the default one, so m_writer is never null and writerecordfile can
    // use it unchecked.
    m_writer = writer ? std::move(writer) : std::make_unique<RecordFileWriter>();
}

// Reads the whole file into the state's filebytes, which is where loadrecordbytes takes its input
// from. The kind of the state must already fit the file; openrecordfile sees to that.
bool RecordFiles::readrecordfile(const QString& path)
{
    if (!baseNameOf(path).contains(QLatin1Char('.'))) {
        m_ctx.messages.show(editorString(texts::kWrongFileFormat), platform::Buttons::Ok, platform::Icon::None,
                            QString());
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The two-argument form of arg fills both places in one pass, so a "%2" inside the path is
        // not taken for a placeholder.
        shell::tell(m_ctx.messages, QStringLiteral("无法读取文件%1：%2").arg(path, file.errorString()));
        return false;
    }
    QByteArray bytes = file.readAll();
    file.close();
    const QString charset = readCharsetForPath(path);
    // Only a real byte-order mark is dropped: a file written without one keeps its record.
    if (charset == kUcs2 && bytes.startsWith("\xFF\xFE"))
        bytes.remove(0, 2);
    // Kept so that a file that does not parse leaves the state with the bytes it had before.
    const QByteArray previous = m_ctx.state.filebytes;
    m_ctx.state.filebytes = bytes;
    if (!loadrecordbytes(charset)) {
        m_ctx.state.filebytes = previous;
        return false;
    }
    return true;
}

// Parses the first record in the state's filebytes into the three records of the state. Each
// failure returns before any of them is assigned, so the former record stays in place.
bool RecordFiles::loadrecordbytes(const QString& charsetName)
{
    QString charset = charsetName;
    if (charset == QLatin1String("unicode"))
        charset = kUcs2;
    else if (charset.isEmpty() || charset == QLatin1String("locale")
             || charset.compare(kGbk, Qt::CaseInsensitive) == 0)
        charset = kGbk;
    EditorState& s = m_ctx.state;
    // Any format other than usmarc is parsed by the cnmarc rules, while marctype below still
    // receives the state's own format name.
    const QString format = s.marcformat == QLatin1String("usmarc") ? QStringLiteral("usmarc")
                                                                   : QStringLiteral("cnmarc");
    // The readers get another name for UTF-8 when the record is usmarc; the other combinations
    // pass the set name unchanged.
    const QString readerCharset = format == QLatin1String("usmarc") && charset == kUtf8
                                      ? QStringLiteral("unicode(utf-8)")
                                      : charset;

    // The buffer reads filebytes in place without a copy, so filebytes must not change while the
    // reader is in use.
    QBuffer buffer(&s.filebytes);
    buffer.open(QIODevice::ReadOnly);
    Iso2709FileReader reader(buffer, readerCharset);
    QByteArray recordBytes;
    Iso2709FileStatus fileStatus;
    if (!reader.open() || !reader.next(&recordBytes, &fileStatus)) {
        shell::tell(m_ctx.messages, QStringLiteral("文件中没有可读的记录"));
        return false;
    }
    Iso2709ReadStatus status;
    ColfieldPtr record = readIso2709(readerCharset, format, true, recordBytes, &status);
    if (!record || record->count() == 0) {
        QStringList why = status.messages();
        shell::tell(m_ctx.messages,
                    QStringLiteral("记录无法读取")
                        + (why.isEmpty() ? QString() : QStringLiteral("：") + why.join(QLatin1Char('\n'))));
        return false;
    }
    // Problems at this point are only reported: the record has fields, so it is loaded all the
    // same.
    QStringList problems = fileStatus.messages(1) + status.messages();
    if (!problems.isEmpty())
        shell::tell(m_ctx.messages, problems.join(QLatin1Char('\n')));
    // Three separate records: edits never reach the copies Restore and submit use.
    s.editrecord = record;
    // The same bytes are parsed again with the same arguments instead of sharing the pointer. No
    // status is passed, as the first parse has already reported the problems.
    s.restorecopy = readIso2709(readerCharset, format, true, recordBytes);
    s.submitcopy = readIso2709(readerCharset, format, true, recordBytes);
    for (const ColfieldPtr& r : {s.editrecord, s.restorecopy, s.submitcopy}) {
        r->submarclen = 1;
        r->marctype = s.marcformat;
    }
    return true;
}

// Takes the kind from the name pattern: "jpse2.cmf" gives cnmarc from the "c" after the dot,
// language group 2, document type 1 and subtype 2. A format letter other than u, c or m leaves the
// format as it was.
void RecordFiles::recordkindfromname(const QString& path)
{
    EditorState& s = m_ctx.state;
    if (path.isEmpty())
        return;
    const QChar formatLetter = path.right(3).left(1).toLower().at(0);
    if (formatLetter == QLatin1Char('u')) {
        s.marcformat = QStringLiteral("usmarc");
        s.kind.formatindex = 0;
    } else if (formatLetter == QLatin1Char('c')) {
        s.marcformat = QStringLiteral("cnmarc");
        s.kind.formatindex = 1;
    } else if (formatLetter == QLatin1Char('m')) {
        s.marcformat = QStringLiteral("zvqmarc");
        s.kind.formatindex = 2;
    }
    const QString base = baseNameOf(path);
    // The position in this list is the langgroup number, the same numbering langgroupcode turns
    // back into letters, so the order must not change.
    static const QStringList groups = {QStringLiteral("cn"), QStringLiteral("us"), QStringLiteral("jp"),
                                       QStringLiteral("ru")};
    const int group = int(groups.indexOf(base.left(2).toLower()));
    // An unknown prefix falls back to group 0 for cnmarc and to group 1 for the other formats.
    s.kind.langgroup = group >= 0 ? group : (s.marcformat == QLatin1String("cnmarc") ? 0 : 1);
    static const QStringList types = {QStringLiteral("bk"), QStringLiteral("se"), QStringLiteral("mu"),
                                      QStringLiteral("mp"), QStringLiteral("vm"), QStringLiteral("cf")};
    // The list position is the doctype number used by templatetypecode. An unknown code gives -1,
    // which max turns into 0, the book type.
    s.kind.doctype = std::max<int>(0, int(types.indexOf(base.mid(2, 2).toLower())));
    const QChar level = base.size() > 4 ? base.at(4) : QChar();
    s.kind.subtype = level.isDigit() ? level.digitValue() : 0;
}

QString RecordFiles::recordFolder() const
{
    // The folder name is joined without a separator, so m_userDataFolder has to end with one.
    const QString folder = m_userDataFolder + QStringLiteral("temp/");
    QDir().mkpath(folder);
    return folder;
}

// Together with setKind this takes and restores a snapshot of the five values recordkindfromname
// may change. A value added there must be added to both, or a failed open would leave it changed.
RecordKind RecordFiles::kind() const
{
    const EditorState& s = m_ctx.state;
    return {s.marcformat, s.kind.formatindex, s.kind.langgroup, s.kind.doctype, s.kind.subtype};
}

void RecordFiles::setKind(const RecordKind& kind)
{
    EditorState& s = m_ctx.state;
    s.marcformat = kind.marcformat;
    s.kind.formatindex = kind.formatindex;
    s.kind.langgroup = kind.langgroup;
    s.kind.doctype = kind.doctype;
    s.kind.subtype = kind.subtype;
}

bool RecordFiles::openrecordfile(const QString& path)
{
    const RecordKind before = kind();
    // The kind has to be set before the read, because loadrecordbytes chooses its parsing rules by
    // marcformat.
    recordkindfromname(path);
    if (readrecordfile(path))
        return true;
    // The window keeps showing, and saving, the record it holds.
    setKind(before);
    return false;
}

// Takes a record from memory instead of a file. The source must stay alive through all three
// copies, and the first assignment already releases the state's hold on its former record.
void RecordFiles::takehandedover(const colfield& source, const QString& format)
{
    EditorState& s = m_ctx.state;
    s.marcformat = format == QLatin1String("usmarc") || format == QLatin1String("cnmarc")
                       ? format
                       : QStringLiteral("cnmarc");
    s.editrecord = copyRecord(source, s.marcformat);
    s.restorecopy = copyRecord(source, s.marcformat);
    s.submitcopy = copyRecord(source, s.marcformat);
    // Comes after the copies because it reads the new editrecord.
    handedOverKind(s.marcformat);
}

// Sets the format index and language group from the second field when that holds a union control
// number, otherwise from the coded data. The document type is left to classify.
void RecordFiles::handedOverKind(const QString& format)
{
    EditorState& s = m_ctx.state;
    const colfield& record = *s.editrecord;
    const bool usmarc = format == QLatin1String("usmarc");
    if (!usmarc && format != QLatin1String("cnmarc")) {
        s.kind.formatindex = 1;
        s.kind.langgroup = 0;
        return;
    }
    s.kind.formatindex = usmarc ? 0 : 1;
    // Item counts from 1, so a record with fewer than two fields has no second one to look at and
    // gets the plain group of its format.
    if (record.count() < 2) {
        s.kind.langgroup = usmarc ? 1 : 0;
        return;
    }
    const FieldPtr second = record.Item(2);
    if (hasUnionControlPrefix(second->content())) {
        // The sixth character of field 001 separates the groups: "4" in usmarc gives group 3
        // instead of 1, "3" in cnmarc gives group 2 instead of 0. The size test must come first,
        // as at(5) needs six characters.
        const bool other = second->id() == QLatin1String("001") && second->content().size() >= 6
                           && second->content().at(5) == QLatin1Char(usmarc ? '4' : '3');
        s.kind.langgroup = usmarc ? (other ? 3 : 1) : (other ? 2 : 0);
        return;
    }
    // The return values are not needed, since these functions write the group into the state
    // themselves.
    if (usmarc)
        langgroupusmarc(s);
    else
        langgroupcnmarc(s);
}

QString RecordFiles::templatetypecode() const
{
    switch (m_ctx.state.kind.doctype) {
    case 1: return QStringLiteral("SE");
    case 2: return QStringLiteral("MU");
    case 3: return QStringLiteral("MP");
    case 4: return QStringLiteral("VM");
    case 5: return QStringLiteral("CF");
    case 9: return QStringLiteral("RDABK");
    case 10: return QStringLiteral("RDASE");
    case 11: return QStringLiteral("IS");
    // Type 0 and the unlisted numbers, such as 6 to 8, count as books.
    default: return QStringLiteral("BK");
    }
}

// More than a lookup: it also sets formatindex to fit the group, so it must run before formatname.
// For a group outside 0 to 3 the present format index decides between "cn" and "us".
QString RecordFiles::langgroupcode()
{
    EditorState& s = m_ctx.state;
    switch (s.kind.langgroup) {
    case 0: s.kind.formatindex = 1; return QStringLiteral("cn");
    case 1: s.kind.formatindex = 0; return QStringLiteral("us");
    case 2: s.kind.formatindex = 1; return QStringLiteral("jp");
    case 3: s.kind.formatindex = 0; return QStringLiteral("ru");
    default:
        if (s.kind.formatindex == 1)
            return QStringLiteral("cn");
        s.kind.formatindex = 0;
        return QStringLiteral("us");
    }
}

QString RecordFiles::formatname() const
{
    switch (m_ctx.state.kind.formatindex) {
    case 0: return QStringLiteral("usmarc");
    case 1: return QStringLiteral("cnmarc");
    default: return QString();
    }
}

// Builds the template's file name from the choice, in the pattern recordkindfromname reads:
// database 2, material 1, subtype 0 and no character set give "jpse0.cmg".
void RecordFiles::templatekey(const aids::TemplateChoice& choice)
{
    EditorState& s = m_ctx.state;
    s.kind.langgroup = choice.database;
    s.kind.doctype = choice.material;
    s.kind.subtype = choice.subtype;
    const QString language = langgroupcode();
    // langgroupcode has just set the index to 0 or 1, so this name is not empty and left(1) below
    // gives "u" or "c".
    const QString format = formatname();
    const QString charset = choice.charsetText.isEmpty() ? QStringLiteral("g")
                                                         : choice.charsetText.left(1).toLower();
    const QString name = language + templatetypecode().toLower() + QString::number(s.kind.subtype)
                         + QLatin1Char('.') + format.left(1) + QLatin1Char('m') + charset;
    const QString own = userTemplateFolder() + name;
    // A template of the user's own goes before the program's one of the same name. The program's
    // path is stored whether or not that file exists.
    s.origin.templatefile = QFileInfo::exists(own) ? own : m_programFolder + QStringLiteral("module/") + name;
}

ColfieldPtr RecordFiles::writeCopy() const
{
    const EditorState& s = m_ctx.state;
    // Fields are dropped from this copy only, so saving does not take a field 920 out of the
    // record on screen.
    ColfieldPtr copy = copyRecord(editing::writtenrecord(*s.editrecord), s.marcformat);
    dropForeign920(*copy, s.marcformat, platform::readValue(m_ctx.settings, platform::Setting::Drop920),
                   platform::readValue(m_ctx.settings, platform::Setting::InstitutionName));
    return copy;
}

// Gives each field one row of caption, tag, indicators and content, separated by tabs.
QString RecordFiles::simpleText(const colfield& copy) const
{
    const EditorState& s = m_ctx.state;
    QString text;
    for (const FieldPtr& f : copy.fields()) {
        const QString tag = f->id();
        QString caption;
        // In language group 3 a caption appears only for tags with one of the two flags set, and
        // comes from cncaption; other tags keep an empty caption.
        if (s.kind.langgroup != 3) {
            caption = shell::readDefinition(m_ctx.settings, s.marcformat, tag, QStringLiteral("caption"));
        } else if (shell::readDefinitionFlag(m_ctx.settings, s.marcformat, tag, QStringLiteral("Rusupdate"))
                   || shell::readDefinitionFlag(m_ctx.settings, s.marcformat, tag, QStringLiteral("Rusdefine"))) {
            caption = shell::readDefinition(m_ctx.settings, s.marcformat, tag, QStringLiteral("cncaption"));
        }
        // A caption of up to five characters, or none, gets a second tab so that the tags line up
        // better under longer captions.
        text += caption + (caption.size() > 5 ? QStringLiteral("\t") : QStringLiteral("\t\t")) + tag
                + QLatin1Char('\t') + f->indicator() + QLatin1Char('\t') + f->content() + QStringLiteral("\n\r");
    }
    return text;
}

// For callers that need only the error number; errorNumber may be null.
QByteArray RecordFiles::recordBytes(const QString& charset, bool simpletext, int* errorNumber)
{
    Iso2709WriteStatus status;
    const QByteArray bytes = recordBytes(charset, simpletext, status);
    if (errorNumber)
        *errorNumber = status.errorNumber;
    return bytes;
}

// Builds the bytes without touching the disk. An empty result in the text form means a refusal,
// with the reason in status.
QByteArray RecordFiles::recordBytes(const QString& charset, bool simpletext, Iso2709WriteStatus& status)
{
    const ColfieldPtr copy = writeCopy();
    if (!simpletext)
        return writeIso2709(charset, m_ctx.state.marcformat, *copy, status);
    // The text form refuses what the 2709 form refuses for the record itself: a
    // record of its leader alone is no record, in either form.
    status = Iso2709WriteStatus();
    if (refusedForLeaderAlone(*copy, status))
        return {};
    const QString text = simpleText(*copy);
    if (charset == kUcs2) {
        // Each UTF-16 unit takes two bytes, so 10 units give 20 bytes. The array copies them, so
        // it outlives text. No byte-order mark is added here; writerecordfile passes it
        // separately.
        QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        return bytes;
    }
    if (charset == kUtf8)
        return text.toUtf8();
    const RecordCharset gbk = RecordCharset::forWriting(kGbk);
    // This check must precede the encoding below, whose result is not tested.
    if (unencodableText(*copy, gbk, kGbk, status))
        return {};
    QByteArray bytes;
    gbk.encode(text, &bytes);
    return bytes;
}

// Saves the record and, only after the write succeeded, updates the saved image, the last file
// setting and the record's file name. A failure leaves all three as they were.
bool RecordFiles::writerecordfile(const QString& path, bool append, bool simpletext)
{
    QString charset = writeCharsetForPath(path);
    // Plain text can do without a set letter in its name; a 2709 file cannot.
    if (simpletext && charset.isEmpty())
        charset = kGbk;
    Iso2709WriteStatus status;
    const QByteArray bytes = recordBytes(charset, simpletext, status);
    // No bytes means nothing to save, and returning here leaves an existing file untouched.
    if (bytes.isEmpty()) {
        shell::tell(m_ctx.messages, charset.isEmpty() ? QStringLiteral("文件名有误，无法确定字符集：") + path
                                                      : notSavedText(status));
        return false;
    }
    QString error;
    // The mark travels apart from the record because appendToFile writes it only into an empty
    // file; joined to the bytes, it would be repeated before each appended record.
    const QByteArray head = charset == kUcs2 ? QByteArray("\xFF\xFE", 2) : QByteArray();
    const bool written = append ? m_writer->appendToFile(path, head, bytes, &error)
                                : m_writer->replaceFile(path, head, bytes, &error);
    if (!written) {
        shell::tell(m_ctx.messages, QStringLiteral("无法写入文件%1：%2").arg(path, error));
        return false;
    }
    // The image is taken from the record under edit, not from the filtered copy that was written.
    m_ctx.state.origin.savedimage = recordImage(*m_ctx.state.editrecord);
    shell::tell(m_ctx.messages, QStringLiteral("保存到") + path);
    platform::writeValue(m_ctx.settings, platform::Setting::LastRecordFile, path);
    m_ctx.state.origin.recordfile = path;
    return true;
}

QString RecordFiles::recordCharset() const
{
    const EditorState& s = m_ctx.state;
    // The record's own file name goes before the template's, and the coded data is asked only when
    // neither name yields a set.
    for (const QString& file : {s.origin.recordfile, s.origin.templatefile}) {
        const QString charset = writeCharsetForPath(file.toLower());
        if (!file.isEmpty() && !charset.isEmpty())
            return charset;
    }
    if (s.marcformat == QLatin1String("usmarc")) {
        const QString leader = getMarcValue(*s.editrecord, {.tag = QStringLiteral("000"), .format = s.marcformat});
        // A leader too short for this position gives an empty text and therefore GBK. The "a" is
        // tested at index 4, in the same leader text where classify finds type and level at 1 and
        // 2.
        return leader.mid(4, 1) == QLatin1String("a") ? kUtf8 : kGbk;
    }
    const QString coded = getMarcValue(*s.editrecord, {.tag = QStringLiteral("100"),
                                                       .format = s.marcformat,
                                                       .subfieldCode = QStringLiteral("|a")});
    return coded.mid(26, 2) == QLatin1String("50") ? kUtf8 : kGbk;
}

QString RecordFiles::recentFile() const
{
    // Stored by writerecordfile after a successful save, so a refused save leaves the former path
    // here.
    return platform::readValue(m_ctx.settings, platform::Setting::LastRecordFile);
}

void RecordFiles::classify()
{
    EditorState& s = m_ctx.state;
    const QString leader = getMarcValue(*s.editrecord, {.tag = QStringLiteral("000"), .format = s.marcformat});
    materialtypeindex(s, leader.mid(1, 1), leader.mid(2, 1), s.marcformat);
    // A record handed over got its group in handedOverKind, which also weighs the union control
    // number; working it out again from coded data could overwrite that.
    if (s.origin.handedover)
        return;
    if (s.marcformat == QLatin1String("cnmarc"))
        langgroupcnmarc(s);
    else
        langgroupusmarc(s);
}

} // namespace editor
