// marcmake [-f CHARSET] [-F FORMAT] [--bom] [--entries] -o FILE TEXT
//
// The inverse of marcdump: reads records in the line format (leader, "TAG
// data", "TAG I1I2 $a data ...", an empty line after each record) from the
// UTF-8 file TEXT and writes them to FILE as ISO 2709 records with the record
// writer. CHARSET is the record character set ("utf-8" by default; "ucs-2",
// "GBK" ...), FORMAT the record format ("usmarc" by default); --bom puts the
// byte-order mark FF FE before UCS-2 output, as the program's unicode record and
// template files have it. --entries writes the authority window's template text
// instead of ISO 2709. Problems go to standard error with exit status 1, and
// FILE is then left as it was.

#include "record/Iso2709Problem.h"
#include "record/Iso2709Writer.h"
#include "record/MarcLineReader.h"
#include "record/RecordCharset.h"
#include "tools/marcmake/TemplateEntries.h"
#include "platform/core/CharsetNames.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <cstring>

namespace {

struct Options
{
    QString charset = platform::charsets::kUtf8;
    QString format = QStringLiteral("usmarc");
    bool bom = false;
    bool entries = false;
    QString output;
    QString input;
};

int usage()
{
    std::fprintf(stderr, "usage: marcmake [-f CHARSET] [-F FORMAT] [--bom] [--entries] -o FILE "
                         "TEXT\n");
    return 2;
}

bool parseArguments(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool valued = std::strcmp(arg, "-f") == 0 || std::strcmp(arg, "-F") == 0
                            || std::strcmp(arg, "-o") == 0;
        if (valued && i + 1 < argc) {
            const QString value = QString::fromLocal8Bit(argv[++i]);
            (arg[1] == 'f' ? options->charset : arg[1] == 'F' ? options->format : options->output) = value;
        } else if (std::strcmp(arg, "--bom") == 0) {
            options->bom = true;
        } else if (std::strcmp(arg, "--entries") == 0) {
            options->entries = true;
        } else if (arg[0] == '-' || !options->input.isEmpty()) {
            return false;
        } else {
            options->input = QString::fromLocal8Bit(arg);
        }
    }
    return !options->input.isEmpty() && !options->output.isEmpty();
}

void warn(const QString& file, const QString& what)
{
    std::fprintf(stderr, "marcmake: %s: %s\n", file.toLocal8Bit().constData(), what.toUtf8().constData());
}

bool readText(const QString& file, QString* text)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        warn(file, in.errorString());
        return false;
    }
    QByteArray bytes = in.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    *text = QString::fromUtf8(bytes);
    return true;
}

// The bytes of every record, or false after naming the record that failed.
bool encodeRecords(const Options& options, const QList<MarcLineRecord>& records, QByteArray* out)
{
    const RecordCharset set = RecordCharset::forWriting(options.charset);
    if (!set.isValid()) {
        warn(options.input, QStringLiteral("不认识的字符集 ") + options.charset);
        return false;
    }
    if (options.bom && set.kind() == RecordCharset::Utf16)
        out->append("\xFF\xFE", 2);
    for (const MarcLineRecord& item : records) {
        int errorNumber = 0;
        QByteArray bytes;
        if (options.entries) {
            if (!set.encode(templateEntries(*item.record), &bytes))
                errorNumber = -1;
        } else {
            bytes = writeIso2709(options.charset, options.format, *item.record, &errorNumber);
        }
        if (bytes.isEmpty() || errorNumber != 0) {
            warn(options.input, QStringLiteral("第 %1 行起的记录：%2（%3）")
                                    .arg(item.firstLine)
                                    .arg(recordErrorText())
                                    .arg(errorNumber));
            return false;
        }
        out->append(bytes);
    }
    return true;
}

bool writeFile(const QString& file, const QByteArray& bytes)
{
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
        return true;
    warn(file, out.errorString());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseArguments(argc, argv, &options))
        return usage();
    QString text;
    if (!readText(options.input, &text))
        return 1;
    QList<MarcLineRecord> records;
    QString error;
    if (!readMarcLines(text, options.format, &records, &error)) {
        warn(options.input, error);
        return 1;
    }
    QByteArray bytes;
    if (!encodeRecords(options, records, &bytes) || !writeFile(options.output, bytes))
        return 1;
    return 0;
}
