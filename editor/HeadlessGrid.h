#pragma once
// A GridSurface without widgets: the cell cursor, the open editor and the
// boxes as plain data, for tests and for scripts run without a screen. A row
// click runs the tree navigator's node click and keeps what the boxes would
// show; commands go to a handler the owner sets. Owns nothing of the record.

#include "editor/EditorContext.h"
#include "editor/GridSurface.h"
#include "editor/TreeNavigator.h"

#include <functional>

namespace editor {

class EditActions;

class HeadlessGrid : public GridSurface
{
public:
    HeadlessGrid(EditorContext& context, EditActions& actions) : m_ctx(context), m_actions(actions), m_nav(context)
    {
    }

    int row() const override { return m_row; }
    int col() const override { return m_col; }
    void setCurrentCell(int row, int col) override;
    bool editorOpen() const override { return m_editorOpen; }
    QString editorText() const override { return m_editorText; }
    void setEditorText(const QString& text) override { m_editorText = text; }
    void reopenEditor() override;
    void setEditMask(const QString& mask) override { editMask = mask; }
    void setComboList(const QStringList& items) override { comboList = items; }
    quint32 selectionColour() const override { return m_colour; }
    void setSelectionColour(quint32 rgb) override { m_colour = rgb; }
    void setToolTip(const QString& text) override { toolTip = text; }
    void setSpecialTools(bool enabled) override { specialTools = enabled; }
    void showBoxes(const editing::BoxPanel& shown) override { boxes = shown; }
    void clickRow(int row) override;
    bool runCommand(const QString& name) override { return commands ? commands(name) : false; }
    void prepareEngine() override;

    // The editor opens on the current cell with its text, or closes.
    void openEditor();
    void closeEditor() { m_editorOpen = false; }

    QString editMask;
    QStringList comboList;
    QString toolTip;
    bool specialTools = false;
    editing::BoxPanel boxes;
    std::function<bool(const QString&)> commands;

private:
    EditorContext& m_ctx;
    EditActions& m_actions;
    TreeNavigator m_nav;
    int m_row = 0;
    int m_col = 0;
    bool m_editorOpen = false;
    QString m_editorText;
    quint32 m_colour = 0xC0C0C0;
};

} // namespace editor
