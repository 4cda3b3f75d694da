/*
 * Lets the cataloguer finish a report text in a modal dialog and supplies the function that shows
 * a request page. askReport runs the dialog to its end and returns the confirmed text, which stays
 * unset unless OK was clicked.
 */
#include "submit/forms/frmReport.h"

#include "aids/forms/DialogButtons.h"
#include "shell/WindowFactory.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace submit {

frmReport::frmReport(const QString& text, QWidget* parent)
    : QDialog(parent),
      Text1(new QPlainTextEdit(this)),
      cmdOK(new QPushButton(QStringLiteral("确认"), this)),
      cmdCancel(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("问题报告"));
    setModal(true);
    Text1->setObjectName(QStringLiteral("Text1"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text1, 1);
    layout->addLayout(aids::buttonRow(cmdOK, cmdCancel));
    resize(420, 260);
    connect(cmdOK, &QPushButton::clicked, this, &frmReport::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    frmReport_Load(text);
}

void frmReport::frmReport_Load(const QString& text)
{
    Text1->setPlainText(text);
    // The cataloguer goes on writing after the field just added.
    Text1->moveCursor(QTextCursor::End);
    Text1->setFocus();
}

void frmReport::cmdOK_Click()
{
    // The single place that sets m_confirmed: Cancel, Esc and the close box leave it empty, so
    // askReport returns no text for them.
    m_confirmed = reportdialogtext(Text1->toPlainText());
    accept();
}

std::optional<QString> frmReportAsker::askReport(const QString& text)
{
    frmReport dialog(text, QApplication::activeWindow());
    dialog.exec();
    return dialog.confirmed();
}

RecordRequests::PageShower programPageWindow(const shell::WindowFactory& windows, QWidget* parent)
{
    // QPointer turns null when the parent is destroyed, so a page shown later gets no parent
    // instead of a dangling one. The factory is held by plain reference and has no such guard.
    QPointer<QWidget> owner(parent);
    return [&windows, owner](const results::PageRequest& page) {
        windows.showPageWindow(owner.data(), page.url.toString(QUrl::FullyEncoded), page.caption);
    };
}

} // namespace submit
