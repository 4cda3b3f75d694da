// The window's side of a batch: the status line follows every record, a box
// with a cancel button shows the progress of a batch of several records without
// blocking the window, and its cancel stops the batch it follows.

#include "results/pages/BatchDialogs.h"
#include "tests/results/session/SessionTestSupport.h"

#include "shell/LocalStore.h"
#include "shell/ShellState.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>

using namespace results;

class BatchDialogsTest : public QObject
{
    Q_OBJECT
private slots:
    void progressBoxCancelsTheBatch();
};

void BatchDialogsTest::progressBoxCancelsTheBatch()
{
    sessiontest::Fixture f;
    shell::LocalStore store(QStringLiteral("batchdialogs-test"));
    shell::LoginState login;
    QWidget window;
    QStringList statuses;
    BatchDialogs dialogs(&window, [&](const QString& text) { statuses << text; });
    PresentBatch batch(*f.session, store, login, *f.store, f.sink, dialogs);
    dialogs.follow(batch);

    dialogs.batchProgress(1, 1, QStringLiteral("已存入1记录"));
    QCOMPARE(statuses, QStringList{QStringLiteral("已存入1记录")});
    QVERIFY(!window.findChild<QProgressDialog*>()); // one record needs no box

    dialogs.batchProgress(1, 3000, QStringLiteral("已导出1条记录"));
    auto* box = window.findChild<QProgressDialog*>();
    QVERIFY(box);
    QCOMPARE(box->windowModality(), Qt::NonModal);
    QCOMPARE(box->maximum(), 3000);
    QCOMPARE(box->value(), 1);
    auto* cancel = box->findChild<QPushButton*>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("取消"));
    cancel->click();
    QVERIFY(batch.cancelRequested());
    QCOMPARE(statuses.last(), QStringLiteral("已导出1条记录"));
}

QTEST_MAIN(BatchDialogsTest)
#include "batchdialogs_qtest.moc"
