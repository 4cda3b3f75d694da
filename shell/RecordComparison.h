#pragma once
// The local record viewer's comparison, apart from its widgets: the edited and
// the proofread version of one table_marc row side by side, field by field,
// with the field explanations of the configuration and a mark on every
// difference. Owns the list it builds; trusts nothing of the row: a version
// that cannot be read is reported and shown as far as it was read, a missing
// one is an empty side.

#include "record/colfield.h"
#include "shell/LocalRecordTable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace shell {

struct ComparisonRow
{
    enum class Mark { None, ContentDiffers, IndicatorsDiffer, Missing };
    static constexpr int kColumns = 8;

    std::array<QString, kColumns> cells;
    std::array<Mark, kColumns> marks{};
    int height = 300;           // twips
    bool proofreadOnly = false; // no edited field is paired with it
};

class RecordComparison
{
public:
    static constexpr int kColumns = ComparisonRow::kColumns;
    enum Column {
        ColCaption,
        ColTag,
        ColIndicator,
        ColContent,
        ColGap,
        ColCheckTag,
        ColCheckIndicator,
        ColCheckContent
    };

    RecordComparison(platform::SettingsStore& settings, platform::MessageSink& messages);

    // Stored encoding names as the record reader takes them.
    static QString readerCharset(const QString& stored);
    // Headers from the preloaded label texts; widths in twips.
    static QStringList headers();
    static QList<int> widths();
    // The height of a row from its longest content cell (edited and proofread).
    static int rowHeight(const QString& content, const QString& checkContent);

    // Builds the list for one row of table_marc.
    void load(const MarcRow& row);

    QString memo() const { return m_memo; }
    // List rows 1 to the last; row 0 is the header. The last row stays empty.
    int rowCount() const { return int(m_rows.size()) + 1; }
    const ComparisonRow& row(int listRow) const { return m_rows.at(listRow - 1); }
    QString text(int listRow, int column) const;

    // The rows 1 to last whose edited tag is exactly tag.
    int countTagRows(const QString& tag) const;
    // By bisection, the first row whose tag number is not below tag's; the
    // last (empty) row when every tag is below.
    int findTagInsertRow(const QString& tag) const;

private:
    ColfieldPtr readVersion(const QByteArray& bytes, const QString& charset);
    QString caption(const QString& tag) const;
    void insertRow(int listRow, ComparisonRow row);
    void pairEditedFields(const colfield& edited, const colfield& checked);
    void addProofreadOnly(const colfield& edited, const colfield& checked);
    int insertRowAfterTag(const QString& tag) const;

    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
    QString m_format;
    QString m_memo;
    QList<ComparisonRow> m_rows;
};

} // namespace shell
