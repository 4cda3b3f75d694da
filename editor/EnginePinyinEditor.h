#pragma once
// The cataloguing window's side of the pinyin aid without widgets: the tree,
// the grid rows and the selection of the window's EditorContext, and the
// insertion engine of its EditEngine, as the pinyin procedures ask for them
// by node key. Owns nothing; the context and the engine outlive it.

#include "aids/PinyinEditor.h"
#include "editor/EditorContext.h"
#include "editor/TreeNavigator.h"

namespace editor {

class EditEngine;

// The pinyin aid's name for the selected row's kind.
aids::PinyinEditor::RowKind pinyinRowKind(RowKind kind);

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
