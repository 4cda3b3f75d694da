#pragma once
// What the editing engine's tests share: a window's logic with the engine on a
// shown record, the check that record, tree and grid agree, and the record as
// one line of "tag content" parts.

#include "EditorTestSupport.h"
#include "RecordInvariant.h"
#include "editor/EditEngine.h"
#include "editing/NodeKey.h"

#include <QSet>

#include <gtest/gtest.h>

namespace editortest {

using namespace editor;
using platform::TreeNode;

struct Window : EditorWorld
{
    EditEngine engine{ctx};
    // The views the engine shows: their rows carry the ids of its record document.
    RecordViews views{ctx, engine};
    Window(const QString& config, std::initializer_list<FieldSpec> fields)
    {
        shownViews = &views;
        EXPECT_TRUE(configure(config));
        show(QStringLiteral("cnmarc"), makeRecord(QStringLiteral("cnmarc"), fields));
    }
    int rowOf(TreeNode* node) { return nav.getgridrow(node->key()); }
};

// The place of the next subfield of subs behind place that the window gives a row,
// subs->count() + 1 when none is left: a controlled heading gives its "|7" none.
inline int nextShownSubfield(const ColsubfieldPtr& subs, int place, bool controlled)
{
    ++place;
    while (
        subs && place <= subs->count()
        && (subs->Item(place)->subid.isEmpty() || (controlled && subs->Item(place)->subid == QLatin1String("|7"))))
        ++place;
    return subs ? place : 1;
}

// Every field row shows the record's field at the same place as the window shows
// it (RecordInvariant.h), its subfield rows each subfield given a row, none left
// without; row ids are unique, each names a node of the tree and is the record
// document's id of the item the row shows.
inline void expectViewsAgree(Window& w, const char* what)
{
    const editing::RecordDocument& doc = w.engine.document();
    const colfield& record = *w.state.editrecord;
    const QString& format = w.state.marcformat;
    int index = 0;
    int sub = 0;
    bool controlled = false;
    // The subfields of the field before that were given no row.
    const auto noneLeft = [&](int row) {
        if (index == 0)
            return;
        const ColsubfieldPtr subs = record.Item(index)->subfields();
        EXPECT_GT(nextShownSubfield(subs, sub, controlled), subs ? subs->count() : 0)
            << what << " before row " << row << ": a subfield of " << record.Item(index)->id().toStdString()
            << " without its row";
    };
    QSet<int> ids;
    for (int row = 2; row < w.grid.rows(); ++row) {
        const int id = w.grid.rowData(row).toInt();
        EXPECT_FALSE(ids.contains(id)) << what << " row " << row;
        ids.insert(id);
        EXPECT_TRUE(w.tree.find(editing::nodekey(id))) << what << " row " << row;
        if (!w.grid.text(row, ColTag).isEmpty()) {
            noneLeft(row);
            ++index;
            sub = 0;
            ASSERT_LE(index, record.count()) << what;
            const field& f = *record.Item(index);
            controlled = controlledHeading(w.settings, format, f);
            EXPECT_EQ(w.grid.text(row, ColTag), f.id()) << what << " row " << row;
            EXPECT_EQ(shownForm(w.grid.text(row, ColContent)), shownForm(shownFieldText(f, format, controlled)))
                << what << " row " << row;
            EXPECT_EQ(qint64(doc.idOf(f)), w.grid.rowData(row).toLongLong()) << what << " row " << row;
            continue;
        }
        ASSERT_GE(index, 1) << what << " row " << row;
        const ColsubfieldPtr subs = record.Item(index)->subfields();
        sub = nextShownSubfield(subs, sub, controlled);
        ASSERT_TRUE(subs && sub <= subs->count()) << what << " row " << row;
        const subfield& s = *subs->Item(sub);
        EXPECT_EQ(w.grid.text(row, ColCode), s.subid) << what << " row " << row;
        EXPECT_EQ(w.grid.text(row, ColContent), shownSubfieldText(s, format, record.Item(index)->id()))
            << what << " row " << row;
        EXPECT_EQ(qint64(doc.idOf(s)), w.grid.rowData(row).toLongLong()) << what << " row " << row;
    }
    noneLeft(w.grid.rows());
    EXPECT_EQ(index, record.count()) << what;
}

inline QString recordText(const Window& w)
{
    QStringList parts;
    for (const FieldPtr& f : w.state.editrecord->fields())
        parts << f->id() + QLatin1Char(' ') + f->content();
    return parts.join(QLatin1Char(';'));
}

} // namespace editortest
