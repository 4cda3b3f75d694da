// marccheck [-f CHARSET] [-F FORMAT] [-g GROUP] [-t TYPE[,SUBTYPE]] [-l LEVEL]
//           [-c SELECTION] [-s FILE.reg] FILE...
//
// Reads ISO 2709 records as marcdump does and runs over each what the
// cataloguing window's "数据检测" runs (its level and new-record flag decided
// as the menu decides them, unless -l gives the level), then the document-type
// rules and, with -c, the configurable checks of the selection. Prints one
// line per finding, "N<TAB>TEXT" with N the record's number over all files:
// the lines of the check result list, the document-type lines, the validator's
// lines. Settings come from FILE.reg (-s may be given more than once, the files
// imported in order) in a temporary store, else
// from the user's store, which is only read. Message boxes go to standard
// error. Exit status: 0 every record passed, 1 findings, 2 usage or a file
// that cannot be read.
#include "editor/EditorState.h"
#include "editor/RecordClassifier.h"
#include "platform/core/CharsetNames.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "record/Iso2709FileReader.h"
#include "record/Iso2709Reader.h"
#include "shell/InterfaceTexts.h"
#include "validation/CheckMarc.h"
#include "validation/CheckResultList.h"
#include "validation/DataCheck.h"
#include "validation/DocTypeRules.h"
#include "validation/FieldFinder.h"
#include "validation/HeadlessGrid.h"
#include "validation/RecordSubfields.h"
#include "validation/ValidatorState.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringEncoder>
#include <QStringTokenizer>
#include <QTemporaryDir>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

struct Options
{
    QString charset = platform::charsets::kUtf8;
    QString format = QStringLiteral("usmarc");
    int group = -1;             // -1: derived from each record
    int doctype = 0;
    int subtype = 0;
    QString level;              // empty: as the menu decides
    QString selection;          // empty: no configurable checks
    QStringList regFiles;      // imported in order
    QStringList files;
};

int usage()
{
    std::fprintf(stderr, "usage: marccheck [-f CHARSET] [-F FORMAT] [-g GROUP] [-t TYPE[,SUBTYPE]] "
                         "[-l LEVEL] [-c SELECTION] [-s FILE.reg] FILE...\n");
    return 2;
}

bool toNumber(const QString& text, int* out)
{
    bool ok = false;
    *out = text.toInt(&ok);
    return ok;
}

bool parseType(const QString& text, Options* o)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() > 2 || !toNumber(parts[0], &o->doctype))
        return false;
    return parts.size() == 1 || toNumber(parts[1], &o->subtype);
}

bool parseArguments(const QStringList& args, Options* o)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool takesValue = a.size() == 2 && a.at(0) == QLatin1Char('-') && QStringLiteral("fFgtlcs").contains(a.at(1));
        if (takesValue && i + 1 >= args.size())
            return false;
        if (!takesValue) {
            if (a.startsWith(QLatin1Char('-')) && a.size() > 1)
                return false;
            o->files.append(a);
            continue;
        }
        const QString v = args[++i];
        switch (a.at(1).toLatin1()) {
        case 'f': o->charset = v; break;
        case 'F': o->format = v; break;
        case 'g': if (!toNumber(v, &o->group)) return false; break;
        case 't': if (!parseType(v, o)) return false; break;
        case 'l': o->level = v; break;
        case 'c': o->selection = v; break;
        default: o->regFiles.append(v); break;
        }
    }
    return !o->files.isEmpty();
}

