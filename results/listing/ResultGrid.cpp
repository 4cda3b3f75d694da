/*
 * Lays out, fills, highlights, sorts and marks a result list on a GridModel. A layout call comes
 * first and sets m_scan, which decides whether record rows or scan terms are accepted afterwards.
 * A record is parsed, gets a grid row from takeRow, has its cells written and is appended to
 * m_listed; the grid row keeps the index into m_listed, so the two stay tied when sorting moves
 * rows. Appended rows are batched until flushRows runs, from the event loop or from selectrow.
 * Check marks live only in the cells.
 */
#include "results/listing/ResultGrid.h"

#include "config/DisplayRule.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/WindowsColor.h"
#include "record/Iso2709Problem.h"
#include "results/listing/ListedRecord.h"
#include "shell/ShellHelpers.h"
#include "shell/FieldDefinitions.h"
#include "shell/SinkMessages.h"

namespace results {

namespace {

const QString kMark = QStringLiteral("*");
constexpr int kAuthorityColumns = 3;

} // namespace

ResultGrid::ResultGrid(platform::SettingsStore& settings, platform::MessageSink& messages, GridKind kind,
                       platform::GridModel* grid, QObject* parent)
    : QObject(parent), m_settings(settings), m_messages(messages), m_kind(kind)
{
    // m_ownGrid stays null when the caller supplies a model; the rest of the class goes through
    // m_grid and need not know who owns it.
    if (!grid) {
        m_ownGrid = std::make_unique<platform::GridModel>();
        grid = m_ownGrid.get();
    }
    m_grid = grid;
    setDisplayColumns(config::DisplayRuleStore(settings, messages).displayColumns());
}

ResultGrid::~ResultGrid() = default;

void ResultGrid::setDisplayColumns(const QStringList& names)
{
    m_names = names;
    if (m_kind == GridKind::AuthorityFind) {
        // Short lists are filled up with empty names and longer ones cut, because displayTexts
        // returns three texts for an authority record.
        while (m_names.size() < kAuthorityColumns)
            m_names.append(QString());
        m_names = m_names.mid(0, kAuthorityColumns);
    }
    // Makes the next loadRules read the rules for the new names. columns() follows m_names at once
    // while the grid keeps its old layout, so a layout call must come before further rows are
    // written.
    m_rulesFormat.clear();
}

// ---- layouts ----

void ResultGrid::initResultGrid()
{
    // Cleared before the layout, since applyColumnWidths does nothing while m_scan is set.
    m_scan = false;
    layoutRecordGrid();
}

void ResultGrid::layoutRecordGrid()
{
    const GridColumns c = columns();
    // Ends the life of the listed rows: a pointer obtained from listedRow must not be kept across
    // a layout.
    m_listed.clear();
    m_listing = 0;
    m_current = m_selected = 0;
    m_firstRowFree = true;
    m_allMarked = false;
    m_sortColumn = 0;
    m_sortDescending = false;
    m_grid->setRows(0);
    m_grid->setCols(0);
    m_grid->setCols(c.count());
    // The heading plus one empty data row. m_firstRowFree says that row 1 is not yet a record, so
    // takeRow hands it out before it appends any.
    m_grid->setRows(2);
    m_grid->setFixedRows(1);
    m_grid->setFixedCols(1);
    m_grid->setColWidth(GridColumns::kNumber, kNumberColWidth);
    m_grid->setText(0, GridColumns::kNumber,
                    m_kind == GridKind::LocalStore ? QStringLiteral("记录号") : QStringLiteral("序号"));
    for (int k = 0; k < c.display; ++k) {
        m_grid->setColAlignment(k + 1, Qt::AlignLeft | Qt::AlignVCenter);
        m_grid->setText(0, k + 1, m_names.at(k));
    }
    applyColumnWidths();
    // These columns carry data for the row, not for the eye, and so get no width.
    for (int col = c.rowNumber(); col <= c.position(); ++col)
        m_grid->setColWidth(col, 0);
    if (c.level() > 0) {
        m_grid->setColWidth(c.level(), kLevelColWidth);
        m_grid->setText(0, c.level(), QStringLiteral("记录级别"));
    }
    m_grid->setColWidth(c.mark(), kMarkColWidth);
    m_grid->setText(0, c.mark(), kMarkHeading);
    m_grid->setCellToolTip(0, c.mark(), kMarkHeadingTip);
    emit currentRowChanged(0);
}

void ResultGrid::applyColumnWidths()
{
    // The widths follow the record columns' names; in a scan grid they would overwrite the widths
    // of the term, count and hidden columns.
    if (m_scan)
        return;
    const QList<int> widths = displayColumnWidths(m_names, m_gridWidth, m_kind);
    for (int k = 0; k < widths.size(); ++k)
        m_grid->setColWidth(k + 1, widths.at(k));
}

void ResultGrid::setScanHeading(const QString& heading)
{
    m_scanHeading = heading;
    // Before the first scan layout the heading is only remembered; initScanGrid then writes it.
    if (m_scan && m_grid->rows() > 0)
        m_grid->setText(0, 0, heading);
}

void ResultGrid::initScanGrid()
{
    // From here on addRow, addLocalRecordRow, sorting and marking refuse, and listedRow returns
    // null, until initResultGrid clears the flag.
    m_scan = true;
    m_listed.clear();
    m_current = m_selected = 0;
    m_firstRowFree = true;
    m_allMarked = false;
    m_grid->setRows(0);
    m_grid->setCols(0);
    m_grid->setCols(kScanGridCols);
    m_grid->setRows(2);
    m_grid->setFixedRows(1);
    m_grid->setFixedCols(0);
    m_grid->setColWidth(0, kScanTermColWidth);
    m_grid->setText(0, 0, m_scanHeading);
    m_grid->setColWidth(1, kScanCountColWidth);
    m_grid->setText(0, 1, QStringLiteral("记录数"));
    // The hidden columns hold the term's row and connection numbers, which addScanRow writes.
    for (int col = 2; col < kScanGridCols; ++col)
        m_grid->setColWidth(col, 0);
    emit currentRowChanged(0);
}

// ---- rows ----

int ResultGrid::rowCount() const
{
    // The heading is not counted, and neither is the empty first row: a fresh layout has two grid
    // rows but a count of 0.
    return m_firstRowFree ? 0 : m_grid->rows() - 1;
}

// The grid row the next listed row goes to: the free first row, else a new one.
int ResultGrid::takeRow()
{
    if (m_firstRowFree) {
        m_firstRowFree = false;
        return 1;
    }
    // The batch must be open before the row is added, or the row would fall outside it.
    appendLater();
    return m_grid->addRow();
}

// Queued, never processed here: listing must not run the event loop itself.
void ResultGrid::appendLater()
{
    m_grid->beginAppendingRows();
    // One queued call serves the whole batch, however many rows are appended before the event loop
    // runs.
    if (m_flushQueued)
        return;
    m_flushQueued = true;
    QMetaObject::invokeMethod(this, &ResultGrid::flushRows, Qt::QueuedConnection);
}

void ResultGrid::flushRows()
{
    // A direct call leaves the queued one pending, so this can run again with no new rows.
    // Resetting the flag first lets the next append queue its own flush.
    m_flushQueued = false;
    m_grid->endAppendingRows();
}

void ResultGrid::loadRules(const QString& format)
{
    // The rules are kept while successive records share a format and read again when it changes.
    // m_rules therefore belongs to the format of the record listed last.
    if (format == m_rulesFormat && !m_rules.empty())
        return;
    m_rulesFormat = format;
    m_rules.clear();
    const config::DisplayRuleStore store(m_settings, m_messages);
    const QString rules = format == QLatin1String("cnmarc") ? QStringLiteral("tree_cn")
                                                            : QStringLiteral("tree_us");
    for (const QString& name : m_names) {
        const QString text = m_kind == GridKind::AuthorityFind ? platform::readListEntry(
                                 m_settings, platform::SettingList::AuthorityDisplayRules, name, rules)
                                                               : store.ruleText(name, format);
        m_rules.push_back(HeadingRule::fromText(text));
    }
}

QStringList ResultGrid::displayTexts(const colfield& record, const QString& format) const
{
    QStringList texts;
    if (m_kind == GridKind::AuthorityFind) {
        const AuthorityRowTexts a = authorityRowTexts(record, format,
                                                      format == QLatin1String("usmarc")
                                                          ? m_authorityTags.usHeading
                                                          : m_authorityTags.cnHeading,
                                                      m_authorityTags.seeFrom, m_authorityTags.seeAlso);
        // An authority row takes its texts from the tag lists rather than from m_rules. The
        // headings are rewritten with each record, so they name the tags of the last one that had
        // them.
        captionAuthorityColumns(a, format);
        return {a.heading, a.seeFrom, a.seeAlso};
    }
    for (const HeadingRule& rule : m_rules)
        texts.append(headingText(record, rule, format));
    return texts;
}

// The headings of an authority grid name the tags the texts came from, as the
// field definitions of the authority formats caption them.
void ResultGrid::captionAuthorityColumns(const AuthorityRowTexts& texts, const QString& format) const
{
    // Gives "gfusmarc" or "gfcnmarc". A missing tag or caption leaves the heading as it was.
    const QString definitions = QStringLiteral("gf") + format;
    auto caption = [&](int col, const QString& tag, const QString& code) {
        if (tag.isEmpty())
            return;
        const QString text = shell::readDefinition(m_settings, definitions, tag, QStringLiteral("caption"), code);
        if (!text.isEmpty())
            m_grid->setText(0, col, text);
    };
    caption(1, texts.headingTag, QString());
    caption(2, texts.seeFromTag, QStringLiteral("|a"));
    caption(3, texts.seeAlsoTag, QStringLiteral("|a"));
}

void ResultGrid::writeDisplay(int row, const QStringList& texts, const QString& format)
{
    // One shared font object per format: every cell refers to it.
    QFont& font = format == QLatin1String("cnmarc") ? m_cnFont : m_usFont;
    // The family differs only until the format's first row is written; later rows reuse the font.
    if (font.family() != displayFontName(format))
        font = QFont(displayFontName(format));
    for (int k = 0; k < texts.size() && k < columns().display; ++k) {
        m_grid->setText(row, k + 1, texts.at(k));
        m_grid->setCellFont(row, k + 1, font);
    }
}

void ResultGrid::writeRecordRow(int row, ListedRow listed)
{
    const GridColumns c = columns();
    // Counts from 1 after each record layout and, unlike the grid row, does not change when the
    // list is sorted.
    listed.listing = ++m_listing;
    // Must come before displayTexts, which goes through m_rules without checking their format.
    loadRules(listed.format);
    if (listed.record)
        writeDisplay(row, displayTexts(*listed.record, listed.format), listed.format);
    m_grid->setText(row, GridColumns::kNumber, QString::number(listed.number));
    // A record number is never cut: the column takes the widest one listed.
    if (numberColWidth(listed.number) > m_grid->colWidth(GridColumns::kNumber))
        m_grid->setColWidth(GridColumns::kNumber, numberColWidth(listed.number));
    m_grid->setText(row, c.rowNumber(), QString::number(listed.listing));
    m_grid->setText(row, c.format(), listed.format);
    // The hidden cells mean different things by origin: a local row puts its editid in the
    // connection cell and its recordid in the position cell.
    if (listed.local) {
        m_grid->setText(row, c.connection(), listed.key.editid);
        m_grid->setText(row, c.position(), QString::number(listed.key.recordid));
    } else {
        m_grid->setText(row, c.connection(), QString::number(listed.connection));
        m_grid->setText(row, c.database(), listed.database);
        m_grid->setText(row, c.position(), QString::number(listed.listing));
        m_grid->setText(row, c.level(), listed.level);
    }
    // Taken before push_back, so the size is the index the record is about to get: 0 for the first
    // row, 1 for the second. The push can move the vector's storage, so a ListedRow pointer is
    // good only until the next row is listed.
    m_grid->setRowData(row, qulonglong(m_listed.size()));
    m_listed.push_back(std::move(listed));
}

// A damaged record is listed with what could be read; the user hears once what was wrong.
void ResultGrid::reportDamage(const Iso2709ReadStatus& status)
{
    QStringList why;
    if (!status.badTags.isEmpty())
        why << badTagsText(status.badTags);
    why << recordErrorText() << status.messages();
    shell::tell(m_messages, why.join(QLatin1Char('\n')), platform::Buttons::Ok, platform::Icon::Warning);
}

void ResultGrid::addRow(const ResultRow& row)
{
    if (m_scan)
        return;
    ListedRecord parsed = prepareListedRecord(row.record, row.charset);
    // Checked before takeRow, so a record without bytes uses up no row and leaves a free first row
    // free.
    if (!parsed.record)
        return;
    if (!parsed.status.ok())
        reportDamage(parsed.status);
    ListedRow listed;
    listed.connection = row.connection;
    listed.database = row.database;
    listed.number = row.number;
    listed.position = row.position;
    // The bytes are kept as received, still with any byte order mark, and not as readerBytes
    // altered them for the parse. They go with the charset stored beside them.
    listed.bytes = row.record;
    listed.charset = row.charset;
    listed.recordSyntax = row.recordSyntax;
    // Class 0 shows as an empty cell, class 3 as "3".
    listed.level = row.recordClass == 0 ? QString() : QString::number(row.recordClass);
    listed.format = parsed.format;
    listed.record = std::move(parsed.record);
    writeRecordRow(takeRow(), std::move(listed));
}

void ResultGrid::addLocalRow(const LocalKey& key)
{
    if (!m_sources.localRecord)
        return;
    // A key for which the source returns no record adds no row.
    if (const std::optional<LocalViewRow> row = m_sources.localRecord(key))
        addLocalRecordRow(*row);
}

void ResultGrid::addLocalRecordRow(const LocalViewRow& row)
{
    if (m_scan)
        return;
    ListedRecord parsed = prepareListedRecord(row.record, row.charset);
    if (!parsed.record)
        return;
    if (!parsed.status.ok())
        reportDamage(parsed.status);
    ListedRow listed;
    listed.local = true;
    // The recordid serves twice: as the number shown in column 0 and, with the editid, as the key.
    // The connection stays at -1.
    listed.number = row.recordid;
    listed.bytes = row.record;
    listed.charset = row.charset;
    listed.format = parsed.format;
    listed.key = {row.editid, row.recordid};
    listed.marctype = row.marctype;
    listed.record = std::move(parsed.record);
    writeRecordRow(takeRow(), std::move(listed));
}

void ResultGrid::addScanRow(const ScanRow& row)
{
    if (!m_scan)
        return;
    // Scan terms are not put in m_listed; what the grid knows of them is in these four cells.
    const int at = takeRow();
    m_grid->setText(at, 0, row.term);
    m_grid->setText(at, 1, row.count);
    m_grid->setText(at, 2, QString::number(row.row));
    m_grid->setText(at, 3, QString::number(row.connection));
}

const ListedRow* ResultGrid::listedRow(int gridRow) const
{
    if (m_scan || gridRow < 1 || gridRow >= m_grid->rows())
        return nullptr;
    bool ok = false;
    // The index comes from the row's own data and not from gridRow, because after a sort grid row
    // 1 may hold m_listed[7]. Row data that is no number, or an index past the end, gives null.
    const qulonglong index = m_grid->rowData(gridRow).toULongLong(&ok);
    return ok && index < m_listed.size() ? &m_listed[index] : nullptr;
}

// ---- the highlighted row ----

void ResultGrid::selectFirstRow()
{
    if (rowCount() > 0)
        selectrow(1);
}

void ResultGrid::paintRow(int row, const QColor& display, const QColor& rest)
{
    // With d at 0 a scan row takes the second colour throughout; in a record row the display
    // columns take the first and the columns after them the second.
    const int d = m_scan ? 0 : columns().display;
    for (int col = 1; col < m_grid->cols(); ++col)
        m_grid->setCellBackColor(row, col, col <= d ? display : rest);
}

void ResultGrid::selectrow(int row)
{
    if (row < 1 || row >= m_grid->rows() || (row == m_selected && row == m_current))
        return;
    // Appended rows are released first, so that they are no longer held back when
    // currentRowChanged names one of them.
    flushRows();
    // The old row is restored before m_selectedOwnColour is overwritten; the other way round it
    // would get the new row's colour. The new row's colour in turn has to be read before paintRow
    // covers it.
    if (m_selected > 0 && m_selected < m_grid->rows() && m_selected != row)
        paintRow(m_selected, m_selectedOwnColour, QColor(Qt::white));
    if (row != m_selected)
        m_selectedOwnColour = m_grid->cellBackColor(row, 1);
    // In a Windows colour number the red byte is the lowest, so the default 0xFFFF00 is cyan, not
    // yellow.
    const QColor selection = platform::colorFromWin(m_selectionColour);
    paintRow(row, selection, selection);
    m_selected = m_current = row;
    emit currentRowChanged(row);
}

// ---- sort and marks ----

namespace {

// The year of a date text: its first four digits in a row; -1 without one.
int yearOf(const QString& text)
{
    int run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A non-digit restarts the run. In "[c1974]" it reaches 4 at index 5, so the year is the
        // four characters from index 2; "197?" never gets there and gives -1.
        run = text.at(i).isDigit() ? run + 1 : 0;
        if (run == 4)
            return text.mid(i - 3, 4).toInt();
    }
    return -1;
}

// Texts with a year before those without; years by number, the rest as the grid compares.
int compareDates(const QString& a, const QString& b)
{
    const int x = yearOf(a);
    const int y = yearOf(b);
    // The -1 of a text without a year must not be compared as a number, or it would sort before
    // all years.
    if (x != y)
        return x < 0 ? 1 : (y < 0 ? -1 : (x < y ? -1 : 1));
    return platform::GridModel::compareTexts(a, b);
}

} // namespace

