#pragma once
// The result grid of a search window, a local-store view or an authority find
// window, on a platform::GridModel: the layouts for record rows and for a scan
// term list, the rows the session lists (display texts by the display rules,
// fonts as cell fonts, hidden cells that tie a row to its connection, format,
// database and position), the highlighted row, the heading sort, the check
// marks and select all, and the record box's lines of a row (marcshow).
//
// Owns the grid model unless one is given (then the caller keeps it alive),
// and the parsed record of every listed row until the next layout. Knows no
// widget: the window shows the model in a platform::GridView, follows
// currentRowChanged to move its cursor and fill its record box, and calls
// setGridWidth/applyColumnWidths when it is resized. Rows are written cell by
// cell, never from joined text. Settings are read through the store given
// (display rules, field captions); the row bytes are trusted for nothing.
//
//     results::ResultGrid grid(settings, messages, results::GridKind::Search);
//     grid.setSources({[&](int i) { return server(i); }, [&](int i) { return dbs(i); }, {}});
//     view->setModel(&grid.grid());
//     results::SearchSession session(services, sessionView, grid, ticks, tree);
//     connect(&grid, &results::ResultGrid::currentRowChanged, ...);   // show grid.recordShow(row, captions)

#include "results/ResultList.h"
#include "results/listing/GridLayout.h"
#include "results/listing/HeadingText.h"
#include "results/listing/RecordDisplay.h"
#include "results/local/LocalView.h"
#include "record/Iso2709Reader.h"
#include "record/colfield.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class GridModel;
class MessageSink;
class SettingsStore;
}

namespace results {

// What one grid row stands for, for the commands that act on it (open, mark,
// save, export, hand over). Read through ResultGrid::listedRow.
struct ListedRow
{
    bool local = false;
    int connection = -1; // remote rows
    QString database;    // as the control reported it for the record
    qint64 number = 0;   // column 0: position shown (remote) or recordid (local)
    qint64 position = 0; // position in the connection's result set
    qint64 listing = 0;  // the row's number in the listing (hidden cells d+1, d+5)
    QByteArray bytes;    // the record as received or stored
    QString charset;     // readIso2709's name for the bytes
    QString recordSyntax;
    QString format;     // "usmarc" or "cnmarc"
    QString level;      // record level / class text, "" for 0
    LocalKey key;       // local rows
    QString marctype;   // local rows: as stored
    ColfieldPtr record; // the parsed record
};

// Header tags of an authority find window: the heading (1XX for MARC 21,
// 2XX for CNMARC), see-from (4XX) and see-also (5XX) tracings, tried in order.
struct AuthorityTags
{
    QStringList usHeading{"100", "110", "111", "130", "150", "151", "155"};
    QStringList cnHeading{"200", "210", "215", "216", "220", "230", "240", "250"};
    QStringList seeFrom{"400", "410", "411", "415", "416", "420", "430", "440", "450", "451", "455"};
    QStringList seeAlso{"500", "510", "511", "515", "516", "520", "530", "540", "550", "551", "555"};
};

class ResultGrid : public QObject, public ResultList
{
    Q_OBJECT
public:
    // What the grid asks of the window about a connection and the local store.
    struct Sources
    {
        std::function<QString(int)> server;    // the connection's host name
        std::function<QString(int)> databases; // its database list, comma-separated
        std::function<std::optional<LocalViewRow>(const LocalKey&)> localRecord;
    };

    ResultGrid(platform::SettingsStore& settings, platform::MessageSink& messages, GridKind kind,
               platform::GridModel* grid = nullptr, QObject* parent = nullptr);
    ~ResultGrid() override;

    platform::GridModel& grid() { return *m_grid; }
    const platform::GridModel& grid() const { return *m_grid; }
    GridKind kind() const { return m_kind; }
    void setSources(Sources sources) { m_sources = std::move(sources); }

    // The display columns of the next layout; by default the configured
    // display columns (lstCustomDisplay) as they were at construction. An
    // authority find window always has three: heading, see-from, see-also.
    void setDisplayColumns(const QStringList& names);
    QStringList displayColumns() const { return m_names; }
    GridColumns columns() const { return {int(m_names.size()), m_kind}; }
    void setAuthorityTags(AuthorityTags tags) { m_authorityTags = std::move(tags); }
    // Local-store view: the edit view or the proofreading view.
    void setEditView(bool editView) { m_editView = editView; }
    bool isEditView() const { return m_editView; }

