#pragma once
// The cataloguing window's side of the pinyin aid without widgets: the tree,
// the grid rows and the selection of the window's EditorContext, and the
// insertion engine of its EditEngine, as the pinyin procedures ask for them
// by node key; a row's content is the record's, read through the engine, and
// the open cell editor's text the one the window handed in (BoxTexts). Owns
// nothing; the context and the engine outlive it.

#include "aids/PinyinEditor.h"
#include "editor/EditorContext.h"
#include "editor/TreeNavigator.h"

#include <optional>

namespace editor {

class EditEngine;

// The pinyin aid's name for the selected row's kind.
aids::PinyinEditor::RowKind pinyinRowKind(RowKind kind);
// What the aid reads a reading's source from, for both of the window's sides of it:
// a row's content as the record gives it (empty for a row without an item), and the
// text of the cell at row and col, which is the open editor's text being typed
// (typed) when one is open, and otherwise the record's.
QString pinyinRowContent(EditEngine& engine, int row);
QString pinyinCellText(EditEngine& engine, int row, int col, const std::optional<QString>& typed);

class EnginePinyinEditor : public aids::PinyinEditor
{
public:
    EnginePinyinEditor(EditorContext& context, EditEngine& engine)
        : m_ctx(context), m_engine(engine), m_nav(context)
    {
    }

    // The window the aid's choice dialog is placed over (none without widgets).
    void setWindow(QWidget* window, int gridTop)
    {
        m_window = window;
        m_gridTop = gridTop;
    }

    QString marcformat() const override { return m_ctx.state.marcformat; }
    QStringList fieldNodeKeys() const override;
    QStringList childNodeKeys(const QString& fieldKey) const override;
    QString nodeTag(const QString& key) const override;
    QString parentNodeKey(const QString& key) const override;
    QString selectedNodeKey() const override;
    RowKind selectedRowKind() const override;
    void tvwdb_NodeClick(const QString& key) override;
    int getgridrow(const QString& key) const override { return m_nav.getgridrow(key); }
    QString gridRowContent(int row) const override;
    QString currentCellText() const override;
    bool fullScreenEditing() const override { return m_ctx.state.layout.fullscreen; }
    void takeRowIntoContentEditor(int row) override;
    void clearChangePending() override { m_ctx.state.pending.celldirty = 0; }
    int getfieldorder(const QString& tag) const override { return m_nav.getfieldorder(tag); }
    bool insertfield(const QString& tag, const QString& code, const QString& content, const QString& mode,
                     int occurrence) override;
    QWidget* editorWindow() const override { return m_window; }
    int gridTop() const override { return m_gridTop; }

private:
    EditorContext& m_ctx;
    EditEngine& m_engine;
    TreeNavigator m_nav;
    QWidget* m_window = nullptr;
    int m_gridTop = 0;
};

} // namespace editor
