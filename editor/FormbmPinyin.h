#pragma once
// The cataloguing window's side of the pinyin aid: its tree, grid rows,
// selection, content box and insertion engine as the aid's PinyinEditor asks
// for them. Owned by the window and handed to the editing engine (for the "P"
// subfields of a commit) and to the pinyin commands. A row's content is the
// record's, read through the engine as EnginePinyinEditor reads it; the open
// cell editor's text is the editor widget's. Trusts the window's views to be
// built.

#include "aids/PinyinEditor.h"

namespace editor {

class Formbm;

class FormbmPinyin : public aids::PinyinEditor
{
public:
    explicit FormbmPinyin(Formbm& window) : m_window(window) {}

    QString marcformat() const override;
    QStringList fieldNodeKeys() const override;
    QStringList childNodeKeys(const QString& fieldKey) const override;
    QString nodeTag(const QString& key) const override;
    QString parentNodeKey(const QString& key) const override;
    QString selectedNodeKey() const override;
    RowKind selectedRowKind() const override;
    void tvwdb_NodeClick(const QString& key) override;
    int getgridrow(const QString& key) const override;
    QString gridRowContent(int row) const override;
    QString currentCellText() const override;
    bool fullScreenEditing() const override;
    void takeRowIntoContentEditor(int row) override;
    void clearChangePending() override;
    int getfieldorder(const QString& tag) const override;
    bool insertfield(const QString& tag, const QString& code, const QString& content, const QString& mode,
                     int occurrence) override;
    QWidget* editorWindow() const override;
    int gridTop() const override;

private:
    Formbm& m_window;
};

} // namespace editor
