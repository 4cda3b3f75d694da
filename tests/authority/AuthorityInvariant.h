#pragma once
// The agreement of an authority window's record, tree and grid, for tests
// after every step: grid rows from row 2 are the tree's nodes in tree order
// with unique row ids; per tag or hundred block the record's fields and the
// tree's field nodes match in order (tag and indicators); each field's
// subfields match its subfield rows (code and data). Empty text when they
// agree, else the first difference. A row the grid-only view added and still
// waits for its tag or code (`add.waits`) has no node yet and is passed over.
// A template window holds no record (its record stays empty): its rows are its entries (templateInvariant).
// After a save, fileInvariant reads the file back with the record reader (it
// must be the record as written, field for field) and savedInvariant finds no
// row still marked added or changed (a save makes them "unmodify").

#include "authority/AuthorityContext.h"
#include "authority/AuthorityFiles.h"
#include "editing/RowStatus.h"
#include "editing/WrittenRecord.h"
#include "record/Iso2709FileReader.h"
#include "record/Iso2709Reader.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "record/colsubfield.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QSet>

namespace authoritytest {

inline QString groupOf(const QString& tag, const QString& marcformat)
{
    const QChar first = tag.isEmpty() ? QChar() : tag.at(0);
    const QChar low = marcformat == QLatin1String("gfusmarc") ? QLatin1Char('1') : QLatin1Char('2');
    if (first >= low && first <= QLatin1Char('9'))
        return QString(first) + QStringLiteral("xx");
    return tag;
}

inline QString subfieldsDiffer(const platform::GridModel& grid, int row, const FieldPtr& f, int pendingRow = -1)
{
    using namespace authority;
    const QString where = QStringLiteral("row %1 (%2): ").arg(row).arg(f->id());
    if (grid.text(row, ColIndicator) != f->indicator())
        return where + QStringLiteral("indicators '%1' vs '%2'").arg(grid.text(row, ColIndicator), f->indicator());
    int r = row + 1;
    const ColsubfieldPtr subs = f->subfields();
    for (int i = 1; subs && i <= subs->count(); ++i) {
        const SubfieldPtr s = subs->Item(i);
        if (s->subid.isEmpty())
            continue; // the placeholder of an emptied field has no row
        if (r == pendingRow)
            ++r;
        if (r >= grid.rows() || !grid.text(r, ColTag).isEmpty() || grid.text(r, ColCode) != s->subid)
            return where + QStringLiteral("no row for subfield %1").arg(s->subid);
        if (grid.text(r, ColContent) != s->subcontent)
            return where
                   + QStringLiteral("subfield %1 '%2' vs '%3'")
                         .arg(s->subid, grid.text(r, ColContent), s->subcontent);
        ++r;
    }
    if (r == pendingRow)
        ++r;
    if (r < grid.rows() && grid.text(r, ColTag).isEmpty() && !grid.text(r, ColCode).isEmpty())
        return where + QStringLiteral("subfield row %1 without a subfield").arg(r);
    return QString();
}

// A template window's rows are its entries, one for one and in order: each row
// carries its entry's id and shows its tag and indicators, or its code, and its
// content; subfield entries follow a field entry.
inline QString templateInvariant(const authority::AuthorityState& state, const platform::GridModel& grid,
                                 const QList<int>& rows)
{
    using namespace authority;
    const TemplateEntries& entries = state.templateentries;
    if (state.editrecord && state.editrecord->count() > 0)
        return QStringLiteral("a template window holds a record of %1 fields").arg(state.editrecord->count());
    if (entries.size() != rows.size())
        return QStringLiteral("%1 entries for %2 rows").arg(entries.size()).arg(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const TemplateEntry& e = entries.at(i);
        const int row = rows.at(i);
        const QStringList shown{grid.text(row, ColTag), grid.text(row, ColIndicator), grid.text(row, ColCode),
                                grid.text(row, ColContent)};
        const QStringList held = e.isSubfield() ? QStringList{QString(), QString(), e.second, e.value}
                                                : QStringList{e.tag, e.second, QString(), e.value};
        if (grid.rowData(row).toInt() != e.id || shown != held)
            return QStringLiteral("row %1 (id %2) shows '%3', entry %4 (id %5) holds '%6'")
                .arg(row)
                .arg(grid.rowData(row).toInt())
                .arg(shown.join(QLatin1Char('/')))
                .arg(i)
                .arg(e.id)
                .arg(held.join(QLatin1Char('/')));
        if (i == 0 && e.isSubfield())
            return QStringLiteral("a subfield entry before any field entry");
    }
    return QString();
}

inline QString recordInvariant(const authority::AuthorityState& state, const platform::GridModel& grid,
                               const platform::KeyedTreeModel& tree)
{
    using namespace authority;
    QStringList treeKeys;
    const platform::TreeNode* root = tree.nodeAt(1);
    QHash<QString, QList<const platform::TreeNode*>> nodesOfGroup;
    for (int i = 0; root && i < root->childCount(); ++i) {
        const platform::TreeNode* f = root->child(i);
        treeKeys << f->key();
        nodesOfGroup[groupOf(f->tag().toString(), state.marcformat)] << f;
        for (int j = 0; j < f->childCount(); ++j)
            treeKeys << f->child(j)->key();
    }
    const int pendingRow = state.add.waits ? state.add.row : -1;
    QList<int> rows;
    for (int row = 2; row < grid.rows(); ++row) {
        if (row != pendingRow)
            rows << row;
    }
    if (treeKeys.size() != rows.size())
        return QStringLiteral("%1 nodes for %2 rows").arg(treeKeys.size()).arg(rows.size());
    QSet<int> ids;
    QHash<QString, int> rowOfKey;
    for (int i = 0; i < rows.size(); ++i) {
        const int row = rows.at(i);
        const int id = grid.rowData(row).toInt();
        if (ids.contains(id))
            return QStringLiteral("row %1 repeats id %2").arg(row).arg(id);
        ids.insert(id);
        const QString key = QStringLiteral("u%1").arg(id);
        if (treeKeys.at(i) != key)
            return QStringLiteral("row %1 (%2) is not the tree's node there").arg(row).arg(key);
        const platform::TreeNode* node = tree.find(key);
        const bool fieldRow = !grid.text(row, ColTag).isEmpty();
        const QString shown = grid.text(row, fieldRow ? ColTag : ColCode);
        if (!node || node->text() != shown)
            return QStringLiteral("node %1 shows '%2', row %3 '%4'")
                .arg(key, node ? node->text() : QString())
                .arg(row)
                .arg(shown);
        rowOfKey.insert(key, row);
    }
    if (state.templatemode)
        return templateInvariant(state, grid, rows);
    QHash<QString, int> seen;
    for (const FieldPtr& f : state.editrecord->fields()) {
        const QString group = groupOf(f->id(), state.marcformat);
        const int k = seen[group]++;
        const auto nodes = nodesOfGroup.value(group);
        if (k >= nodes.size())
            return QStringLiteral("no node for field %1 #%2 of %3").arg(f->id()).arg(k + 1).arg(group);
        if (nodes.at(k)->tag().toString() != f->id())
            return QStringLiteral("node %1 of %2 is %3, field %4")
                .arg(k + 1)
                .arg(group, nodes.at(k)->tag().toString(), f->id());
        const QString differs = subfieldsDiffer(grid, rowOfKey.value(nodes.at(k)->key()), f, pendingRow);
        if (!differs.isEmpty())
            return differs;
    }
    for (auto it = nodesOfGroup.cbegin(); it != nodesOfGroup.cend(); ++it) {
        if (it.value().size() != seen.value(it.key()))
            return QStringLiteral("%1 nodes of %2 for %3 fields")
                .arg(it.value().size())
                .arg(it.key())
                .arg(seen.value(it.key()));
    }
    // The views show the record's order across its blocks too, as the saved file holds it.
    QStringList shownOrder;
    QStringList heldOrder;
    for (int i = 0; root && i < root->childCount(); ++i)
        shownOrder << root->child(i)->tag().toString();
    for (const FieldPtr& f : state.editrecord->fields())
        heldOrder << f->id();
    if (shownOrder != heldOrder)
        return QStringLiteral("the views show %1, the record holds %2")
            .arg(shownOrder.join(QLatin1Char(' ')), heldOrder.join(QLatin1Char(' ')));
    return QString();
}

// A field as text: tag, indicators and each subfield's code and data (or the plain data).
inline QString fieldText(const field& f)
{
    QString text = f.id() + QLatin1Char('/') + f.indicator() + QLatin1Char('/');
    const ColsubfieldPtr subs = f.indicator().isEmpty() ? nullptr : f.subfields();
    if (!subs)
        return text + f.content();
    for (int i = 1; i <= subs->count(); ++i) {
        const SubfieldPtr s = subs->Item(i);
        if (!s->subid.isEmpty() || !s->subcontent.isEmpty())
            text += QLatin1Char('[') + s->subid + QLatin1Char(']') + s->subcontent;
    }
    return text;
}

// The file saved from the window read back with the record reader, against the record as written.
inline QString fileInvariant(const authority::AuthorityState& state, const QString& path)
{
    const bool unicode = path.endsWith(QLatin1Char('u'), Qt::CaseInsensitive);
    const QString charset = unicode ? QStringLiteral("ucs-2") : QStringLiteral("default");
    // As the windows read a record file: a UTF-16 one after its byte-order mark.
    QFile file(path);
    QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (unicode && content.startsWith("\xFF\xFE"))
        content.remove(0, 2);
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    Iso2709FileReader reader(buffer, charset);
    QByteArray bytes;
    if (!reader.open() || !reader.next(&bytes))
        return QStringLiteral("no record in the saved file ") + path;
    Iso2709ReadStatus status;
    // Read under the window's format name, as the window keeps its record: a CNMARC
    // authority 4XX is a field of its own, never a linking field.
    const ColfieldPtr read = readIso2709Now(charset, state.marcformat, true, bytes, &status);
    if (!read || !status.ok())
        return QStringLiteral("the saved file reads with problems: ") + status.messages().join(QLatin1Char(' '));
    const colfield written = editing::writtenrecord(*state.editrecord);
    // The file's directory holds the fields in the record's order, whatever order
    // a reader then places them in.
    const QString text = unicode ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()),
                                                      bytes.size() / 2)
                                 : QString::fromLatin1(bytes);
    QStringList directory;
    for (qsizetype at = 24; at + 12 <= text.size() && text.at(at) != QChar(0x1E); at += 12)
        directory << text.mid(at, 3);
    QStringList order;
    for (const FieldPtr& f : written.fields()) {
        if (f->id() != QLatin1String("000"))
            order << f->id();
    }
    if (directory != order)
        return QStringLiteral("the file's fields %1, the record's %2")
            .arg(directory.join(QLatin1Char(' ')), order.join(QLatin1Char(' ')));
    // The reader places each field it reads by the rule of the format name it is
    // given (by tag for an authority format, where the window places by hundred
    // block): the record's fields go through the same placing, in the file's order.
    const ColfieldPtr placed = authority::emptyRecord(state.marcformat);
    for (const FieldPtr& f : written.fields()) {
        QString content = f->content();
        if (content.isEmpty() && f->subfields())
            content = f->contentrefresh();
        placed->append(f->id(), f->indicator(), content, state.marcformat, QStringLiteral("nothing"));
    }
    QStringList held;
    QStringList saved;
    for (const FieldPtr& f : placed->fields())
        held << fieldText(*f);
    for (const FieldPtr& f : read->fields())
        saved << fieldText(*f);
    // The writer makes the leader (its lengths and addresses, a whole one for a
    // record that has none yet): the fields are compared, the leader is the writer's.
    for (QStringList* list : {&held, &saved}) {
        if (!list->isEmpty() && list->first().startsWith(QLatin1String("000//")))
            list->removeFirst();
    }
    for (int i = 0; i < std::max(held.size(), saved.size()); ++i) {
        if (held.value(i) != saved.value(i))
            return QStringLiteral("field %1: record '%2', file '%3'")
                .arg(i + 1)
                .arg(held.value(i), saved.value(i));
    }
    return QString();
}

// No row still marked added once the record is saved, none still waiting for
// its tag or code, and no field shown that the file left out.
inline QString savedInvariant(const authority::AuthorityState& state, const platform::GridModel& grid)
{
    if (state.add.waits)
        return QStringLiteral("a new row still waits at row %1 after the save").arg(state.add.row);
    for (const FieldPtr& f : state.editrecord->fields()) {
        if (editing::holdsnothing(*f))
            return QStringLiteral("field %1 is shown, the saved file leaves it out").arg(f->id());
    }
    for (int row = 2; row < grid.rows(); ++row) {
        const QString status = grid.cellData(row, authority::ColMarker).toString();
        if (editing::showsedit(editing::statusofword(status)))
            return QStringLiteral("row %1 still marked %2 after the save").arg(row).arg(status);
    }
    return QString();
}

} // namespace authoritytest
