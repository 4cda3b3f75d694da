// marcdump [-f CHARSET] [-F FORMAT] [-n] FILE...
//
// Reads ISO 2709 records with the record reader, one at a time, and prints each
// in the line format (leader, "TAG data", "TAG I1I2 $a data ...", empty line) in
// UTF-8. CHARSET is a record character-set name ("utf-8" by default, so that
// MARC 21 records with a blank leader/09 are read as MARC-8); FORMAT is the
// record format ("usmarc" by default); -n reads without printing. Problems go
// to standard error, and the exit status is 1 when a record was damaged.

#include "record/Iso2709FileReader.h"
#include "record/Iso2709Reader.h"
#include "record/MarcLines.h"
#include "platform/core/CharsetNames.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

struct Options
{
    QString charset = platform::charsets::kUtf8;
    QString format = QStringLiteral("usmarc");
    bool print = true;
    QStringList files;
};

int usage()
{
    std::fprintf(stderr, "usage: marcdump [-f CHARSET] [-F FORMAT] [-n] FILE...\n");
    return 2;
}

bool parseArguments(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if ((std::strcmp(arg, "-f") == 0 || std::strcmp(arg, "-F") == 0) && i + 1 < argc) {
            (arg[1] == 'f' ? options->charset : options->format) = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(arg, "-n") == 0) {
            options->print = false;
        } else if (arg[0] == '-' && arg[1] != '\0') {
            return false;
        } else {
            options->files.append(QString::fromLocal8Bit(arg));
        }
    }
    return !options->files.isEmpty();
}

void warn(const QString& file, const QString& what)
{
    std::fprintf(stderr, "marcdump: %s: %s\n", file.toLocal8Bit().constData(), what.toUtf8().constData());
}

// Tells what was found about the record and returns whether it was damaged.
bool report(const QString& file, qint64 number, qint64 offset, const QStringList& messages)
{
    for (const QString& message : messages)
        warn(file, iso2709Placed(number, offset, message));
    return !messages.isEmpty();
}

bool reportFile(const QString& file, qint64 number, const Iso2709FileStatus& status)
{
    const QStringList messages = status.messages(number);
    for (const QString& message : messages)
        warn(file, message);
    return !messages.isEmpty();
}

// Returns false when a record of the file was damaged.
bool dumpFile(const QString& file, const Options& options, QByteArray* out)
{
    Iso2709FileReader reader(file, options.charset);
    QString error;
    if (!reader.open(&error)) {
        warn(file, error);
        return false;
    }
    bool clean = true;
    QByteArray bytes;
    Iso2709FileStatus found;
    while (reader.next(&bytes, &found)) {
        const qint64 number = reader.recordNumber();
        clean = !reportFile(file, number, found) && clean;
        Iso2709ReadStatus status;
        if (options.print) {
            bool ok = true;
            *out += marcLines(bytes, options.charset, &ok, options.format).toUtf8();
            if (!ok)
                readIso2709(options.charset, options.format, false, bytes, &status);
            if (out->size() > (1 << 16)) {
                std::fwrite(out->constData(), 1, size_t(out->size()), stdout);
                out->clear();
            }
        } else {
            readIso2709(options.charset, options.format, false, bytes, &status);
        }
        clean = !report(file, number, found.offset, status.messages()) && clean;
    }
    // Bytes after the last record that began none.
    clean = !reportFile(file, reader.recordNumber(), found) && clean;
    return clean;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseArguments(argc, argv, &options))
        return usage();
    bool clean = true;
    QByteArray out;
    for (const QString& file : options.files)
        clean = dumpFile(file, options, &out) && clean;
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
    return clean ? 0 : 1;
}
