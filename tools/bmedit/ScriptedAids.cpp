/*
 * Answers the editing dialogs from one queue of prepared strings and prints a line for each dialog
 * that would have opened. All dialog kinds share the queue, so a script must queue its answers in
 * the order the dialogs come up. The coded-field and leader editors take an answer directly, while
 * the ISBN lookup and the pinyin procedures run for real and come back through a callback when
 * they need a choice.
 */
#include "ScriptedAids.h"

#include "aids/IsbnLookup.h"
#include "aids/PinyinConverter.h"
#include "aids/PinyinFields.h"
#include "aids/ReferenceDatabase.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "shell/ShellState.h"

#include <QTextStream>

#include <functional>

namespace bmedit {

// The flag is separate from the text because an empty answer is valid: "dialog" with no text
// queues an empty string, which comes back empty with cancelled false. A queued "cancel" is used
// up like other answers, so the one behind it goes to the next dialog.
QString ScriptedAids::next(bool* cancelled)
{
    const QString answer = m_answers.isEmpty() ? QStringLiteral("cancel") : m_answers.takeFirst();
    *cancelled = answer == QLatin1String("cancel");
    return *cancelled ? QString() : answer;
}

// The two editors return a bare string and have no flag for cancelling, so a cancel is turned into
// kDialogCancelled here.
QString ScriptedAids::editorAnswer()
{
    bool cancelled = false;
    const QString answer = next(&cancelled);
    return cancelled ? aids::kDialogCancelled : answer;
}

aids::TemplateChoice ScriptedAids::chooseTemplate(QWidget* parent, const QString& mode,
                                                  const aids::TemplateChoice& preset)
{
    return m_others ? m_others->chooseTemplate(parent, mode, preset) : aids::TemplateChoice();
}

aids::SpecialCharResult ScriptedAids::pickSpecialChar(QWidget* parent, const QString& ranges, const QString& text,
                                                      int caret)
{
    return m_others ? m_others->pickSpecialChar(parent, ranges, text, caret) : aids::SpecialCharResult();
}

QString ScriptedAids::editCodedField(QWidget*, const aids::CodedFieldRequest& request)
{
    m_out << "dialog coded " << request.key << ' ' << request.text << Qt::endl;
    return editorAnswer();
}

QString ScriptedAids::editLeader(QWidget*, const QString& text, const QString&)
{
    m_out << "dialog leader " << text << Qt::endl;
    return editorAnswer();
}

// The answer "PLACE||PUBLISHER" is the entry's place and publisher; cancel enters nothing.
QString ScriptedAids::lookupisbnpublisher(QWidget*, const QString& isbn)
{
    const aids::ReferenceFiles files = aids::ReferenceFiles::forProgram(shell::shellState().folders);
    // The callback runs when the lookup asks for an entry for the prefix; a default IsbnEntry
    // tells it that nothing was entered.
    aids::IsbnLookup lookup(files, m_messages, [this](const QString& prefix) {
        m_out << "dialog isbn " << prefix << Qt::endl;
        bool cancelled = false;
        const QString answer = next(&cancelled);
        // The answer "A||B" gives the entry {"A||B", "A"}: the whole text, then the part before
        // the first "||". Without "||" both members hold the whole answer.
        return cancelled ? aids::IsbnEntry() : aids::IsbnEntry{answer, answer.section(QStringLiteral("||"), 0, 0)};
    });
    return lookup.lookupisbnpublisher(isbn);
}

void ScriptedAids::showIsbnTable(QWidget* parent)
{
    if (m_others)
        m_others->showIsbnTable(parent);
}

// The program's pinyin procedures; a choice cancelled takes the first reading, as Escape does.
bool ScriptedAids::withPinyin(const std::function<bool(aids::PinyinFields&)>& run)
{
    auto chooser = [this](const aids::PinyinChoice& choice) {
        m_out << "dialog pinyin " << choice.run << ' ' << choice.readings.join(QLatin1Char('/')) << Qt::endl;
        bool cancelled = false;
        const QString answer = next(&cancelled);
        // value(0) returns an empty string when there are no readings, where indexing would be out
        // of range.
        return cancelled ? choice.readings.value(0) : answer;
    };
    // Converter and fields are built for this one call, and fields works on the converter by
    // reference. Both end with the function, so run must not keep the PinyinFields it receives.
    aids::PinyinConverter converter(
        aids::PinyinConverter::programDatabase(shell::shellState().folders.programFolder), m_messages, chooser);
    aids::PinyinFields fields(m_settings, m_messages, converter);
    return run(fields);
}

bool ScriptedAids::createpyfield(aids::PinyinEditor& editor, const QString& tag, const QString& code,
                                 int sourceFlag)
{
    // The interface passes the flag as an int; each nonzero value counts as true.
    return withPinyin([&](aids::PinyinFields& f) { return f.createpyfield(editor, tag, code, sourceFlag != 0); });
}

bool ScriptedAids::fieldpinyin(aids::PinyinEditor& editor, const QString& fieldNodeKey)
{
    return withPinyin([&](aids::PinyinFields& f) { return f.fieldpinyin(editor, fieldNodeKey); });
}

bool ScriptedAids::generatepinyinall(aids::PinyinEditor& editor)
{
    return withPinyin([&](aids::PinyinFields& f) { return f.generatepinyinall(editor); });
}

} // namespace bmedit
