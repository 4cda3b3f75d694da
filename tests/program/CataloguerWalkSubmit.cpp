// The submit walk: a union record of a search, its title typed over,
// submitted through 文件→提交 to the test's Zebra as the local server (which
// holds it and so takes the modification), the questions and the upload
// options answered as a cataloguer answers them, found again on the Zebra by
// its new title, then submitted with a control number the Zebra does not
// hold, which the Zebra refuses.

#include "CataloguerWalk.h"
#include "WalkViews.h"

#include "config/HostSettings.h"
#include "editor/EditorState.h"
#include "editor/Formbm.h"
#include "shell/MDIMainForm.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "query/TermLineEdit.h"
#include "query/frmQuery.h"
#include "results/listing/ResultGrid.h"
#include "results/window/frmqueryresult.h"
#include "shell/LocalStore.h"
#include "shell/ShellState.h"
#include "submit/forms/frmuploadstatus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

namespace programwalk {

using editor::Formbm;
using results::frmqueryresult;

namespace {

// The Zebra takes Extended Services updates of this package only.
const QString kZebraUpdatePackage = QStringLiteral("1.2.840.10003.9.5.1.1");
const QString kOwnNumber = QStringLiteral("walk");
const QString kSubmitted = QStringLiteral("提交完成");
const QString kUploadFailed = QStringLiteral("上载失败");
// What Zebra says of a modification of a record it does not hold.
const QString kZebraRefusal = QStringLiteral("update_record failed");

QString statusPanel(Formbm* editor, int panel)
{
    const auto* label = editor->findChild<QLabel*>(QStringLiteral("StatusBar1Panel%1").arg(panel));
    return label ? label->text() : QString();
}

} // namespace

void CataloguerWalk::writeSetting(const QString& section, const QString& name, const QString& value)
{
    m_user.check(platform::settings().writeSetting(platform::kClientKey, section, name, value),
                 QStringLiteral("the setting %1\\%2 was not written").arg(section, name));
}

void CataloguerWalk::searchFor(frmqueryresult* window, const QString& label, const QString& term)
{
    m_user.expectDialog(
        UserActions::ofClass("query::frmQuery"),
        [&](QWidget* w) {
            auto* q = static_cast<query::frmQuery*>(w);
            // The boxes keep the last search's terms: each is emptied as a user does.
            for (QLineEdit* box : q->cbosample1) {
                if (!box->isEnabled() || box->text().isEmpty())
                    continue;
                box->setFocus();
                m_user.pressKey(box, Qt::Key_A, Qt::ControlModifier);
                m_user.pressKey(box, Qt::Key_Delete);
                m_user.check(box->text().isEmpty(), QStringLiteral("a term box keeps %1").arg(box->text()));
            }
            int row = -1;
            for (int i = 0; i < int(q->lblsample1.size()); ++i) {
                if (q->lblsample1[i]->text().trimmed() == label)
                    row = i;
            }
            if (!m_user.check(row >= 0, QStringLiteral("the query window has no row %1").arg(label))) {
                q->reject();
                return;
            }
            QLineEdit* box = q->cbosample1[row];
            box->setFocus();
            m_user.typeText(box, term);
            m_user.pressKey(box, Qt::Key_Return);
        },
        QStringLiteral("查询窗体"));
    menu(window, {QStringLiteral("查询"), QStringLiteral("新建查询")});
    m_user.expectedDialogsCame(QStringLiteral("新建查询 %1").arg(label));
}

void CataloguerWalk::configureUploadToZebra()
{
    m_user.step(QStringLiteral("the administrator's upload settings"));
    // The test's Zebra is the local server of every language group; the
    // union catalogue's databases are where the duplicate check is looked for.
    writeSetting(config::HostSettings::section(m_hostName), QStringLiteral("updatepackage"), kZebraUpdatePackage);
    writeSetting(QStringLiteral("localehost"), QStringLiteral("hostname"), m_hostName);
    for (const char* group : {"cndatabase", "usdatabase", "rudatabase", "jpdatabase"}) {
        writeSetting(QStringLiteral("localehost\\") + QLatin1String(group), QStringLiteral("databasename"),
                     m_setup.database);
        writeSetting(QStringLiteral("defaulthost1\\") + QLatin1String(group), QStringLiteral("databasename"),
                     m_setup.database);
    }
    const QString targets = QStringLiteral("myapp\\uploadtarget");
    writeSetting(targets, QStringLiteral("defaulthost1"), QStringLiteral("False"));
    writeSetting(targets, QStringLiteral("localehost"), QStringLiteral("True"));
    writeSetting(targets, QStringLiteral("localedb"), QStringLiteral("True"));
    writeSetting(targets, QStringLiteral("defaultlan"), QStringLiteral("utf-8"));
}

QString CataloguerWalk::giveNewControlNumber(Formbm* editor)
{
    // The Zebra knows its records by 001: typed over, it names a record the Zebra does not hold.
    const int row = rowOf(*editor, QStringLiteral("001"));
    m_user.require(row > 0, QStringLiteral("no 001 row in the grid"));
    const QString before = recordText(editor, QStringLiteral("001"));
    clickGrid(editor->gridView(), editor->grid(), row, editor::ColContent);
    m_user.bringToFront(&editor->gridView());
    m_user.typeKeys(&editor->gridView(), kOwnNumber);
    QWidget* typing = QApplication::focusWidget();
    QTest::keyClick(typing ? typing : &editor->gridView(), Qt::Key_Return);
    const QString number = recordText(editor, QStringLiteral("001")).trimmed();
    m_user.require(number.contains(kOwnNumber) && number != before,
                   QStringLiteral("001 reads %1 (%2 before)").arg(number, before));
    return number;
}

QStringList CataloguerWalk::submitThroughMenu(Formbm* editor, const QString& answer)
{
    // A union record's submit asks first; the local store, a target too, then
    // takes the options of the upload: a modification, finished, in UTF-8.
    // The checks run for the store and again for the upload.
    m_user.expectMessage(QStringLiteral("是否要新增馆藏？"), QMessageBox::Yes);
    expectUploadOptions(kModifiedRecord);
    expectRecordChecks();
    expectRecordChecks();
    const qsizetype seen = m_user.messagesSeen().size();
    m_user.require(menu(editor, {QStringLiteral("文件"), QStringLiteral("提交")}),
                   QStringLiteral("文件→提交 cannot be chosen"));
    // The upload runs after the command has returned; its answer is a message.
    const bool answered = m_user.waitFor([&] {
        const QStringList said = m_user.messagesSeen().mid(seen);
        return std::any_of(said.begin(), said.end(), [&](const QString& text) { return text.contains(answer); });
    });
    const QStringList said = m_user.messagesSeen().mid(seen);
    m_user.check(answered, QStringLiteral("no “%1” came; messages: %2; status %3 | %4")
                               .arg(answer, said.join(QStringLiteral(" / ")), statusPanel(editor, 1),
                                    statusPanel(editor, 2)));
    m_user.expectedDialogsCame(QStringLiteral("提交"));
    m_user.check(m_user.waitFor([editor] { return statusPanel(editor, 1) != QStringLiteral("正在上载"); }),
                 QStringLiteral("the status still says 正在上载"));
    return said;
}

void CataloguerWalk::submitToZebra(Formbm* editor)
{
    m_user.step(QStringLiteral("文件→提交 to the Zebra"));
    // The modification has no row in the local store yet: it is added there.
    m_user.expectMessage(QStringLiteral("没找到原记录，是否添加新记录？"), QMessageBox::Yes);
    m_user.expectMessage(QStringLiteral("保存到客户端临时库成功"), QMessageBox::Ok);
    m_user.expectMessage(kSubmitted, QMessageBox::Ok);
    submitThroughMenu(editor, kSubmitted);
    m_user.check(editor->state().origin.localrecordid != 0,
                 QStringLiteral("the window keeps no row of the local store"));
    m_user.screenshot(QStringLiteral("submitted"));
    m_user.keepScreenshot(m_docsPictures, QStringLiteral("program-editor-submitted.png"), m_main);
}

void CataloguerWalk::findSubmittedRecord(frmqueryresult* window)
{
    m_user.step(QStringLiteral("find the submitted record on the Zebra"));
    searchFor(window, QStringLiteral("题名"), kTypedTitle);
    m_user.require(m_user.waitFor([window] { return window->resultGrid().rowCount() > 0; }),
                   QStringLiteral("the typed title found nothing: %1").arg(window->Textbox2->text()));
    bool listed = false;
    for (int row = 1; row < window->grid().rows(); ++row)
        listed = listed || window->grid().text(row, 1).contains(kTypedTitle);
    m_user.check(listed, QStringLiteral("no row shows %1").arg(kTypedTitle));
}

void CataloguerWalk::submitUnknownNumberIsRefused(Formbm* editor)
{
    m_user.step(QStringLiteral("a record the Zebra does not hold, submitted"));
    giveNewControlNumber(editor);
    // The window's own row of the local store takes the change; the Zebra's
    // refusal comes after the program's words, with its Bib-1 diagnostic.
    m_user.expectMessage(QStringLiteral("保存到客户端临时库成功"), QMessageBox::Ok);
    m_user.expectMessage(kUploadFailed + QStringLiteral("\r"), QMessageBox::Ok);
    const QStringList said = submitThroughMenu(editor, kUploadFailed);
    m_user.check(!said.contains(kSubmitted),
                 QStringLiteral("the Zebra took an update of a record it does not hold"));
    m_user.check(said.join(u'|').contains(kZebraRefusal)
                     && said.join(u'|').contains(QStringLiteral("错误代码224")),
                 QStringLiteral("the refusal names no diagnostic: %1").arg(said.join(QStringLiteral(" / "))));
}

} // namespace programwalk
