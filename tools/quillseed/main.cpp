// quillseed [--store FILE] [--reset SECTION] [SEEDFILE...]
// quillseed [--store FILE] --check FORMAT [-f CHARSET] FILE...
//
// The first form brings a settings store (by default the user's own) up to the
// shipped seed (by default the settings/*.reg beside this program): what is
// missing is added, what the user set is kept, and --reset SECTION replaces
// one section tree with the seed's. It prints "added SECTION N" or "kept
// SECTION" for each top-level section, or "error FILE:LINE TEXT" and ends with
// status 1 without writing anything.
//
// The second form reads ISO 2709 record files (CHARSET from the file's
// extension unless given) and prints "undefined TAG" or "undefined TAG CODE"
// for each field and subfield that the FORMAT's field definitions in the store
// would strip from an upload, then "checked N records".

#include "DefinitionCheck.h"
#include "SeedMerge.h"

#include "platform/core/SettingsStore.h"
#include "record/Iso2709FileReader.h"
#include "record/Iso2709Reader.h"
#include "shell/SeedImport.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

struct Options
{
    QString store;
    QString reset;
    QString checkFormat;
    QString charset;
    QStringList files;
};

int usage()
{
    std::fprintf(stderr, "usage: quillseed [--store FILE] [--reset SECTION] [SEEDFILE...]\n"
                         "       quillseed [--store FILE] --check FORMAT [-f CHARSET] FILE...\n");
    return 2;
}

void print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
}

bool parseArguments(const QStringList& args, Options* options)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        QString* target = nullptr;
        if (arg == QLatin1String("--store"))
            target = &options->store;
        else if (arg == QLatin1String("--reset"))
            target = &options->reset;
        else if (arg == QLatin1String("--check"))
            target = &options->checkFormat;
        else if (arg == QLatin1String("-f"))
            target = &options->charset;
        if (target) {
            if (i + 1 >= args.size())
                return false;
            *target = args[++i];
        } else if (arg.startsWith(QLatin1Char('-'))) {
            return false;
        } else {
            options->files.append(arg);
        }
    }
    if (!options->checkFormat.isEmpty())
        return !options->files.isEmpty() && options->reset.isEmpty();
    return options->charset.isEmpty();
}

int runCheck(const platform::SettingsStore& store, const Options& options)
{
    quillseed::DefinitionCheck check(store, options.checkFormat);
    bool clean = true;
    for (const QString& file : options.files) {
        const QString charset = options.charset.isEmpty() ? quillseed::DefinitionCheck::charsetOfFile(file)
                                                          : options.charset;
        Iso2709FileReader reader(file, charset);
        QString error;
        if (!reader.open(&error)) {
            std::fprintf(stderr, "quillseed: %s: %s\n", qPrintable(file), error.toUtf8().constData());
            clean = false;
            continue;
        }
        QByteArray bytes;
        while (reader.next(&bytes))
            check.check(*readIso2709(charset, options.checkFormat, false, bytes));
    }
    for (const QString& item : check.undefined())
        print(QStringLiteral("undefined ") + item);
    print(QStringLiteral("checked %1 records").arg(check.records()));
    return clean ? 0 : 1;
}

int runMerge(platform::SettingsStore& store, const Options& options)
{
    const QStringList files = options.files.isEmpty()
                                  ? shell::SeedImport::seedFiles(QCoreApplication::applicationDirPath())
                                  : options.files;
    if (files.isEmpty()) {
        std::fprintf(stderr, "quillseed: no seed files\n");
        return 1;
    }
    quillseed::SeedMerge merge(store);
    QString error;
    if (!merge.load(files, &error)) {
        print(QStringLiteral("error ") + error);
        return 1;
    }
    QString reset;
    if (!options.reset.isEmpty()) {
        reset = merge.seedSection(options.reset);
        if (reset.isEmpty()) {
            std::fprintf(stderr, "quillseed: the seed has no section %s\n", options.reset.toUtf8().constData());
            return 1;
        }
    }
    QList<quillseed::SeedMerge::SectionResult> results;
    if (!merge.apply(reset, &results, &error)) {
        print(QStringLiteral("error %1:1 %2").arg(store.fileName(), error));
        return 1;
    }
    for (const auto& result : results) {
        print(result.changed ? QStringLiteral("added %1 %2").arg(result.section).arg(result.added)
                             : QStringLiteral("kept %1").arg(result.section));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    if (!parseArguments(app.arguments(), &options))
        return usage();
    platform::SettingsStore store(options.store.isEmpty() ? platform::SettingsStore::defaultFileName()
                                                          : options.store);
    if (!store.isOpen()) {
        std::fprintf(stderr, "quillseed: %s: %s\n", qPrintable(store.fileName()),
                     store.lastError().toUtf8().constData());
        return 1;
    }
    return options.checkFormat.isEmpty() ? runMerge(store, options) : runCheck(store, options);
}
