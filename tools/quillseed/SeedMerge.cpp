/*
 * Compares parsed seed files with a settings store and imports what the store lacks. load gathers
 * the seed's keys and values in file order together with their sections; apply picks the wanted
 * ones, writes them as .reg text to a temporary file and imports that once. load must have
 * succeeded before seedSection or apply is of use, since both work from what it gathered.
 */
#include "SeedMerge.h"

#include "platform/core/CodePage.h"
#include "platform/core/SettingsStore.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>

namespace quillseed {

namespace {

// The reader names the line in its own sentence ("第 3 行的键名不完整");
// the tool's report wants it apart.
QString placedError(const QString& file, const QString& reason)
{
    static const QRegularExpression kLine(QStringLiteral("^第 (\\d+) 行的?(.*)$"));
    const QRegularExpressionMatch m = kLine.match(reason);
    if (m.hasMatch())
        return QStringLiteral("%1:%2 %3").arg(file, m.captured(1), m.captured(2));
    return QStringLiteral("%1:1 %2").arg(file, reason);
}

QString folded(const QString& text)
{
    return text.toCaseFolded();
}

// The writer's bytes with a removal of keyPath in front of its keys, so that
// the removal and the new values land in the one import.
QByteArray withRemoval(const QByteArray& written, const QString& keyPath)
{
    // The two bytes skipped here are the byte order mark, which is put back at the end. The
    // removal goes in after the first line, so the header stays first, and ahead of the keys,
    // since behind them it would delete the values just written.
    QString text;
    platform::multiByteToWide(platform::CP_UTF16LE, written.mid(2), &text);
    const qsizetype headerEnd = text.indexOf(QLatin1Char('\n')) + 1;
    text.insert(
        headerEnd,
        QStringLiteral("\r\n[-HKEY_CURRENT_USER\\Software\\%1\\%2]\r\n").arg(platform::kRegistryRoot, keyPath));
    QByteArray bytes;
    platform::wideToMultiByte(platform::CP_UTF16LE, text, &bytes);
    return QByteArray("\xFF\xFE", 2) + bytes;
}

} // namespace

SeedMerge::SeedMerge(platform::SettingsStore& settings) : m_settings(settings)
{
}

// Two parts are kept, or three below the installation key: "QuillcatClient\Hosts\a" gives
// "QuillcatClient\Hosts", while "QuillcatClient\myapp\configuration\x" keeps "configuration" too.
// A shorter path comes back whole.
QString SeedMerge::topSection(const QString& keyPath)
{
    const QStringList parts = keyPath.split(QLatin1Char('\\'));
    qsizetype depth = 2;
    if (parts.size() >= 3 && parts[0].compare(platform::kClientKey, Qt::CaseInsensitive) == 0
        && parts[1].compare(QStringLiteral("myapp"), Qt::CaseInsensitive) == 0)
        depth = 3;
    return parts.mid(0, depth).join(QLatin1Char('\\'));
}

// Items are appended file by file and not taken back on failure, so apply must not follow a false
// result.
bool SeedMerge::load(const QStringList& files, QString* error)
{
    QSet<QString> seen;
    for (const QString& file : files) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) {
            *error = placedError(file, in.errorString());
            return false;
        }
        QList<platform::RegOperation> operations;
        QString reason;
        if (!platform::parseRegFile(in.readAll(), &operations, &reason)) {
            *error = placedError(file, reason);
            return false;
        }
        for (const platform::RegOperation& op : operations) {
            const bool isKey = op.kind == platform::RegOperation::Kind::CreateKey;
            if (!isKey && op.kind != platform::RegOperation::Kind::SetValue)
                continue; // a seed never removes what the user has
            m_items.append({op.keyPath, op.name, op.data, isKey});
            const QString section = topSection(op.keyPath);
            // Sections are matched without regard to case; the spelling met first is the one kept
            // and reported.
            if (!seen.contains(folded(section))) {
                seen.insert(folded(section));
                m_sections.append(section);
            }
        }
    }
    return true;
}

QString SeedMerge::seedSection(const QString& given) const
{
    const QString withKey = platform::kClientKey + QLatin1Char('\\') + given;
    for (const QString& section : m_sections) {
        if (section.compare(given, Qt::CaseInsensitive) == 0 || section.compare(withKey, Qt::CaseInsensitive) == 0)
            return section;
    }
    return {};
}

// The section being reset still holds its old values in the store at this point, because the
// removal is part of the later import. Its items are therefore wanted without asking the store;
// otherwise they would be skipped as present and then lost.
bool SeedMerge::wanted(const SeedValue& item, const QString& section, const QString& resetSection) const
{
    if (!resetSection.isEmpty() && section.compare(resetSection, Qt::CaseInsensitive) == 0)
        return true;
    if (item.isKey)
        return !m_settings.keyExists(item.keyPath);
    return !m_settings.hasSetting(item.keyPath, QString(), item.name);
}

bool SeedMerge::apply(const QString& resetSection, QList<SectionResult>* results, QString* error)
{
    results->clear();
    // Maps a folded section name to its place in results, which has an entry for every section,
    // even one that gets nothing.
    QHash<QString, int> resultOf;
    for (const QString& section : m_sections) {
        resultOf.insert(folded(section), int(results->size()));
        results->append({section, 0, false});
    }
    platform::RegFileWriter writer(true);
    QString lastKey;
    QSet<QString> written; // a value seeded twice is counted once
    bool anything = !resetSection.isEmpty();
    for (const SeedValue& item : m_items) {
        const QString section = topSection(item.keyPath);
        if (!wanted(item, section, resetSection))
            continue;
        // A key line is written only when a wanted item needs it, and again when the seed comes
        // back to a key after another one.
        if (folded(item.keyPath) != folded(lastKey)) {
            writer.key(item.keyPath);
            lastKey = item.keyPath;
        }
        SectionResult& result = (*results)[resultOf.value(folded(section))];
        result.changed = true;
        anything = true;
        if (item.isKey)
            continue;
        writer.value(item.name, item.data);
        // The null character keeps path and name apart: without it key "x" with name "yz" and key
        // "xy" with name "z" would count as one value.
        const QString id = folded(item.keyPath) + QChar(0) + folded(item.name);
        if (!written.contains(id)) {
            written.insert(id);
            ++result.added;
        }
    }
    // With nothing to add and no reset the store is not touched, and each section is reported as
    // unchanged.
    if (!anything)
        return true;
    QByteArray bytes;
    if (!writer.finish(&bytes, error))
        return false;
    if (!resetSection.isEmpty())
        bytes = withRemoval(bytes, resetSection);
    QTemporaryFile file;
    // The import opens the file by name, so the bytes must be flushed out of the buffer first; a
    // short write counts as a failure. The file is deleted when this function returns, after the
    // import is done.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        *error = file.errorString();
        return false;
    }
    return m_settings.importRegFile(file.fileName(), error);
}

} // namespace quillseed