// Writes lines "PREFIX TEXT" in UTF-8 to a stream, each as the stdio call it
// stands for would write it (up to a NUL the text may hold). A check of a
// large file writes hundreds of thousands of lines: each is encoded into one
// reused buffer, no string made for it.
class LineWriter
{
public:
    explicit LineWriter(std::FILE* stream) : m_stream(stream) {}
    // Starts a line with the given prefix bytes and the record's number.
    void begin(const char* prefix, qint64 number, const char* afterNumber)
    {
        m_line.assign(prefix);
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        m_line.append(digits, end);
        m_line.append(afterNumber);
    }
    void text(QStringView text)
    {
        const size_t at = m_line.size();
        m_line.resize(at + size_t(m_encoder.requiredSpace(text.size())));
        char* const end = m_encoder.appendToBuffer(m_line.data() + at, text);
        m_line.resize(size_t(end - m_line.data()));
    }
    // A NUL in the text ends what is written: with it the line's own end
    // when the line was written as one string (fputs), not the end a format
    // adds after the text (fprintf's "%s\n").
    enum class NulEnds { Line, Text };
    void end(NulEnds nul)
    {
        if (nul == NulEnds::Line)
            m_line.push_back('\n');
        const size_t at = m_line.find('\0');
        if (at != std::string::npos)
            m_line.resize(at);
        if (nul == NulEnds::Text)
            m_line.push_back('\n');
        // One thread writes: the stream's lock is not taken for each line.
        ::fwrite_unlocked(m_line.data(), 1, m_line.size(), m_stream);
    }

private:
    std::FILE* m_stream;
    std::string m_line;
    // Each line encoded on its own, as toUtf8 does.
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};

// Message boxes of the checks, told on standard error.
class ErrorStreamSink : public platform::MessageSink
{
public:
    platform::Answer show(const QString& text, platform::Buttons buttons, platform::Icon, const QString&) override
    {
        m_out.begin("marccheck: ", number, ": ");
        m_out.text(QStringView(text).trimmed());
        m_out.end(LineWriter::NulEnds::Text);
        return platform::firstButton(buttons);
    }
    qint64 number = 0;

private:
    LineWriter m_out{stderr};
};

class Checker
{
public:
    Checker(const Options& options, const platform::SettingsStore& settings)
        : m_o(options), m_settings(settings)
    {
    }
    // False when the record had findings.
    // False when the record had findings. The record is normalised by the data check.
    bool check(colfield& record, qint64 number);
    ErrorStreamSink sink;

private:
    int groupOf(const colfield& record) const;
    // Prints each non-empty piece of text between separators as a finding line.
    void print(qint64 number, const QString& text, QStringView separator, bool* clean);
    const Options& m_o;
    const platform::SettingsStore& m_settings;
    validation::ValidatorState m_state;
    mutable editor::EditorState m_classification;
    LineWriter m_out{stdout};
    validation::RecordSubfields m_split;
};

int Checker::groupOf(const colfield& record) const
{
    if (m_o.group >= 0)
        return m_o.group;
    // One state for every record: the classification reads only these three.
    editor::EditorState& state = m_classification;
    state.marcformat = m_o.format;
    state.kind.langgroup = m_o.format == QLatin1String("usmarc") ? 1 : 0;
    // Borrowed for the classification, which only reads it.
    state.editrecord = ColfieldPtr(ColfieldPtr(), const_cast<colfield*>(&record));
    if (m_o.format == QLatin1String("cnmarc"))
        editor::langgroupcnmarc(state);
    else
        editor::langgroupusmarc(state);
    state.editrecord.reset();
    return int(state.kind.langgroup);
}

void Checker::print(qint64 number, const QString& text, QStringView separator, bool* clean)
{
    for (const QStringView line : QStringTokenizer(text, separator, Qt::SkipEmptyParts)) {
        m_out.begin("", number, "\t");
        m_out.text(line);
        m_out.end(LineWriter::NulEnds::Line);
        *clean = false;
    }
}

