/*
 * Runs the submit commands of a script and drives the workflows of the open windows through Qt's
 * event loop. makeWorkflow gives each window an UploadScript that enters itself in the shared list
 * m_live and leaves it when destroyed; the waits and printStates work on that list. run() offers a
 * line to the dialog script first, then handles the program-wide verbs, and last those that need a
 * window. Each workflow refers to m_live and the trace callback, so this object must outlive them.
 */
#include "SubmitScript.h"

#include "ScriptedAids.h"
#include "UploadScript.h"

#include "submit/ScriptedTemplateChooser.h"

#include <QCoreApplication>
#include <QStringList>
#include <QDeadlineTimer>
#include <QTextStream>

#include <algorithm>

namespace bmedit {

// The scripted chooser, which says what the submit asked it.
class SubmitScript::PrintingChooser : public submit::ScriptedTemplateChooser
{
public:
    PrintingChooser(QTextStream& out, aids::CatalogAids* others) : ScriptedTemplateChooser(others), m_out(out) {}

    aids::TemplateChoice chooseTemplate(QWidget* parent, const QString& mode,
                                        const aids::TemplateChoice& preset) override
    {
        // Printed before the answer is taken, so the request shows in the output even when the
        // choice is cancelled.
        m_out << "choose " << mode << ' ' << preset.database << ' ' << preset.material << ' ' << preset.subtype
              << Qt::endl;
        return ScriptedTemplateChooser::chooseTemplate(parent, mode, preset);
    }

private:
    QTextStream& m_out;
};

// The chooser receives a plain pointer to the dialog aids, so m_dialogAids has to be declared, and
// thus built, before m_chooser.
SubmitScript::SubmitScript(QTextStream& out, platform::SettingsStore& settings, platform::MessageSink& messages,
                           aids::CatalogAids* others)
    : m_out(out),
      m_dialogAids(std::make_unique<ScriptedAids>(out, settings, messages, others)),
      m_chooser(std::make_unique<PrintingChooser>(out, m_dialogAids.get())),
      m_dialogs(messages, out)
{
}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares.
SubmitScript::~SubmitScript() = default;

aids::CatalogAids* SubmitScript::aids()
{
    return m_chooser.get();
}

std::unique_ptr<UploadScript> SubmitScript::makeWorkflow(editor::SubmitContext& context)
{
    if (!m_services)
        return nullptr;
    return std::make_unique<UploadScript>(
        m_out, context, m_services(), [this](const QString& line) { m_out << line << Qt::endl; }, m_live);
}

bool SubmitScript::run(const QString& verb, const QString& rest, UploadScript* window)
{
    const QString first = rest.section(QLatin1Char(' '), 0, 0);
    const QString second = rest.section(QLatin1Char(' '), 1, 1);
    // The empty branch means that the line was a "dup" or "report" and is already done.
    if (m_dialogs.run(verb, rest)) {
    } else if (verb == QLatin1String("dialog")) {
        m_dialogAids->queue(rest);
    } else if (verb == QLatin1String("chooser")) {
        // "wait connected" must be tested before plain "wait": there toInt() would turn
        // "connected" into 0 seconds and the wait would give up at once.
        queueChooser(rest);
    } else if (verb == QLatin1String("wait") && first == QLatin1String("connected")) {
        waitUntilConnected(second.isEmpty() ? 60 : second.toInt());
    } else if (verb == QLatin1String("wait")) {
        wait(rest.isEmpty() ? 60 : rest.toInt());
    } else if (verb != QLatin1String("tick") && verb != QLatin1String("bytes")
               && verb != QLatin1String("panels")) {
        return false;
    } else if (!window) {
        m_out << "not available " << verb << Qt::endl;
    } else if (verb == QLatin1String("tick")) {
        if (!window->tick(first, second.isEmpty() ? 1 : second.toInt()))
            m_out << "error no timer " << first << Qt::endl;
    } else if (verb == QLatin1String("bytes")) {
        if (!window->writeBytes(rest))
            m_out << "error cannot write " << rest << Qt::endl;
    } else {
        printPanels(window->modeText(), window->connectionText(), window->picture());
    }
    return true;
}

void SubmitScript::queueChooser(const QString& rest)
{
    const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words == QStringList{QStringLiteral("cancel")}) {
        m_chooser->queueCancel();
        return;
    }
    // value() gives an empty string for a missing word, and its conversion fails. "chooser 1 2"
    // therefore ends in the error line instead of an index out of range, and a fourth word is
    // caught by the size test.
    bool ok[3] = {false, false, false};
    const int database = words.value(0).toInt(&ok[0]);
    const int material = words.value(1).toInt(&ok[1]);
    const int subtype = words.value(2).toInt(&ok[2]);
    if (words.size() != 3 || !ok[0] || !ok[1] || !ok[2])
        m_out << "error chooser LAN MATERIAL SUB|cancel" << Qt::endl;
    else
        m_chooser->queueChoice(database, material, subtype);
}

void SubmitScript::wait(int seconds)
{
    const auto anyBusy = [this] {
        return std::any_of(m_live.begin(), m_live.end(), [](const UploadScript* w) { return w->busy(); });
    };
    QDeadlineTimer deadline(qint64(seconds) * 1000);
    // Each pass handles events for at most about 50 ms and then prints state changes, so output
    // keeps up with the sessions. The deadline is looked at between passes, and a wait with
    // nothing busy returns without handling events.
    while (anyBusy() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        printStates();
    }
    if (anyBusy())
        m_out << "still busy" << Qt::endl;
}

void SubmitScript::waitUntilConnected(int seconds)
{
    // An idle window counts as done, so one whose work ended before it connected does not hold up
    // the wait. With no windows the condition is true at once.
    const auto allConnected = [this] {
        return std::all_of(m_live.begin(), m_live.end(),
                           [](const UploadScript* w) { return !w->busy() || w->connected(); });
    };
    QDeadlineTimer deadline(qint64(seconds) * 1000);
    while (!allConnected() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        printStates();
    }
    if (!allConnected())
        m_out << "not connected" << Qt::endl;
}

void SubmitScript::printStates()
{
    // Loops over a copy of the list, so a change to m_live cannot disturb the iteration.
    for (UploadScript* window : QList<UploadScript*>(m_live))
        window->printState();
}

void SubmitScript::printPanels(const QString& mode, const QString& connection, const QString& picture)
{
    m_out << "panel1 " << mode << Qt::endl
          << "panel2 " << connection << Qt::endl
          << "pic2 " << picture << Qt::endl;
}

} // namespace bmedit
