#pragma once
// What the editing engine's tests share: a window's logic with the engine on a
// shown record, the check that record, tree and grid agree, and the record as
// one line of "tag content" parts.

#include "EditorTestSupport.h"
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

// Every field row shows the record's field at the same place, its subfield rows
// its subfields; row ids are unique, each names a node of the tree and is the
// record document's id of the item the row shows.
inline void expectViewsAgree(Window& w, const char* what)
{
    const editing::RecordDocument& doc = w.engine.document();
    const colfield& record = *w.state.editrecord;
    int index = 0;
    int sub = 0;
    QSet<int> ids;
    for (int row = 2; row < w.grid.rows(); ++row) {
        const int id = w.grid.rowData(row).toInt();
        EXPECT_FALSE(ids.contains(id)) << what << " row " << row;
        ids.insert(id);
        EXPECT_TRUE(w.tree.find(editing::nodekey(id))) << what << " row " << row;
        if (!w.grid.text(row, ColTag).isEmpty()) {
            ++index;
            sub = 0;
            ASSERT_LE(index, record.count()) << what;
            EXPECT_EQ(w.grid.text(row, ColTag), record.Item(index)->id()) << what << " row " << row;
            EXPECT_EQ(qint64(doc.idOf(*record.Item(index))), w.grid.rowData(row).toLongLong())
                << what << " row " << row;
            continue;
        }
        const ColsubfieldPtr subs = record.Item(index)->subfields();
        ++sub;
        while (sub <= subs->count() && subs->Item(sub)->subid == QLatin1String("|7"))
            ++sub;
        ASSERT_LE(sub, subs->count()) << what << " row " << row;
        EXPECT_EQ(w.grid.text(row, ColCode), subs->Item(sub)->subid) << what << " row " << row;
        EXPECT_EQ(w.grid.text(row, ColContent), subs->Item(sub)->subcontent) << what << " row " << row;
        EXPECT_EQ(qint64(doc.idOf(*subs->Item(sub))), w.grid.rowData(row).toLongLong()) << what << " row " << row;
    }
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
