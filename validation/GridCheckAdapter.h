#pragma once
// The data check's view of a cataloguing window's grid: tags from column 2,
// statuses from column 6, the finding colours read from the caption cell, and
// the status marking through the window's editing engine. Borrows all of it.
#include "validation/CheckGrid.h"

#include "editor/EditorContext.h"

namespace editor {
class EditActions;
}

namespace validation {

class GridCheckAdapter : public CheckGrid
{
public:
    GridCheckAdapter(editor::EditorContext& context, editor::EditActions& actions)
        : m_ctx(context), m_actions(actions)
    {
    }
    int lastRow() const override;
    QString tag(int row) const override;
    bool showsFinding(int row) const override;
    QString status(int row) const override;
    void setrowstatus(int row, int kind, const QString& status) override;

private:
    editor::EditorContext& m_ctx;
    editor::EditActions& m_actions;
};

} // namespace validation
