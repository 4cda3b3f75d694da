#pragma once
// The query history dialog "结果集窗体": the result sets of the active search
// window with the query that made each, from which the user marks sets for
// deletion. It deletes nothing itself: after "确定" the caller deletes every
// name in deleteset; the close box cancels (deleteset empty).

#include <QDialog>
#include <QStringList>

class QPushButton;
class QTableWidget;

namespace query {

class frmhistory : public QDialog
{
    Q_OBJECT
public:
    // resultSets and queryTexts: the window's resultset and col_history, in
    // the same order (a missing text shows empty).
    frmhistory(const QStringList& resultSets, const QStringList& queryTexts, QWidget* parent = nullptr);
    // The same for the active search window of the program.
    explicit frmhistory(QWidget* parent = nullptr);

    QStringList deleteset;

    QTableWidget* mshgrid1;
    QPushButton* cmdDelete;
    QPushButton* cmdOK;
    QPushButton* cmdHelp;

    // The delete button on the current row.
    void deleteCurrent();
    // The close box (and Escape): nothing is to be deleted.
    void reject() override;

private:
    void addRow(int number, const QString& name, const QString& text);
};

} // namespace query
