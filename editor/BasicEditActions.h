#pragma once
// The part of the editing engine the window needs to show and navigate a
// record: row statuses and kinds, the editability check, and updatemarc's
// "find" and "update" (by a picked heading) actions. The remaining operations are left to the
// cell-editing engine, which derives from this class; until it does they are
// reported unavailable and do nothing. See EditActions.h for the seam.

#include "editor/EditActions.h"
#include "editor/EditorContext.h"
#include "editor/RecordViews.h"
#include "editor/TreeNavigator.h"

namespace editor {

class BasicEditActions : public EditActions
{
public:
    explicit BasicEditActions(EditorContext& context);

    bool available(const QString& operation) const override;
    void updatemarc(EditAction action, const QString& key, RowKind level, int fieldRow,
                    platform::TreeNode* fieldNode, int subfieldIndex, bool flag) override;
    bool commitgridrow(bool fromCells, bool& second) override;
    void finishgridedit() override {}
    void setrowstatus(int row, RowKind kind, RowStatus status) override;
    void setrowkind(int row) override;
    bool checknodeeditable() override;

    void addField() override {}
    void addSubfield() override {}
    void deleteSelection() override {}
    void editCoded() override {}
    void cutSelection() override {}
    void copySelection() override {}
    void paste() override {}
    void addholdingsfield() override {}
    void fillfromisbn(const QString&) override {}

    // The record index of the selected field occurrence of tag; -1 when none.
    int selectedFieldIndex(const QString& tag) const;

protected:
    EditorContext& m_ctx;
    TreeNavigator m_nav;
    RecordViews m_views;
};

} // namespace editor
