#include "editor/EditEngine.h"

#include "editor/RowMarks.h"

#include "editing/ControlField.h"

#include "editing/DocumentRules.h"
#include "editing/FieldConfig.h"
#include "editing/FieldTextSplitter.h"
#include "editing/IndicatorCheck.h"
#include "editing/IndicatorMarks.h"
#include "editing/NewIndicators.h"
#include "editing/SubfieldText.h"
#include "editing/TypedContent.h"
#include "platform/core/MessageSink.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "record/RecordLookup.h"
#include "shell/ShellHelpers.h"

namespace editor {

using editing::blanksFromMarks;
using platform::TreeNode;

bool EditEngine::available(const QString& operation) const
{
    return operation.startsWith(QLatin1String("updatemarc:"))
           || operation == QLatin1String("checkindicator")
           // The field clipboard's operations (EditEngineClipboard.cpp).
           || operation == QLatin1String("copyrows") || operation == QLatin1String("pasterows")
           || operation == QLatin1String("isnonrepeatable")
           || operation == QLatin1String("writecontrolnumber") // EditEngineNumbers.cpp
           || commitAvailable(operation) || buildsFields(operation) || BasicEditActions::available(operation);
}

void EditEngine::setrowkind(int row)
{
    // The kind the row shows: a blank row an add opened has no item yet.
    const RowKind shown = row > 0 ? RowMarks(m_ctx.grid).kind(row, QString()) : RowKind::None;
    if (shown == RowKind::Subfield)
        m_ctx.state.selection.rowkind = RowKind::Subfield;
    else if (row == 1)
        m_ctx.state.selection.rowkind = RowKind::Record;
    else if (shown == RowKind::Field)
        m_ctx.state.selection.rowkind = RowKind::Field;
}

QString EditEngine::cell(int row, int col) const
{
    return row > 0 && row < m_ctx.grid.rows() ? m_ctx.grid.text(row, col) : QString();
}

QString EditEngine::config(const QString& tag, const QString& name, const QString& code) const
{
    return editing::configValue(m_ctx.settings, m_ctx.state.marcformat, tag, name, code);
}

int EditEngine::locate(const QString& tag, int occurrence) const
{
    const colfield& record = *m_ctx.state.editrecord;
    const int index = findFieldIndex(record, tag, m_ctx.state.marcformat, occurrence, false, TagMatch::Block);
    if (index < 1 || index > record.count() || record.Item(index)->id() != tag)
        return -1;
    return index;
}

void EditEngine::updatemarc(EditAction action, const QString& key, RowKind level, int fieldRow,
                            TreeNode* fieldNode, int subfieldIndex, bool)
{
    m_applied = false;
    if (level == RowKind::Field
        && (action == EditAction::Find
            || (action == EditAction::Update && !m_ctx.state.authority.authoritycontent.isEmpty()))) {
        BasicEditActions::updatemarc(action, key, level, fieldRow, fieldNode, subfieldIndex, false);
        m_applied = action == EditAction::Update && m_ctx.state.selection.foundfieldindex > 0;
        return;
    }
    if (level == RowKind::Field)
        fieldAction(action, key, fieldRow);
    else if (level == RowKind::Subfield)
        subfieldAction(action, key, fieldRow, fieldNode, subfieldIndex);
}

bool EditEngine::placeField(const QString& tag, const QString& indicators, const QString& content, int pos)
{
    colfield& record = *m_ctx.state.editrecord;
    record.marctype = m_ctx.state.marcformat;
    const FieldPtr added = pos < 1 || pos > record.count()
                               ? record.append(tag, indicators, content, m_ctx.state.marcformat,
                                               QStringLiteral("nothing"))
                               : record.insert(tag, indicators, content, pos - 1);
    return bool(added);
}

void EditEngine::fieldAction(EditAction action, const QString& key, int row)
{
    EditorState& s = m_ctx.state;
    colfield& record = *s.editrecord;
    const int pos = selectedFieldIndex(key);
    // New, pasted and deleted fields and the indicators are the record document's operations.
    if (action == EditAction::Update && pos > 0) {
        const FieldPtr old = record.Item(pos);
        const QString tag = old->id();
        s.pending.newindicators = old->indicator();
        const int editRow = row > 0 ? row : s.selection.cursorrow;
        const QString typed = s.layout.fullscreen ? cell(editRow, ColContent) : boxes.contentbox;
        const QString flag = config(tag, QStringLiteral("specialflag"));
        s.pending.newcontent = editing::keepstypedblanks(s.marcformat, tag) ? typed
                                                                            : editing::trimByFlag(typed, flag);
        record.remove(pos);
        if (!placeField(tag, s.pending.newindicators, s.pending.newcontent, pos)) {
            record.add(old, pos - 1); // nothing is lost when the rebuild fails
            return;
        }
        m_applied = true;
    }
}

void EditEngine::subfieldAction(EditAction action, const QString& rawKey, int row, TreeNode* node, int extra)
{
    EditorState& s = m_ctx.state;
    const QString key = shell::subfieldKey(true, rawKey);
    const bool relate = action == EditAction::AddRelate || action == EditAction::UpdateRelate;
    const bool py = action == EditAction::AddPy || action == EditAction::UpdatePy;
    // The field node: the related field's, the selected subfield's parent, or the selection.
    TreeNode* fieldNode = relate
                              ? node
                              : (s.selection.currentnode
                                         && TreeNavigator::nodeKind(s.selection.currentnode) == RowKind::Subfield
                                     ? s.selection.currentnode->parent()
                                     : s.selection.currentnode);
    if (!fieldNode)
        return;
    const QString tag = TreeNavigator::nodeTag(fieldNode);
    const int f = m_nav.getfieldorder(tag);
    int sub = fieldNode->childCount() + 1;
    // The position follows the selected node, as the field node does.
    if (!relate && TreeNavigator::nodeKind(s.selection.currentnode) == RowKind::Subfield)
        sub = py ? extra : m_nav.subfieldposition(s.selection.currentnode, key);
    const int i = locate(tag, f);
    if (i < 1)
        return;
    const FieldPtr field = s.editrecord->Item(i);
    const ColsubfieldPtr subs = field->subfields();
    if (!subs)
        return;
    if (action == EditAction::UpdateRelate) {
        const MarcPosition r = findMarcPos(*s.editrecord, TagMatch::Block, tag, s.marcformat, f, key,
                                           m_nav.getfieldorder(tag), false);
        sub = r.atSubfield() ? r.subfield : -1;
    }
    QString content;
    // A subfield's removal is the record document's operation.
    if (action == EditAction::Update || action == EditAction::UpdatePy || action == EditAction::UpdateRelate) {
        if (sub < 1 || sub > subs->count())
            return;
        const int source = action == EditAction::UpdatePy ? row + extra : s.selection.currentrow;
        const QString typed = s.layout.fullscreen ? cell(source, ColContent) : boxes.contentbox;
        const QString flag = config(tag, QStringLiteral("specialflag"), key);
        subs->Item(sub)->subcontent = editing::trimByFlag(typed, flag);
        // The other subfields keep their data as stored, trailing blanks and all.
        content = field->contentrefresh();
    } else if (action == EditAction::Paste || action == EditAction::Add || py || relate) {
        QString data = m_ctx.clipboard().clipcontent;
        if (action == EditAction::AddPy) {
            data = s.layout.fullscreen ? cell(s.selection.currentrow + 1, ColContent) : boxes.contentbox;
        } else if (action == EditAction::AddRelate) {
            data = s.layout.fullscreen ? cell(s.selection.currentrow, s.selection.cursorcol) : boxes.contentbox;
        } else if (action == EditAction::Add) {
            if (s.pending.subfieldreplace)
                sub = m_lastdeletedsubfield;
            data = s.layout.fullscreen ? cell(row + sub, ColContent) : boxes.contentbox;
        }
        // A changed code keeps the subfield's data as stored; typed data is trimmed by its flag.
        const bool codeChange = action == EditAction::Add && s.pending.subfieldreplace;
        if (action != EditAction::Paste && !codeChange)
            data = editing::trimByFlag(data, config(tag, QStringLiteral("specialflag"), key));
        s.editrecord->marctype = s.marcformat;
        if (subs->count() < sub || sub < 1)
            subs->append(key, data);
        else
            subs->insert(key, data, sub);
        content = field->contentrefresh();
        if (action == EditAction::AddPy)
            ++s.selection.currentrow;
    } else {
        return;
    }
    field->setContent(content);
    if (row > 0)
        m_ctx.grid.setText(row, ColContent, displayText(content, tag));
    m_applied = true;
}

QString EditEngine::displayText(const QString& content, const QString& tag) const
{
    if (config(tag, QStringLiteral("guifan_attr")).isEmpty())
        return content;
    return editing::removesubfields(content, QStringLiteral("|7"));
}

bool EditEngine::checkindicator(const QString& tag, const QString& value, bool interactive)
{
    EditorState& s = m_ctx.state;
    const editing::IndicatorVerdict verdict = editing::checkindicator(m_ctx.settings, s.marcformat, tag, value);
    if (verdict.allowed) {
        if (s.layout.fullscreen && storedCell(s.selection.cursorrow, ColTag) == tag)
            m_ctx.grid.setText(s.selection.cursorrow, ColIndicators, verdict.shown);
        else if (!s.layout.fullscreen && boxes.tagbox == tag)
            boxes.indicatorbox = blanksFromMarks(verdict.shown);
        return true;
    }
    if (interactive)
        m_ctx.messages.show(verdict.message, platform::Buttons::Ok, platform::Icon::None, platform::kProductTitle);
    return false;
}

std::optional<QString> EditEngine::splitfieldtext(const QString& text, const QString& tag)
{
    const EditorState& s = m_ctx.state;
    // Blanks alone hold no subfield, even where a field keeps its typed blanks as
    // positions: the field is committed empty and goes, as no file can hold it.
    const editing::TypedContent entry = editing::typedfieldcontent(m_ctx.settings, s.marcformat, tag, text);
    if (entry.accepted && entry.text.isEmpty())
        return QString();
    return reportedSplit(editing::splitfieldtext(m_ctx.settings, s.marcformat, *s.editrecord, text, tag));
}

std::optional<QString> EditEngine::splitsubfieldtext(const QString& code, const QString& data, const QString& tag)
{
    const EditorState& s = m_ctx.state;
    return reportedSplit(editing::splitsubfieldtext(m_ctx.settings, s.marcformat, *s.editrecord, code, data, tag));
}

std::optional<QString> EditEngine::reportedSplit(const std::optional<QString>& split)
{
    if (!split)
        m_ctx.messages.show(QStringLiteral("字段内容有误，无法识别子字段"), platform::Buttons::Ok,
                            platform::Icon::None, platform::kProductTitle);
    return split;
}

QString EditEngine::cleanedittext(int col, bool fromcell) const
{
    const EditorState& s = m_ctx.state;
    if (!fromcell) {
        QString t = boxes.celleditor;
        while (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r')))
            t.chop(1);
        if (t.size() == 2 && (col == ColCode || s.selection.cursorcol == ColCode))
            t.truncate(1);
        return t;
    }
    const QString t = cell(s.selection.cursorrow, col);
    if (col != ColCode || t.size() == 1 || t.isEmpty())
        return t;
    const QChar first = t.at(0);
    if (first >= QLatin1Char('A') && first <= QLatin1Char('Z'))
        return QString(first);
    if (t.mid(1) == QLatin1String(" "))
        return QString(first);
    return t.mid(1);
}

} // namespace editor