bool ResultGrid::isDateColumn(int col) const
{
    if (col < 1 || col > int(m_names.size()))
        return false;
    if (m_names.at(col - 1) == kDateColumnName)
        return true;
    // A column configured on the publication date subfield is a date column whatever its name.
    if (size_t(col - 1) >= m_rules.size())
        return false;
    const HeadingRule& rule = m_rules[size_t(col - 1)];
    return (rule.codePart == QLatin1String("|c")
            && (rule.tagPart == QLatin1String("260") || rule.tagPart == QLatin1String("264")))
           || (rule.codePart == QLatin1String("|d") && rule.tagPart == QLatin1String("210"));
}

bool ResultGrid::sortByHeading(int col)
{
    const int d = columns().display;
    if (m_scan || col < 1 || col > d || rowCount() < 2)
        return false;
    // Pressing heading 2 three times gives ascending, descending, ascending; another heading
    // starts ascending. This must be worked out before m_sortColumn is overwritten.
    m_sortDescending = col == m_sortColumn && !m_sortDescending;
    m_sortColumn = col;
    // The row number means nothing after the sort, so the highlighted record is remembered by its
    // m_listed index, which no other row has.
    const QVariant current = m_current > 0 ? m_grid->rowData(m_current) : QVariant();
    const bool descending = m_sortDescending;
    m_grid->sortRowsBy([this, col, d, descending](int a, int b) {
        // Ties are settled by the display columns further right; those left of col are not
        // consulted.
        for (int k = col; k <= d; ++k) {
            const QString x = m_grid->text(a, k);
            const QString y = m_grid->text(b, k);
            const int c = isDateColumn(k) ? compareDates(x, y) : platform::GridModel::compareTexts(x, y);
            // Descending reverses the whole comparison, so dates without a year then come first.
            // Equal rows must give false in both directions, as a sort predicate requires.
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        return false;
    });
    if (!current.isValid())
        return true;
    for (int row = 1; row < m_grid->rows(); ++row) {
        if (m_grid->rowData(row) == current) {
            // Only the numbers are updated: the same record stays highlighted, so
            // m_selectedOwnColour still applies and nothing is repainted.
            m_current = m_selected = row;
            emit currentRowChanged(row);
            break;
        }
    }
    return true;
}

bool ResultGrid::isMarked(int row) const
{
    return !m_scan && row >= 1 && m_grid->text(row, columns().mark()) == kMark;
}

void ResultGrid::setMarked(int row, bool marked)
{
    // The empty first row is refused, so a mark cannot sit there before a record takes the row.
    if (m_scan || row < 1 || row >= m_grid->rows() || (row == 1 && m_firstRowFree))
        return;
    m_grid->setText(row, columns().mark(), marked ? kMark : QString());
}

QList<int> ResultGrid::markedRows() const
{
    QList<int> rows;
    for (int row = 1; row <= rowCount(); ++row) {
        if (isMarked(row))
            rows.append(row);
    }
    return rows;
}

QString ResultGrid::toggleSelectAll()
{
    // m_allMarked follows markAll and not single marks: after all rows are marked and one is
    // unmarked by hand, the next press clears the rest.
    return markAll(!m_allMarked);
}

QString ResultGrid::markAll(bool marked)
{
    if (m_scan)
        return selectAllToolTip();
    m_allMarked = marked;
    // Covers the rows listed so far; a row added later starts without a mark.
    m_grid->setColumnTexts(columns().mark(), 1, rowCount(), marked ? kMark : QString());
    return selectAllToolTip();
}

// ---- the record box ----

RecordShow ResultGrid::recordShow(int gridRow, bool captionsOn) const
{
    const ListedRow* listed = listedRow(gridRow);
    if (!listed || !listed->record)
        return {};
    MarcShowContext context;
    context.kind = m_kind;
    context.format = listed->format;
    context.captionsOn = captionsOn;
    // A local row has no connection to ask, so server, databases and level stay empty.
    if (!listed->local) {
        context.server = m_sources.server ? m_sources.server(listed->connection) : QString();
        context.database = listed->database;
        // The connection's list is asked for only when the row names no database of its own, as
        // the header line shows one or the other.
        if (context.database.isEmpty() && m_sources.databases)
            context.databases = m_sources.databases(listed->connection);
        context.level = listed->level;
    }
    return marcshow(*listed->record, context, m_settings);
}

QString ResultGrid::listText(int gridRow) const
{
    // Used as a guard: the heading, the empty first row and scan rows give no text. The texts come
    // from the cells and so match what the grid shows.
    if (!listedRow(gridRow))
        return QString();
    QStringList texts;
    for (int k = 1; k <= columns().display; ++k)
        texts << m_grid->text(gridRow, k);
    return texts.join(QLatin1Char('\t'));
}

QString ResultGrid::fullRecordText(int gridRow) const
{
    // The record box's field lines without its host line, fields as the tag shows them.
    const RecordShow shown = recordShow(gridRow, false);
    QStringList lines;
    for (qsizetype i = 1; i < shown.lines.size(); ++i) {
        const RecordLine& line = shown.lines.at(i);
        if (!line.label.isEmpty() || !line.text.isEmpty())
            lines << line.label + line.text;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace results
