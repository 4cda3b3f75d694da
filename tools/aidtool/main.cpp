// aidtool isbn [--db FILE] ISBN...
//     ISBN<TAB>PREFIX<TAB>RESULT per ISBN; RESULT is place||publisher||code,
//     "notfound", or "error ISBN号输入有误". Questions are answered No, so
//     nothing is added. FILE defaults to mervodata.mdb beside the tool; it is
//     only read: the working copy the lookup opens (and switches to WAL) lives
//     in a temporary folder for the run, so the program folder is never written.
// aidtool pinyin [--db FILE] [--all] TEXT...
//     the pinyin companion of each text (lower case, as the editor stores it);
//     a polyphone gives its first reading, or {a|b} with --all. FILE defaults
//     to ZVQPY.mdb beside the tool.
// aidtool coded CODE MATERIAL [--format FORMAT] [--date YYYYMMDD] [VALUE]
//     CAPTION<TAB>KEY<TAB>TEXT per position the coded-field editor shows.
// Messages go to standard error; the exit status is 2 for a usage error.

#include "aids/CodedFieldModel.h"
#include "aids/IsbnLookup.h"
#include "aids/PinyinConverter.h"
#include "aids/ReferenceDatabase.h"
#include "platform/core/MessageSink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Prints every message and answers No to questions, so that the tool never adds rows.
class ToolSink : public platform::MessageSink
{
public:
    QStringList shown;
    platform::Answer show(const QString& text, platform::Buttons buttons, platform::Icon, const QString&) override
    {
        shown.append(text);
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        return buttons == platform::Buttons::YesNo ? platform::Answer::No : platform::firstButton(buttons);
    }
};

void printLine(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
}

int usage()
{
    std::fprintf(stderr, "usage: aidtool isbn [--db FILE] ISBN...\n"
                         "       aidtool pinyin [--db FILE] [--all] TEXT...\n"
                         "       aidtool coded CODE MATERIAL [--format FORMAT] [--date YYYYMMDD] [VALUE]\n");
    return 2;
}

// Takes "--name VALUE" out of args; false when the value is missing.
bool takeOption(QStringList& args, const QString& name, QString* value)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return true;
    if (at + 1 >= args.size())
        return false;
    *value = args.at(at + 1);
    args.remove(at, 2);
    return true;
}

QString besideTool(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

int runIsbn(QStringList args)
{
    QString db = besideTool(QStringLiteral("mervodata.mdb"));
    if (!takeOption(args, QStringLiteral("--db"), &db) || args.isEmpty())
        return usage();
    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "error no temporary folder: %s\n", work.errorString().toUtf8().constData());
        return 1;
    }
    ToolSink sink;
    const aids::ReferenceFiles files{db, work.filePath(QFileInfo(db).fileName())};
    aids::IsbnLookup lookup(files, sink, {});
    for (const QString& isbn : args) {
        const aids::IsbnPrefix prefix = aids::IsbnLookup::prefixOf(isbn);
        QString result = lookup.lookupisbnpublisher(isbn);
        if (prefix.malformed)
            result = QStringLiteral("error ") + aids::kIsbnMalformedText;
        else if (result.isEmpty())
            result = QStringLiteral("notfound");
        printLine(isbn + QLatin1Char('\t') + prefix.prefix() + QLatin1Char('\t') + result);
    }
    return 0;
}

int runPinyin(QStringList args)
{
    QString db = besideTool(QStringLiteral("ZVQPY.mdb"));
    if (!takeOption(args, QStringLiteral("--db"), &db))
        return usage();
    const bool all = args.removeAll(QStringLiteral("--all")) > 0;
    if (args.isEmpty())
        return usage();
    ToolSink sink;
    aids::PinyinConverter::Chooser chooser;
    if (all)
        chooser = [](const aids::PinyinChoice& c) {
            return QLatin1Char('{') + c.readings.join(QLatin1Char('|')) + QLatin1Char('}');
        };
    aids::PinyinConverter converter(db, sink, chooser);
    for (const QString& text : args)
        printLine(converter.textpinyin(text).trimmed().toLower());
    return converter.failed() ? 1 : 0;
}

int runCoded(QStringList args)
{
    QString format = QStringLiteral("usmarc");
    QString date;
    if (!takeOption(args, QStringLiteral("--format"), &format)
        || !takeOption(args, QStringLiteral("--date"), &date) || args.size() < 2 || args.size() > 3)
        return usage();
    const QDate today = date.isEmpty() ? QDate::currentDate()
                                       : QDate::fromString(date, QStringLiteral("yyyyMMdd"));
    if (!today.isValid())
        return usage();
    ToolSink sink;
    aids::CodedFieldModel model(nullptr, sink);
    model.load({args.at(0), args.value(2), args.at(1).toInt(), format}, today);
    for (const aids::CodedFieldModel::Position& p : model.positions())
        printLine(p.caption + QLatin1Char('\t') + p.key + QLatin1Char('\t') + p.text);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == QLatin1String("isbn"))
        return runIsbn(args);
    if (command == QLatin1String("pinyin"))
        return runPinyin(args);
    if (command == QLatin1String("coded"))
        return runCoded(args);
    return usage();
}
