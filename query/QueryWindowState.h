#pragma once
// Everything the query window keeps for the whole run, and what it does with
// it apart from its widgets: the simple rows (labels, terms, the chosen point
// of row 8, the title and creator rows), the complex tree, the tab, and the
// results the search window reads after the window closes (flag2, scanflag,
// the two query variants, the display text, the scan point). The window
// copies its widgets in and out; the developer tool drives the same object.
// Takes the settings store and message sink at each call and reads settings
// when it needs them.

#include "query/QueryTree.h"
#include "query/RowTerms.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>

namespace platform {
class MessageSink;
class SettingsStore;
}

namespace query {

class QueryWindowState
{
public:
    enum class Tab { Simple, Complex };
    enum class LoadOutcome { Complete, NoQueryPoints, NoSearchFields };

    static constexpr int kLabelledRows = 8;
    inline static const QString kAuthoritySuffix = QStringLiteral("(含规范)");

    // The window's public results.
    bool flag2 = false;
    bool scanflag = false;
    bool simplesearchflag = false;
    QString str_tmpRPNString;     // GBK variant: terms in double quotes
    QString str_tmpunicodeRPNStr; // Unicode variant: terms as hexadecimal UTF-8
    QString str_tmpString;        // display text
    QString scan_pointstr;
    QString scan_numstr;
    QString str_addition; // the point of the next complex condition

    // The simple tab.
    std::array<QString, kLabelledRows> rowPoints; // the point each row was set up with
    std::array<QString, kLabelledRows> rowLabels; // the caption that decides each row's use
    RowTexts terms;                               // the term boxes 0..8
    QString pointLabel;                           // row 8's chosen point
    QStringList pointLabels;                      // the points offered for row 8 and the tree
    int titleRow = -1;
    int creatorRow = -1;
    int firstRestoredRow = -1;
    QStringList titleChoices;
    QStringList creatorChoices;
    QString titleChoice;
    QString creatorChoice;
    bool creatorAuthority = false; // chkCreator
    QStringList resultSets;        // of the active search window
    QString fontName;

    QueryTree tree;
    Tab tab = Tab::Simple;

    // The window's Load: resets flag2 and scanflag, reads the points, the row
    // labels and the title and creator choices, and restores the last simple
    // query. Shows 3520 or 3521 when a section is missing and stops there.
    LoadOutcome load(platform::SettingsStore& store, platform::MessageSink& sink);

    void setTitleChoice(const QString& label);
    void setCreatorChoice(const QString& label);
    void setCreatorAuthority(bool ticked);

    // Query button k (0 plain, 1 right truncation, 2 exact, 3 contains, 4
    // fuzzy): builds both variants and the display text from the current tab,
    // adds the limits, sets flag2 and stores the choices. False (a message
    // shown, nothing changed) when there is nothing to search or a row cannot
    // be sent.
    bool runQuery(int k, platform::SettingsStore& store, platform::MessageSink& sink);
    // The scan button: the one filled row as scan point. False, with the
    // results as they were, when no single row can be scanned.
    bool runScan(platform::SettingsStore& store, platform::MessageSink& sink);
    // The index of the only filled row, or 9 (with a message for two or more).
    int findScanRow(platform::MessageSink& sink) const;

    // Complex tab: whether a condition may be added now (the tree is empty or
    // has a selection; else "你必须选择一个节点").
    bool canAddCondition(platform::MessageSink& sink) const;
    void addCondition(const QueryCondition& condition);
    // Combines an earlier result set with the tree ("必须选择一个结点" without a
    // selection in a non-empty tree).
    bool combineResultSet(const QString& name, platform::MessageSink& sink);

private:
    bool checkRows(const platform::SettingsStore& store, platform::MessageSink& sink, bool trimmed) const;
    void buildRows(const platform::SettingsStore& store, platform::MessageSink& sink, const QString& truncation,
                   bool trimmed, QString* gbk, QString* unicode, QString* text) const;
    QString rowLabel(int row) const;
    void setUpRows(const platform::SettingsStore& store, const QStringList& labels);
    void restore();
    void saveChoices(platform::SettingsStore& store) const;

    // The rows of the last simple query, for the restore.
    struct KeptRow
    {
        int row;
        QString label;
        QString text;
    };
    int matchingRow(const KeptRow& kept, bool* authority) const;
    QList<KeptRow> m_kept;
};

} // namespace query
