#pragma once
// The local user administration window: a grid over the local users (never
// over table_user itself, whose passwords are hashes), edited in place through
// UserAdministration, with the menu "编辑", its toolbar and the hint label.
// Existing rows are written cell by cell; a new row is written when the user
// leaves it. The password column only ever shows a mask.

#include "shell/UserAdministration.h"

#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QToolBar;

namespace platform {
class GridView;
}

namespace shell {

struct ProgramServices;

class Frmuser : public QDialog
{
    Q_OBJECT
public:
    // The users of the services' local store, with their login and sink.
    explicit Frmuser(const ProgramServices& services, QWidget* parent = nullptr);
    ~Frmuser() override;

    QMenuBar* menuBar;
    QMenu* mnfile;
    QAction* mnadd;
    QAction* mndelete;
    QAction* mnclose;
    QToolBar* Toolbar1;
    platform::GridView* griduser;
    QLabel* labuser;

    // The Load step: the users, headings, widths and row heights.
    void load();
    // The grid row of the new user being typed, 0 when there is none.
    int newRow() const { return m_newRow; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool cellEdited(int row, int column, QString& text);
    bool editExistingUser(int row, int column, QString& text);
    void commitNewRow();
    bool newRowSettled();
    void onAdd();
    void onDelete();
    void setLayoutOfColumns();
    LocalUser rowUser(int row) const;

    UserAdministration m_logic;
    int m_newRow = 0;
    QString m_newPassword;
};

} // namespace shell
