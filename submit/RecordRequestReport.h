#pragma once
// The problem report's text, as the cataloguer collects it field by field from
// the grid's context menu and edits it in the dialog frmReport "问题报告":
// which occurrence of its tag a grid row is, the line a use of the menu adds,
// and the text the dialog's OK keeps. The one way the report dialog is asked,
// so that tests and the scripting tool answer instead of a person (frmReport
// is the program's, handed down in the program's services). Pure
// functions over texts and the record grid's model.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class GridModel;
}

namespace submit {

// How many record rows (grid rows 2 to the last) up to row show the tag text,
// or 0 when only one row shows it: the first of several 700s is 1, a single
// 245 is 0.
int findgridrowtext(const platform::GridModel& grid, const QString& text, int row);

// The report after one more use of the menu: the text so far (without blank
// lines around it) on lines of its own, then the tag, "(" occurrence ")" when
// the occurrence is not 0, and ":".
QString reportwithrow(const QString& reporttext, const QString& tag, int occurrence);

// What the dialog's OK keeps of the text typed: line breaks and blanks around
// it dropped, each line ended by a carriage return and a line feed.
QString reportdialogtext(const QString& typed);

class ReportDialog
{
public:
    virtual ~ReportDialog() = default;
    // Shows the text; the text confirmed with OK, or nothing when cancelled.
    virtual std::optional<QString> askReport(const QString& text) = 0;
};

// Answers from a queue: a confirmed text or a cancel; with the queue empty
// every dialog is cancelled. Keeps every text it was shown.
class ScriptedReportDialog : public ReportDialog
{
public:
    void queueText(const QString& text) { m_answers.append(text); }
    void queueCancel() { m_answers.append(std::nullopt); }
    std::optional<QString> askReport(const QString& text) override
    {
        shown.append(text);
        return m_answers.isEmpty() ? std::nullopt : m_answers.takeFirst();
    }
    QStringList shown;

private:
    QList<std::optional<QString>> m_answers;
};

} // namespace submit
