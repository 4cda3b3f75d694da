/*
 * Plays back queued template answers, first in, first out, and logs what each chooser call was
 * given. The other aids are forwarded with their arguments unchanged to the wrapped object;
 * without one they give a cancel marker, an empty result or false, and showIsbnTable does nothing.
 * The wrapped object is held by plain pointer, so it must outlive this one.
 */
#include "submit/ScriptedTemplateChooser.h"

namespace submit {

void ScriptedTemplateChooser::queueChoice(int database, int material, int subtype)
{
    aids::TemplateChoice choice;
    choice.database = database;
    choice.material = material;
    choice.subtype = subtype;
    m_answers.append(choice);
}

void ScriptedTemplateChooser::queueCancel()
{
    // A default-constructed choice stands for the cancel, the same value chooseTemplate returns
    // once the queue is empty.
    m_answers.append(aids::TemplateChoice());
}

aids::TemplateChoice ScriptedTemplateChooser::chooseTemplate(QWidget*, const QString& mode,
                                                             const aids::TemplateChoice& preset)
{
    // Logged before an answer is taken, so calls beyond the queued answers are recorded too.
    calls.append({mode, preset});
    return m_answers.isEmpty() ? aids::TemplateChoice() : m_answers.takeFirst();
}

aids::SpecialCharResult ScriptedTemplateChooser::pickSpecialChar(QWidget* parent, const QString& ranges,
                                                                 const QString& text, int caret)
{
    return m_others ? m_others->pickSpecialChar(parent, ranges, text, caret) : aids::SpecialCharResult();
}

QString ScriptedTemplateChooser::editCodedField(QWidget* parent, const aids::CodedFieldRequest& request)
{
    // The cancel marker is returned here, unlike lookupisbnpublisher, which falls back to an empty
    // string.
    return m_others ? m_others->editCodedField(parent, request) : aids::kDialogCancelled;
}

QString ScriptedTemplateChooser::editLeader(QWidget* parent, const QString& text, const QString& format)
{
    return m_others ? m_others->editLeader(parent, text, format) : aids::kDialogCancelled;
}

QString ScriptedTemplateChooser::lookupisbnpublisher(QWidget* parent, const QString& isbn)
{
    return m_others ? m_others->lookupisbnpublisher(parent, isbn) : QString();
}

void ScriptedTemplateChooser::showIsbnTable(QWidget* parent)
{
    if (m_others)
        m_others->showIsbnTable(parent);
}

bool ScriptedTemplateChooser::createpyfield(aids::PinyinEditor& editor, const QString& tag, const QString& code,
                                            int sourceFlag)
{
    // With no wrapped object the && stops early and the answer is false.
    return m_others && m_others->createpyfield(editor, tag, code, sourceFlag);
}

bool ScriptedTemplateChooser::fieldpinyin(aids::PinyinEditor& editor, const QString& fieldNodeKey)
{
    return m_others && m_others->fieldpinyin(editor, fieldNodeKey);
}

bool ScriptedTemplateChooser::generatepinyinall(aids::PinyinEditor& editor)
{
    return m_others && m_others->generatepinyinall(editor);
}

} // namespace submit