bool Checker::check(colfield& record, qint64 number)
{
    using namespace validation;
    sink.number = number;
    bool clean = true;
    const int group = groupOf(record);
    DataCheckPlan plan = planDataCheck(record, m_o.format, m_o.doctype, group, group, m_settings);
    if (!m_o.level.isEmpty())
        plan = {true, m_o.level, isnewunionrecord(record, m_o.format), group};
    // The document-type rules and the configurable checks judge the record as
    // read, so they run before the data check normalises it; the lines are
    // printed in the window's order all the same.
    const QString level = plan.run ? plan.level
        : hasUnionControlNumber(record, m_o.format) ? QStringLiteral("X")
        : cataloginglevel(record, m_o.format, m_o.doctype, group, m_settings);
    QString doctypeText;
    checkdoctype(record, m_o.format, plan.run ? plan.langgroup : group, m_o.doctype, m_o.subtype, level, doctypeText);
    // One state for every record: it keeps the compiled rules between them.
    ValidatorState& state = m_state;
    state.checkInit();
    // One split of the subfields serves every check of the record.
    m_split.reset(record);
    if (!m_o.selection.isEmpty())
        CheckMarc(0, m_o.selection, record, m_o.format, m_settings, sink, state, &m_split);
    if (plan.run) {
        // The record is not used after this check, so it serves as the window's copy.
        HeadlessGrid grid(m_split);
        QString text;
        const DataCheckInput input{m_o.format, plan.langgroup, m_o.doctype, -1, plan.level, plan.newRecord, true};
        if (!checkdata(record, input, m_settings, grid, text, &m_split) && text.isEmpty())
            clean = false;      // at level "S" only a leader finding writes a line
        print(number, text, validation::kCheckResultLineEnd, &clean);
    }
    print(number, doctypeText, validation::kCheckResultLineEnd, &clean);
    print(number, state.checkMessage, u"\n", &clean);
    return clean;
}

void warn(const QString& file, const QString& what)
{
    std::fprintf(stderr, "marccheck: %s: %s\n", file.toLocal8Bit().constData(), what.toUtf8().constData());
}

void reportProblems(const QString& file, const QStringList& messages)
{
    for (const QString& message : messages)
        warn(file, message);
}

// False when the file could not be read; findings clear *clean.
bool checkFile(const QString& file, const Options& o, Checker& checker, qint64* number, bool* clean)
{
    Iso2709FileReader reader(file, o.charset);
    QString error;
    if (!reader.open(&error)) {
        warn(file, error);
        return false;
    }
    QByteArray bytes;
    Iso2709FileStatus found;
    while (reader.next(&bytes, &found)) {
        ++*number;
        reportProblems(file, found.messages(reader.recordNumber()));
        Iso2709ReadStatus status;
        const ColfieldPtr record = readIso2709(o.charset, o.format, false, bytes, &status);
        for (const QString& message : status.messages())
            warn(file, iso2709Placed(reader.recordNumber(), found.offset, message));
        *clean = checker.check(*record, *number) && *clean;
    }
    reportProblems(file, found.messages(reader.recordNumber()));
    return true;
}

// The settings the checks read: the given .reg in a store of its own, else the user's.
std::unique_ptr<platform::SettingsStore> openSettings(const Options& o, QTemporaryDir& dir, QString* error)
{
    const bool ownStore = !o.regFiles.isEmpty() || !QFile::exists(platform::SettingsStore::defaultFileName());
    auto store = std::make_unique<platform::SettingsStore>(
        ownStore ? dir.filePath(QStringLiteral("settings.db")) : platform::SettingsStore::defaultFileName());
    for (const QString& file : o.regFiles) {
        if (!store->importRegFile(file, error)) {
            *error = file + QStringLiteral(": ") + *error;
            return nullptr;
        }
    }
    return store;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    if (!parseArguments(QCoreApplication::arguments(), &options))
        return usage();
    QTemporaryDir dir;
    QString error;
    const std::unique_ptr<platform::SettingsStore> settings = openSettings(options, dir, &error);
    if (!settings) {
        std::fprintf(stderr, "marccheck: %s\n", error.toUtf8().constData());
        return 2;
    }
    // The message boxes go to standard error by the thousand: into a file or a
    // pipe they are written in blocks (and at exit) rather than one call each,
    // as standard output is; a terminal still shows each at once.
    static char errorBuffer[1 << 16];
    if (!::isatty(STDERR_FILENO))
        std::setvbuf(stderr, errorBuffer, _IOFBF, sizeof errorBuffer);
    // The finding lines, tens of megabytes of them, go out in large blocks.
    static char outputBuffer[1 << 18];
    if (!::isatty(STDOUT_FILENO))
        std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    platform::setMessageSink(nullptr);
    Checker checker(options, *settings);
    platform::setMessageSink(&checker.sink);
    bool clean = true;
    bool readable = true;
    qint64 number = 0;
    for (const QString& file : options.files)
        readable = checkFile(file, options, checker, &number, &clean) && readable;
    std::fflush(stdout);
    if (!readable)
        return 2;
    return clean ? 0 : 1;
}