    // The grid's width in twips for the width rule; applyColumnWidths sets
    // the display columns' widths again (after a resize).
    void setGridWidth(int twips) { m_gridWidth = twips; }
    void applyColumnWidths();
    // The heading of the scan term column (the scan's access point).
    // The term column's heading, shown at once when the grid lists terms.
    void setScanHeading(const QString& heading);
    // The selected row's back colour, a Windows colour number (0x00BBGGRR).
    void setSelectionColour(quint32 colour) { m_selectionColour = colour; }

    // ResultList: what the session drives.
    void initResultGrid() override;
    void initScanGrid() override;
    void addRow(const ResultRow& row) override;
    void addScanRow(const ScanRow& row) override;
    void addLocalRow(const LocalKey& key) override;
    int rowCount() const override;
    void selectFirstRow() override;

    // Rows listed while the event loop is busy (one present response, a
    // refill) reach the views together when control returns to it, or at
    // once here; selectrow and the sort do it themselves.
    void flushRows();

    // A stored record listed in a local-store view (its bytes in its set).
    void addLocalRecordRow(const LocalViewRow& row);
    bool showsScanList() const { return m_scan; }

    // The row's record and what it came from; null for the heading row, an
    // empty row and scan rows.
    const ListedRow* listedRow(int gridRow) const;
    // Every data row's listed row, in grid order.
    int listedCount() const { return int(m_listed.size()); }

    // The highlighted row (0: none). selectrow paints the new row's cells from
    // column 1 on and gives the old row its own colours back; column 0 is
    // never painted. currentRowChanged follows every change.
    int currentRow() const { return m_current; }
    void selectrow(int row);

    // Sorts the data rows by a display column, then the display columns to its
    // right; the highlighted record stays highlighted. A second press on the
    // same heading reverses the order, the next one restores it. Dates sort by
    // their year ("[c1974]" before "1977."), a text without one after them.
    // False (nothing done) for a column that is no display column or a scan list.
    bool sortByHeading(int col);
    bool sortDescending() const { return m_sortDescending; }

    // Check marks in the last column. toggleSelectAll marks every data row
    // or clears every mark, as the button's tooltip says; it returns the
    // tooltip the button shows next ("全选" or "取消选择").
    bool isMarked(int row) const;
    void setMarked(int row, bool marked);
    void toggleMark(int row) { setMarked(row, !isMarked(row)); }
    QList<int> markedRows() const;
    QString toggleSelectAll();
    // Marks every data row (or clears every mark); returns the button's next tooltip.
    QString markAll(bool marked);
    QString selectAllToolTip() const { return m_allMarked ? kClearAllTip : kSelectAllTip; }

    // The record box's lines for a row (empty for rows without a record).
    RecordShow recordShow(int gridRow, bool captionsOn) const;
    // What the copy commands put on the clipboard for a row: its display
    // texts joined by tabs, or its whole record, one field a line.
    QString listText(int gridRow) const;
    QString fullRecordText(int gridRow) const;

    inline static const QString kSelectAllTip = QStringLiteral("全选");
    inline static const QString kClearAllTip = QStringLiteral("取消选择");

signals:
    void currentRowChanged(int row);

private:
    void layoutRecordGrid();
    void loadRules(const QString& format);
    int takeRow();
    void appendLater();
    QStringList displayTexts(const colfield& record, const QString& format) const;
    void captionAuthorityColumns(const AuthorityRowTexts& texts, const QString& format) const;
    void writeDisplay(int row, const QStringList& texts, const QString& format);
    void writeRecordRow(int row, ListedRow listed);
    void reportDamage(const Iso2709ReadStatus& status);
    void paintRow(int row, const QColor& display, const QColor& rest);
    bool isDateColumn(int col) const;

    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
    GridKind m_kind;
    std::unique_ptr<platform::GridModel> m_ownGrid;
    platform::GridModel* m_grid = nullptr;
    Sources m_sources;
    AuthorityTags m_authorityTags;
    QStringList m_names;
    QString m_rulesFormat;
    std::vector<HeadingRule> m_rules;
    std::vector<ListedRow> m_listed; // row data of a grid row: index here
    QString m_scanHeading;
    int m_gridWidth = 10000;
    quint32 m_selectionColour = 0xFFFF00;
    bool m_editView = true;
    bool m_scan = false;
    bool m_firstRowFree = true;
    bool m_allMarked = false;
    int m_sortColumn = 0; // the heading sorted last (0: none since the layout)
    bool m_sortDescending = false;
    bool m_flushQueued = false;
    int m_current = 0;
    int m_selected = 0;
    QColor m_selectedOwnColour;
    QFont m_usFont, m_cnFont; // the selected row's colour before it was painted
    qint64 m_listing = 0;
};

} // namespace results
