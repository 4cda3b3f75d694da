// The walks of the program's windows: new windows come to the front, an exit
// the user cancels leaves every window as it was, the cataloguing window
// prints through the print dialog.

#include "CataloguerWalk.h"
#include "WalkViews.h"

#include "editor/Formbm.h"
#include "results/window/frmqueryresult.h"
#include "shell/MDIMainForm.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>

namespace programwalk {

using editor::Formbm;
using results::frmqueryresult;

// The window must be the active one and also the topmost. StackingOrder lists the subwindows from
// bottom to top, so the last entry is the one in front. With no active subwindow or an empty area
// the answer is false.
bool CataloguerWalk::inFront(QWidget* window) const
{
    QMdiArea* area = m_main->mdiArea();
    const QList<QMdiSubWindow*> stacked = area->subWindowList(QMdiArea::StackingOrder);
    return area->activeSubWindow() && area->activeSubWindow()->widget() == window && !stacked.isEmpty()
           && stacked.last()->widget() == window;
}

// Waits for any modal dialog to go before it judges the order, then lets pending events run so
// that a queued activation can take effect. The order itself is polled too, as it may settle
// later.
void CataloguerWalk::checkInFront(QWidget* window)
{
    // Once the question that opened it has gone and the focus has come back.
    m_user.waitFor([this] { return !QApplication::activeModalWidget(); });
    QApplication::processEvents();
    m_user.check(m_user.waitFor([this, window] { return inFront(window); }),
                 QStringLiteral("%1 opened behind %2")
                     .arg(window->windowTitle(), m_main->mdiArea()->activeSubWindow()
                                                     ? m_main->mdiArea()->activeSubWindow()->windowTitle()
                                                     : QStringLiteral("nothing")));
}

// Finds the new window by comparing the open cataloguing windows with those listed before the
// command, and returns it once it has been seen in front.
Formbm* CataloguerWalk::openTemplateWindow(frmqueryresult* window)
{
    m_user.step(QStringLiteral("打开记录 from the search window"));
    const QList<Formbm*> before = windowsOf<Formbm>();
    menu(window, {QStringLiteral("文件"), QStringLiteral("打开记录")});
    Formbm* opened = nullptr;
    m_user.waitFor([&] {
        for (Formbm* w : windowsOf<Formbm>()) {
            if (!before.contains(w))
                opened = w;
        }
        // A window that exists but is not shown yet keeps the wait going.
        return opened != nullptr && opened->isVisible();
    });
    m_user.require(opened != nullptr, QStringLiteral("打开记录 opened no cataloguing window"));
    checkInFront(opened);
    return opened;
}

// Opens rows 1 to 3 and one template window, 3 + 1 = 4, then cancels the exit at its first
// question and compares everything with the state before. No cataloguing window may be open at the
// start, or the count of 4 fails.
void CataloguerWalk::cancelledExit(frmqueryresult* window)
{
    m_user.step(QStringLiteral("four cataloguing windows"));
    for (int row = 1; row <= 3; ++row) {
        // The record opened in the round before has taken the front, so the search window is
        // activated again before its next row is used.
        activate(window);
        m_user.require(openRow(window, row, QStringLiteral("是否下载记录")) != nullptr,
                       QStringLiteral("row %1 did not open").arg(row));
    }
    activate(window);
    openTemplateWindow(window);
    // Both lists are taken after the last window has opened and before the exit. They are compared
    // whole later, so a closed, added or reordered window shows up.
    const QList<QMdiSubWindow*> open = children();
    const QList<Formbm*> editors = windowsOf<Formbm>();
    m_user.require(editors.size() == 4, QStringLiteral("%1 cataloguing windows are open").arg(editors.size()));

    m_user.step(QStringLiteral("退出, then 取消 to the first question"));
    activate(window);
    // Only the first editor asks: a second question would be a modal nobody expected.
    m_user.expectMessage(QStringLiteral("是否要关闭窗口"), QMessageBox::Cancel);
    menu(window, {QStringLiteral("连接"), QStringLiteral("退出")});
    m_user.expectedDialogsCame(QStringLiteral("退出"));
    // The dialog must be gone and the queued events handled first; a window that closes late would
    // otherwise still be counted as open.
    m_user.waitFor([] { return !QApplication::activeModalWidget(); });
    QApplication::processEvents();
    m_user.check(children() == open, QStringLiteral("%1 windows are open after the cancelled exit, %2 before")
                                         .arg(children().size())
                                         .arg(open.size()));
    m_user.check(windowsOf<Formbm>() == editors, QStringLiteral("a cataloguing window closed"));
    m_user.check(firstSearchWindow() == window && window->isVisible(), QStringLiteral("the search window closed"));
    // A window can stay open and yet lose its content, so each editor must be visible and still
    // hold its record.
    for (Formbm* editor : editors)
        m_user.check(editor->isVisible() && editor->state().editrecord,
                     QStringLiteral("%1 lost its record").arg(editor->windowTitle()));
}

// Prints to a PDF and reads the text back, so the check covers what was printed as well as what
// the program said.
void CataloguerWalk::printFromEditor(Formbm* editor)
{
    m_user.step(QStringLiteral("文件→打印 in the cataloguing window"));
    const QString pdf = filePath(QStringLiteral("walk-editor-print.pdf"));
    expectPdfPrintDialog(pdf);
    m_user.expectMessage(QStringLiteral("打印正确提交"), QMessageBox::Ok);
    menu(editor, {QStringLiteral("文件"), QStringLiteral("打印")});
    m_user.expectedDialogsCame(QStringLiteral("打印"));
    m_user.check(!m_user.messagesSeen().join(QLatin1Char('\n')).contains(QStringLiteral("打印失败")),
                 QStringLiteral("the print said it failed: %1").arg(m_user.messagesSeen().join(QLatin1Char(' '))));
    m_user.require(QFile::exists(pdf), QStringLiteral("no PDF written"));
    const QString printed = pdfText(pdf);
    const QString title = recordText(editor, titleField());
    // Takes the text after the first |a up to the next subfield mark, and of that 12 characters at
    // most: "|aA long title of a book|fAuthor" gives "A long title". A line break further on in
    // the printed title therefore does no harm.
    m_user.check(printed.contains(
                     title.section(QStringLiteral("|a"), 1).section(QLatin1Char('|'), 0, 0).trimmed().left(12)),
                 QStringLiteral("the PDF does not hold the title %1: %2").arg(title, printed.left(200)));
}

// Only registers the handler, so it has to be called before the command that opens the dialog. The
// path is captured by value because the handler runs after this method has returned.
void CataloguerWalk::expectPdfPrintDialog(const QString& pdf)
{
    m_user.expectDialog(
        UserActions::ofClass("QPrintDialog"),
        [this, pdf](QWidget* w) {
            auto* dialog = static_cast<QPrintDialog*>(w);
            // Qt's own PDF output where there is no printer.
            if (auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"))) {
                // The loop does not stop at a match, so the last entry with PDF in its name is the
                // one selected.
                for (int i = 0; i < printers->count(); ++i) {
                    if (printers->itemText(i).contains(QStringLiteral("PDF")))
                        printers->setCurrentIndex(i);
                }
            }
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))) {
                // The typed path replaces the selected text instead of being added to the name
                // already there.
                name->selectAll();
                m_user.typeText(name, pdf);
            }
            dialog->accept();
        },
        QStringLiteral("the print dialog"));
}

// Needs the pdftotext program on the machine; the "-" sends its text to standard output, which is
// read as UTF-8.
QString CataloguerWalk::pdfText(const QString& pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // The exit code counts only once the process has finished, so the wait is tested first.
    m_user.require(text.waitForFinished(kPatience) && text.exitCode() == 0, QStringLiteral("pdftotext failed"));
    return QString::fromUtf8(text.readAllStandardOutput());
}

} // namespace programwalk
