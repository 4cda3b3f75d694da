#pragma once
// The agreement of a window's record, tree and grid, for tests after every
// step: field rows and tree nodes in the same order, unique row ids that name
// their nodes, and for each tag its k-th field row showing the record's k-th
// field of that tag (indicators, content as the window shows it) with one row
// per subfield it shows. Empty text when they agree, else the first difference.
// The display rule is stated here on its own, not taken from the window: a
// controlled heading (a field whose definition names `guifan_attr`) has no row
// for a "|7" and its row hides its trailing link; every other "|7" has its row.
// With an open row (a cell being edited) the cells of that row are not compared:
// every other, closed, cell must show what the record holds.

#include "editing/NodeKey.h"
#include "editor/EditorContext.h"
#include "editing/SubfieldText.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "shell/FieldDefinitions.h"

#include <QHash>
#include <QSet>

namespace editortest {

// A field or subfield text as the grid may show it: tabs aside.
inline QString shownForm(QString text)
{
    return text.remove(QLatin1Char('\t'));
}

// Whether the window shows f as a controlled heading: a field with subfields whose
// definition names guifan_attr.
inline bool controlledHeading(const platform::SettingsStore& settings, const QString& format, const field& f)
{
    return f.subfields() && f.subfields()->count() > 0
           && !shell::readDefinition(settings, format, f.id(), QStringLiteral("guifan_attr")).isEmpty();
}

// A CNMARC linking field (4XX) with embedded fields: its text holds a "|3" and a "|7".
inline bool embedsFields(const QString& format, const QString& tag, const QString& text)
{
    return format == QLatin1String("cnmarc") && tag.startsWith(QLatin1Char('4'))
           && text.contains(QLatin1String("|3")) && text.contains(QLatin1String("|7"));
}

// The text a field row shows. A controlled heading whose last subfield is a "|7" shows
// the text in front of its last two "|7" (of its only one); one with embedded fields
// its text without the "|7" subfields; every other field its text.
inline QString shownFieldText(const field& f, const QString& format, bool controlled)
{
    const QString text = f.content();
    if (!controlled)
        return text;
    const ColsubfieldPtr subs = f.subfields();
    if (subs->Item(subs->count())->subid == QLatin1String("|7")) {
        const QString before = text.left(text.lastIndexOf(QLatin1String("|7")));
        return before.contains(QLatin1String("|7")) ? before.left(before.lastIndexOf(QLatin1String("|7")))
                                                    : before;
    }
    return embedsFields(format, f.id(), text) ? editing::removesubfields(text, QStringLiteral("|7")) : text;
}

// The text a subfield row shows: an embedded field's without its "|7" subfields.
inline QString shownSubfieldText(const subfield& s, const QString& format, const QString& tag)
{
    const QString text = shownForm(s.subcontent);
    if (!embedsFields(format, tag, text))
        return text;
    const QString code = text.left(text.indexOf(QLatin1Char('|')));
    return code + editing::removesubfields(text.mid(code.size()), QStringLiteral("|7"));
}

// The subfield rows under the field row at row, one for each subfield of f with a code
// but a controlled heading's "|7". The open row's cells show what is typed there, so
// only its place is checked.
inline QString subfieldRowsDiffer(const platform::GridModel& grid, int row, const FieldPtr& f,
                                  const QString& format, bool controlled, int openRow)
{
    using namespace editor;
    const QString where = QStringLiteral("row %1 (%2): ").arg(row).arg(f->id());
    int r = row + 1;
    const ColsubfieldPtr subs = f->subfields();
    for (int i = 1; subs && i <= subs->count(); ++i) {
        const SubfieldPtr s = subs->Item(i);
        if (s->subid.isEmpty() || (controlled && s->subid == QLatin1String("|7")))
            continue;
        const bool rowFor = r == openRow
                            || (r < grid.rows() && grid.text(r, ColTag).isEmpty()
                                && grid.text(r, ColCode) == s->subid);
        if (!rowFor)
            return where + QStringLiteral("no row for subfield %1").arg(s->subid);
        if (r != openRow && shownForm(grid.text(r, ColContent)) != shownSubfieldText(*s, format, f->id()))
            return where
                   + QStringLiteral("subfield %1 '%2' vs '%3'")
                         .arg(s->subid, grid.text(r, ColContent), s->subcontent);
        ++r;
    }
    if (r < grid.rows() && grid.text(r, ColTag).isEmpty() && !grid.text(r, ColCode).isEmpty())
        return where + QStringLiteral("subfield row %1 without a subfield").arg(r);
    return QString();
}

inline QString fieldRowsDiffer(const platform::SettingsStore& settings, const QString& format,
                               const platform::GridModel& grid, int row, const FieldPtr& f, int openRow = -1)
{
    using namespace editor;
    const QString where = QStringLiteral("row %1 (%2): ").arg(row).arg(f->id());
    const bool controlled = controlledHeading(settings, format, *f);
    if (row == openRow)
        return subfieldRowsDiffer(grid, row, f, format, controlled, openRow);
    QString indicators = grid.text(row, ColIndicators);
    indicators.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (indicators.trimmed() != f->indicator().trimmed())
        return where + QStringLiteral("indicators '%1' vs '%2'").arg(indicators, f->indicator());
    if (shownForm(grid.text(row, ColContent)) != shownForm(shownFieldText(*f, format, controlled)))
        return where + QStringLiteral("content '%1' vs '%2'").arg(grid.text(row, ColContent), f->content());
    return subfieldRowsDiffer(grid, row, f, format, controlled, openRow);
}

inline QString recordInvariant(const platform::SettingsStore& settings, const editor::EditorState& state,
                               const platform::GridModel& grid, const platform::KeyedTreeModel& tree,
                               int openRow = -1)
{
    using namespace editor;
    // Tree order, field by field, names the grid rows from row 2 on.
    QStringList treeKeys;
    const platform::TreeNode* root = tree.nodeAt(1);
    for (int i = 0; root && i < root->childCount(); ++i) {
        const platform::TreeNode* f = root->child(i);
        treeKeys << f->key();
        for (int j = 0; j < f->childCount(); ++j)
            treeKeys << f->child(j)->key();
    }
    QSet<int> ids;
    QHash<QString, QList<int>> rowsOfTag;
    for (int row = 2; row < grid.rows(); ++row) {
        const int id = grid.rowData(row).toInt();
        if (ids.contains(id))
            return QStringLiteral("row %1 repeats id %2").arg(row).arg(id);
        ids.insert(id);
        const QString key = editing::nodekey(id);
        if (row - 2 >= treeKeys.size() || treeKeys.at(row - 2) != key)
            return QStringLiteral("row %1 (%2) is not the tree's node there").arg(row).arg(key);
        const platform::TreeNode* node = tree.find(key);
        const QString shown = grid.text(row, grid.text(row, ColTag).isEmpty() ? ColCode : ColTag);
        if (!node || (row != openRow && node->text() != shown))
            return QStringLiteral("node %1 shows '%2', row %3 '%4'")
                .arg(key, node ? node->text() : QString())
                .arg(row)
                .arg(shown);
        if (!grid.text(row, ColTag).isEmpty())
            rowsOfTag[grid.text(row, ColTag)] << row;
    }
    if (treeKeys.size() != grid.rows() - 2)
        return QStringLiteral("%1 nodes for %2 rows").arg(treeKeys.size()).arg(grid.rows() - 2);
    QHash<QString, int> seen;
    for (const FieldPtr& f : state.editrecord->fields()) {
        const int k = seen[f->id()]++;
        const QList<int> rows = rowsOfTag.value(f->id());
        if (k >= rows.size())
            return QStringLiteral("no row for field %1 #%2").arg(f->id()).arg(k + 1);
        const QString differs = fieldRowsDiffer(settings, state.marcformat, grid, rows.at(k), f, openRow);
        if (!differs.isEmpty())
            return differs;
    }
    for (auto it = rowsOfTag.cbegin(); it != rowsOfTag.cend(); ++it) {
        if (it.value().size() != seen.value(it.key()))
            return QStringLiteral("%1 rows of %2 for %3 fields")
                .arg(it.value().size())
                .arg(it.key())
                .arg(seen.value(it.key()));
    }
    return QString();
}

} // namespace editortest
