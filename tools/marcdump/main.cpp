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

void warn(const QString& file, qint64 number, const QString& what)
{
    std::fprintf(stderr, "marcdump: %s: record %lld: %s\n", file.toLocal8Bit().constData(),
                 static_cast<long long>(number), what.toUtf8().constData());
}

QString describe(const Iso2709ReadStatus& status)
{
    QStringList parts;
    if (!status.complete)
        parts << QStringLiteral("reading stopped (error %1)").arg(status.errorNumber);
    if (!status.badTags.isEmpty())
        parts << QStringLiteral("invalid tags left out: ") + status.badTags.join(QLatin1Char(','));
    if (!status.droppedTags.isEmpty())
        parts << QStringLiteral("fields with a bad length or start left out: ")
                     + status.droppedTags.join(QLatin1Char(','));
    if (!status.outsideTags.isEmpty())
        parts << QStringLiteral("fields beyond the data left out: ")
                     + status.outsideTags.join(QLatin1Char(','));
    if (status.fieldCut)
        parts << QStringLiteral("last field cut at the end of the data");
    return parts.join(QStringLiteral("; "));
}

// Returns false when a record of the file was damaged.
bool dumpFile(const QString& file, const Options& options, QByteArray* out)
{
    Iso2709FileReader reader(file, options.charset);
    QString error;
    if (!reader.open(&error)) {
        std::fprintf(stderr, "marcdump: %s: %s\n", file.toLocal8Bit().constData(),
                     error.toLocal8Bit().constData());
        return false;
    }
    bool clean = true;
    QByteArray bytes;
    QString problem;
    while (reader.next(&bytes, &problem)) {
        if (!problem.isEmpty()) {
            warn(file, reader.recordNumber(), problem);
            clean = false;
        }
        if (options.print) {
            bool ok = true;
            *out += marcLines(bytes, options.charset, &ok, options.format).toUtf8();
            if (!ok) {
                Iso2709ReadStatus status;
                readIso2709(options.charset, options.format, false, false, bytes, &status);
                warn(file, reader.recordNumber(), describe(status));
                clean = false;
            }
            if (out->size() > (1 << 16)) {
                std::fwrite(out->constData(), 1, size_t(out->size()), stdout);
                out->clear();
            }
        } else {
            Iso2709ReadStatus status;
            readIso2709(options.charset, options.format, false, false, bytes, &status);
            if (!status.ok()) {
                warn(file, reader.recordNumber(), describe(status));
                clean = false;
            }
        }
    }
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
