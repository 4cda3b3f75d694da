/*
 * Loads the query window's rows from the settings, and turns the simple rows or the tree into the
 * query strings and display text that callers read afterwards. load comes first, since it fills
 * the row labels that the checks, the builders and the restore work from. runQuery and runScan
 * check the input, build into local strings and copy them to the public results only at the end,
 * so a refused call leaves the earlier results in place. A successful simple query also records
 * its rows in m_kept, from which a later load refills the boxes.
 */
#include "query/QueryWindowState.h"

#include "platform/core/SettingKeys.h"
#include "query/LimitConditions.h"
#include "query/QueryTexts.h"
#include "shell/SinkMessages.h"

#include <algorithm>

namespace query {

using platform::Setting;
using platform::SettingList;

namespace {

// setUpRows recognises the title and creator rows by these labels, which also serve as their
// choices when no setting is stored.
const QString kTitlePoint = QStringLiteral("题名");
const QString kCreatorPoint = QStringLiteral("责任者");

QStringList sectionValues(const platform::SettingsStore& store, SettingList list)
{
    QStringList values;
    for (const auto& value : platform::readList(store, list))
        values.append(value.second);
    return values;
}

bool sectionExists(const platform::SettingsStore& store, SettingList list)
{
    return platform::listExists(store, list);
}

QString readOr(const platform::SettingsStore& store, Setting key, const QString& fallback)
{
    const QString value = platform::readValue(store, key);
    return value.isEmpty() ? fallback : value;
}

// The box text without its trailing blanks, as a query button sends it.
QString chopTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

bool isFilled(const QString& box)
{
    return !box.trimmed().isEmpty();
}

} // namespace

QueryWindowState::LoadOutcome QueryWindowState::load(platform::SettingsStore& store, platform::MessageSink& sink)
{
    flag2 = false;
    scanflag = false;
    titleRow = creatorRow = firstRestoredRow = -1;
    terms = {};
    rowPoints = {};
    rowLabels = {};
    pointLabels.clear();
    pointLabel.clear();
    creatorAuthority = false;
    // Only the selection is dropped; the tree outlives the load, so a non-empty one needs a node
    // picked before anything can be added.
    tree.select(nullptr);
    if (!hasQueryPoints(store)) {
        shell::tell(sink, queryText(texts::kSettingsEmpty));
        return LoadOutcome::NoQueryPoints;
    }
    for (const QString& label : sectionValues(store, SettingList::QueryPoints)) {
        if (!label.endsWith(kAuthoritySuffix))
            pointLabels.append(label);
    }
    pointLabel = pointLabels.value(0);
    const SettingList searchfield = SettingList::SearchFields;
    if (!sectionExists(store, searchfield)) {
        shell::tell(sink, queryText(texts::kSettingsBroken));
        return LoadOutcome::NoSearchFields;
    }
    QStringList labels = sectionValues(store, searchfield);
    // The joined text is empty both when there are no entries and when each one is empty.
    if (labels.join(QString()).isEmpty()) {
        // No row at all would leave the window useless: the title point takes row 0.
        const QString title = platform::readListEntry(store, SettingList::QueryPoints, QStringLiteral("4"));
        platform::writeListEntry(store, searchfield, QStringLiteral("cboCustomKey1"),
                                 title.isEmpty() ? kTitlePoint : title);
        labels = sectionValues(store, searchfield);
    }
    // Must come before restore, which matches kept rows against rowLabels and creatorRow.
    setUpRows(store, labels);
    restore();
    fontName = platform::readValue(store, Setting::QueryFont);
    return LoadOutcome::Complete;
}

void QueryWindowState::setUpRows(const platform::SettingsStore& store, const QStringList& labels)
{
    for (int i = 0; i < kLabelledRows; ++i) {
        // Past the end of the list value(i) gives an empty string, so a short list blanks the
        // remaining rows; entries beyond the eighth are ignored.
        const QString label = labels.value(i);
        rowPoints[i] = label;
        rowLabels[i] = label;
        if (label.trimmed() == kTitlePoint && titleRow < 0) {
            // Set before setTitleChoice, which changes a caption only when titleRow is known. A
            // second row with the same label stays an ordinary row.
            titleRow = i;
            titleChoices = sectionValues(store, SettingList::TitleFields);
            setTitleChoice(readOr(store, Setting::QueryTitle, kTitlePoint));
        } else if (label.trimmed() == kCreatorPoint && creatorRow < 0) {
            creatorRow = i;
            creatorChoices = sectionValues(store, SettingList::CreatorFields);
            setCreatorChoice(readOr(store, Setting::QueryCreator, kCreatorPoint));
        }
    }
}

// The labelled row a kept row goes back to: its own row while that row still
// shows its label (with or without the authority suffix), else the first row
// that does; -1 for row 8 and for a label no row shows.
int QueryWindowState::matchingRow(const KeptRow& kept, bool* authority) const
{
    // Row 8 has no entry in rowLabels, which ends at index 7.
    if (kept.row == kPointRow)
        return -1;
    auto matches = [&](int j) {
        // authority is rewritten on each try that reaches this point, so it means something only
        // when a row is found. A caption "责任者" against a kept "责任者(含规范)" differs but matches once
        // the suffix is added, which gives true.
        if (rowPoints[j].isEmpty())
            return false;
        *authority = rowLabels[j] != kept.label;
        return rowLabels[j] == kept.label || rowLabels[j] + kAuthoritySuffix == kept.label;
    };
    if (matches(kept.row))
        return kept.row;
    for (int j = 0; j < kLabelledRows; ++j) {
        if (matches(j))
            return j;
    }
    return -1;
}

void QueryWindowState::restore()
{
    if (!simplesearchflag)
        return;
    for (const KeptRow& kept : m_kept) {
        bool authority = false;
        const int found = matchingRow(kept, &authority);
        if (found < 0) {
            // A row without a match goes to row 8 with its label. m_kept is in row order, so row
            // 8's own entry comes last and overrides it.
            pointLabel = kept.label;
            terms[kPointRow] = kept.text;
            continue;
        }
        terms[found] = kept.text;
        if (found == creatorRow)
            setCreatorAuthority(authority);
        if (firstRestoredRow < 0)
            firstRestoredRow = found;
    }
}

void QueryWindowState::setTitleChoice(const QString& label)
{
    titleChoice = label;
    if (titleRow >= 0)
        rowLabels[titleRow] = label;
}

void QueryWindowState::setCreatorChoice(const QString& label)
{
    creatorChoice = label;
    // creatorChoice itself stays without the suffix, so saveChoices stores the plain label and
    // repeated ticking does not pile up suffixes.
    if (creatorRow >= 0)
        rowLabels[creatorRow] = label + (creatorAuthority ? kAuthoritySuffix : QString());
}

void QueryWindowState::setCreatorAuthority(bool ticked)
{
    creatorAuthority = ticked;
    setCreatorChoice(creatorChoice);
}

QString QueryWindowState::rowLabel(int row) const
{
    return row == kPointRow ? pointLabel : rowLabels[row];
}

bool QueryWindowState::checkRows(const platform::SettingsStore& store, platform::MessageSink& sink,
                                 bool trimmed) const
{
    // Stops at the first bad row, with its message. Having no filled row passes, so callers test
    // for that themselves. trimmed must equal the value given to buildRows, so that the term
    // checked is the term sent.
    for (int i = 0; i <= kPointRow; ++i) {
        if (!isFilled(terms[i]))
            continue;
        const QString term = trimmed ? chopTrailingBlanks(terms[i]) : terms[i];
        if (!acceptTypedTerm(term, sink))
            return false;
        if (!hasQueryPoints(store)) {
            shell::tell(sink, queryText(texts::kSettingsEmpty));
            return false;
        }
        if (!queryPointUse(store, rowLabel(i))) {
            shell::tell(sink, unknownQueryPointMessage(rowLabel(i)));
            return false;
        }
    }
    return true;
}

void QueryWindowState::buildRows(const platform::SettingsStore& store, platform::MessageSink& sink,
                                 const QString& truncation, bool trimmed, QString* gbk, QString* unicode,
                                 QString* text) const
{
    RowTexts quoted, hex, display;
    for (int i = 0; i <= kPointRow; ++i) {
        if (!isFilled(terms[i]))
            continue;
        const QString term = trimmed ? chopTrailingBlanks(terms[i]) : terms[i];
        const QString label = rowLabel(i);
        quoted[i] = makeRowTerm(store, sink, truncation, term, label, TermForm::Quoted);
        hex[i] = makeRowTerm(store, sink, truncation, term, label, TermForm::Hex);
        display[i] = rowDisplayText(label, term);
    }
    *gbk = joinRowTerms(quoted);
    *unicode = joinRowTerms(hex);
    *text = joinQueryTerms(display);
}

bool QueryWindowState::runQuery(int k, platform::SettingsStore& store, platform::MessageSink& sink)
{
    QString gbk, unicode, text;
    if (tab == Tab::Simple) {
        if (std::none_of(terms.begin(), terms.end(), isFilled)) {
            shell::tell(sink, queryText(texts::kNoCondition));
            return false;
        }
        if (!checkRows(store, sink, true))
            return false;
        buildRows(store, sink, buttonTruncation(k), true, &gbk, &unicode, &text);
        // Rows are kept with the untrimmed text and the caption of the moment, suffix included, so
        // load can restore both the boxes and the tick.
        m_kept.clear();
        for (int i = 0; i <= kPointRow; ++i) {
            if (isFilled(terms[i]))
                m_kept.append({i, rowLabel(i), terms[i]});
        }
    } else {
        if (tree.isEmpty()) {
            shell::tell(sink, queryText(texts::kNoCondition));
            return false;
        }
        gbk = tree.treeToQuery(QStringLiteral("GBK"), sink);
        unicode = tree.treeToQuery(QStringLiteral("unicode"), sink);
        text = tree.treeToText(sink);
        m_kept.clear();
    }
    // The limits concern the two query variants; the display text is not passed and gains nothing
    // here.
    addLimitFields(store, sink, gbk, unicode);
    str_tmpRPNString = gbk;
    str_tmpunicodeRPNStr = unicode;
    str_tmpString = text;
    simplesearchflag = tab == Tab::Simple;
    flag2 = true;
    saveChoices(store);
    return true;
}

void QueryWindowState::saveChoices(platform::SettingsStore& store) const
{
    if (!fontName.isEmpty())
        platform::writeValue(store, Setting::QueryFont, fontName);
    // Without such a row the stored choice is left alone instead of being overwritten by a stale
    // or empty one.
    if (titleRow >= 0)
        platform::writeValue(store, Setting::QueryTitle, titleChoice);
    if (creatorRow >= 0)
        platform::writeValue(store, Setting::QueryCreator, creatorChoice);
}

int QueryWindowState::findScanRow(platform::MessageSink& sink) const
{
    // 9 is one past the last row index, 8, and stands for no usable row. Rows 2 and 5 filled give
    // the message and 9; none filled gives 9 silently.
    int found = 9;
    for (int i = 0; i <= kPointRow; ++i) {
        if (!isFilled(terms[i]))
            continue;
        if (found != 9) {
            shell::tell(sink, kOneScanPoint);
            return 9;
        }
        found = i;
    }
    return found;
}

bool QueryWindowState::runScan(platform::SettingsStore& store, platform::MessageSink& sink)
{
    const int row = findScanRow(sink);
    if (row == 9 || !checkRows(store, sink, false))
        return false;
    QString gbk, unicode, text;
    // A scan passes an empty truncation and keeps the term's trailing blanks, matching the
    // untrimmed check above. flag2, simplesearchflag and m_kept are not touched.
    buildRows(store, sink, QString(), false, &gbk, &unicode, &text);
    str_tmpRPNString = gbk;
    str_tmpunicodeRPNStr = unicode;
    str_tmpString = text;
    scan_pointstr = rowLabel(row);
    // checkRows has just resolved this label, so the empty fallback is not expected here.
    scan_numstr = queryPointUse(store, scan_pointstr).value_or(QString());
    scanflag = true;
    if (!fontName.isEmpty())
        platform::writeValue(store, Setting::QueryFont, fontName);
    return true;
}

bool QueryWindowState::canAddCondition(platform::MessageSink& sink) const
{
    if (tree.isEmpty() || tree.selected())
        return true;
    shell::tell(sink, kMustSelectNode);
    return false;
}

void QueryWindowState::addCondition(const QueryCondition& condition)
{
    // The answer of add is dropped: without a selection in a non-empty tree the condition is
    // discarded, so canAddCondition has to be asked first.
    tree.add(QueryNode::makeCondition(condition));
}

bool QueryWindowState::combineResultSet(const QString& name, platform::MessageSink& sink)
{
    // Tests the same case in which add refuses, so that a message appears; past this point add
    // succeeds.
    if (!tree.isEmpty() && !tree.selected()) {
        shell::tell(sink, queryText(texts::kPickNode));
        return false;
    }
    return tree.add(QueryNode::makeResultSet(name));
}

} // namespace query
