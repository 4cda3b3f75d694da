/*
 * Lets the local store's users be listed, added, changed and deleted in an editable grid, with
 * UserAdministration checking and storing the values. A typed value passes through
 * CheckedGridModel to cellEdited before it reaches the grid: in an existing row it is stored at
 * once, in a new row it waits until the row is left or the window closes. m_newRow holds the one
 * unsaved row, with 0 for none, since row 0 is the headings; its real password is in m_newPassword
 * because the cell shows a mask. load has to be called to fill the grid.
 */
#include "shell/Frmuser.h"

#include "platform/core/MessageSink.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/WindowsColor.h"
#include "shell/InterfaceTexts.h"
#include "shell/LocalStore.h"
#include "shell/ProgramServices.h"
#include "shell/ShellDialogs.h"
#include "shell/ShellState.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace shell {

namespace {

using Col = UserAdministration::Column;

// The grid's model with a say over every typed value before it is written,
// and an empty editor for the password mask.
class CheckedGridModel : public platform::GridModel
{
public:
    using platform::GridModel::GridModel;
    // Called with the typed text, which it may replace; false drops the edit and the cell keeps
    // its old value.
    std::function<bool(int row, int col, QString& text)> beforeWrite;
    // The default -1 matches no column, so nothing is masked until a column is set.
    int maskedColumn = -1;

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The editor starts empty; otherwise the mask itself could be edited and taken for a new
        // password. Other roles are untouched, so the grid still displays the mask.
        if (role == Qt::EditRole && gridCol(index) == maskedColumn)
            return QString();
        return platform::GridModel::data(index, role);
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !beforeWrite)
            return platform::GridModel::setData(index, value, role);
        QString text = value.toString();
        if (!beforeWrite(gridRow(index), gridCol(index), text))
            return false;
        // Writes the text as beforeWrite left it, not the original value; this is how a typed
        // password reaches the cell as a mask.
        return platform::GridModel::setData(index, text, role);
    }
};


} // namespace

Frmuser::Frmuser(const ProgramServices& services, QWidget* parent)
    : QDialog(parent),
      menuBar(new QMenuBar(this)),
      mnfile(menuBar->addMenu(uiString(8332))),
      mnadd(mnfile->addAction(uiString(8333))),
      mndelete(mnfile->addAction(uiString(8334))),
      mnclose(mnfile->addAction(uiString(8335))),
      Toolbar1(new QToolBar(this)),
      griduser(new platform::GridView(this)),
      labuser(new QLabel(this)),
      m_logic(services.store, services.login, services.messages)
{
    setObjectName(QStringLiteral("Frmuser"));
    setWindowTitle(uiString(8331));
    mnfile->setObjectName(QStringLiteral("mnfile"));
    mnadd->setObjectName(QStringLiteral("mnadd"));
    mndelete->setObjectName(QStringLiteral("mndelete"));
    mnclose->setObjectName(QStringLiteral("mnclose"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    griduser->setObjectName(QStringLiteral("griduser"));
    labuser->setObjectName(QStringLiteral("labuser"));

    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* add = Toolbar1->addAction(style()->standardIcon(QStyle::SP_FileIcon), uiString(8333));
    add->setToolTip(uiString(8336));
    QAction* remove = Toolbar1->addAction(style()->standardIcon(QStyle::SP_TrashIcon), uiString(8334));
    remove->setToolTip(uiString(8337));

    auto* model = new CheckedGridModel(this);
    model->maskedColumn = Col::ColPassword;
    model->beforeWrite = [this](int row, int col, QString& text) { return cellEdited(row, col, text); };
    griduser->setModel(model);
    griduser->grid()->setEditable(true);
    griduser->setSelectionBehavior(QAbstractItemView::SelectItems);
    griduser->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(Toolbar1);
    layout->addWidget(griduser, 1);
    layout->addWidget(labuser);
    resize(platform::twipsToPixels(7800), platform::twipsToPixels(4800));

    connect(mnadd, &QAction::triggered, this, &Frmuser::onAdd);
    connect(add, &QAction::triggered, this, &Frmuser::onAdd);
    connect(mndelete, &QAction::triggered, this, &Frmuser::onDelete);
    connect(remove, &QAction::triggered, this, &Frmuser::onDelete);
    connect(mnclose, &QAction::triggered, this, &QDialog::close);
    // The context menu is the file menu itself, so it offers the same actions. The position
    // arrives in viewport coordinates, which is why the viewport maps it.
    connect(griduser, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { mnfile->popup(griduser->viewport()->mapToGlobal(at)); });
    connect(griduser, &platform::GridView::enterCell, this,
            [this](int, int col) { labuser->setText(UserAdministration::hint(col, labuser->text())); });
    connect(griduser, &platform::GridView::beforeRowColChange, this,
            [this](int oldRow, int, int newRow, int, bool&) {
                // Moving between cells of the new row stores nothing; only going to another row
                // does, when its values are taken to be complete.
                if (m_newRow != 0 && oldRow == m_newRow && newRow != oldRow)
                    commitNewRow();
            });
}

Frmuser::~Frmuser()
{
    // Override cursors are stacked for the whole application, so they are taken off until none is
    // left.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// A new user typed but not yet left is written when the window goes, as the
// grid writes a row; a refusal keeps the window open to mend or delete it.
bool Frmuser::newRowSettled()
{
    if (m_newRow != 0 && !rowUser(m_newRow).username.isEmpty())
        commitNewRow();
    // commitNewRow sets m_newRow back to 0 on success, so a named row still pending here was
    // refused. A new row without a name does not hold the window open and is lost.
    return m_newRow == 0 || rowUser(m_newRow).username.isEmpty();
}

void Frmuser::closeEvent(QCloseEvent* event)
{
    // Escape reaches reject without a close event, so both ways out ask newRowSettled. Asking
    // twice does no harm, because a stored row is no longer pending.
    if (!newRowSettled()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void Frmuser::reject()
{
    if (newRowSettled())
        QDialog::reject();
}

void Frmuser::setLayoutOfColumns()
{
    platform::GridModel* grid = griduser->grid();
    const QList<int> widths = UserAdministration::widths();
    for (int col = 0; col < widths.size(); ++col)
        grid->setColWidth(col, widths[col]);
    grid->setDefaultRowHeight(UserAdministration::kRowHeight);
}

void Frmuser::load()
{
    platform::GridModel* grid = griduser->grid();
    grid->setCols(UserAdministration::ColumnCount);
    grid->setRows(1);
    grid->setFixedRows(1);
    grid->setFixedCols(0);
    grid->clearCells();
    grid->setRowTexts(0, UserAdministration::headings());
    // The rows are built anew, so an old row number or password must not be carried over to them.
    m_newRow = 0;
    m_newPassword.clear();
    for (const LocalUser& u : m_logic.users()) {
        const int row = grid->addRow({QString::number(u.userid), u.username, UserAdministration::kPasswordMask,
                                      QString::number(u.userright), u.remark});
        // The user id is kept as row data as well as in the first cell; rowUser reads it from
        // there, so it does not depend on the displayed text.
        grid->setRowData(row, u.userid);
    }
    setLayoutOfColumns();
}

LocalUser Frmuser::rowUser(int row) const
{
    const platform::GridModel* grid = griduser->grid();
    LocalUser u;
    u.userid = grid->rowData(row).toInt();
    u.username = grid->text(row, Col::ColUserName);
    // A right that cannot be read becomes -1; commitNewRow replaces it with 0 when the cell is
    // blank.
    u.userright = UserAdministration::parseRight(grid->text(row, Col::ColRight)).value_or(-1);
    u.remark = grid->text(row, Col::ColRemark);
    return u;
}

bool Frmuser::cellEdited(int row, int column, QString& text)
{
    // On a refusal the editor is opened again from the event loop, once the current edit has
    // finished with this write.
    if (!m_logic.checkCell(column, text)) {
        // Keep the user in the cell to mend the value.
        QTimer::singleShot(0, this, [this, row, column] {
            griduser->setCurrentCell(row, column);
            griduser->edit(griduser->grid()->cellIndex(row, column));
        });
        return false;
    }
    // The right is stored in the plain form of its number. The dereference needs checkCell to have
    // refused any text that parseRight cannot read.
    if (column == Col::ColRight)
        text = QString::number(*UserAdministration::parseRight(text));
    if (row != m_newRow)
        return editExistingUser(row, column, text);
    if (column == Col::ColPassword) {
        // The typed password is kept aside until the row is stored, and the cell gets the mask, or
        // stays blank if nothing was typed.
        m_newPassword = text;
        text = text.isEmpty() ? QString() : UserAdministration::kPasswordMask;
    }
    return true;
}

bool Frmuser::editExistingUser(int row, int column, QString& text)
{
    // The grid still holds the old values at this point, so the user is read from it and just the
    // edited column is replaced with the new text.
    LocalUser user = rowUser(row);
    QString password;
    switch (column) {
    case Col::ColUserName: user.username = text; break;
    case Col::ColRight: user.userright = text.toInt(); break;
    case Col::ColRemark: user.remark = text; break;
    case Col::ColPassword:
        if (text.isEmpty())
            return false; // nothing typed: the stored password stays
        password = text;
        text = UserAdministration::kPasswordMask;
        break;
    default: return false;
    }
    // The result goes back to the model: if the change is refused, the cell keeps its old value
    // and so still agrees with the store.
    return m_logic.changeUser(user, password);
}

void Frmuser::commitNewRow()
{
    LocalUser user = rowUser(m_newRow);
    // A blank right counts as 0, and that 0 is written into the cell below once the user is
    // stored.
    if (griduser->grid()->text(m_newRow, Col::ColRight).isEmpty())
        user.userright = 0;
    const int id = m_logic.addUser(user, m_newPassword);
    // No id means the user was not stored. m_newRow and m_newPassword stay as they are, so the row
    // can be mended and is tried again when it is next left.
    if (id == 0)
        return;
    platform::GridModel* grid = griduser->grid();
    grid->setRowData(m_newRow, id);
    grid->setText(m_newRow, Col::ColUserId, QString::number(id));
    grid->setText(m_newRow, Col::ColRight, QString::number(user.userright));
    // From here on the row is an ordinary one, and its edits go through editExistingUser.
    m_newRow = 0;
    m_newPassword.clear();
}

void Frmuser::onAdd()
{
    platform::GridModel* grid = griduser->grid();
    // There is at most one unsaved row: adding again while one is pending leads back to it.
    if (m_newRow == 0)
        m_newRow = grid->addRow();
    griduser->setCurrentCell(m_newRow, Col::ColUserName);
    griduser->edit(grid->cellIndex(m_newRow, Col::ColUserName));
}

void Frmuser::onDelete()
{
    const int row = griduser->row();
    // Row 0 is the headings, and a lower number means no current row.
    if (row < 1)
        return;
    // An unsaved row is not in the store yet, so it just leaves the grid, together with its
    // password.
    if (row == m_newRow) {
        griduser->grid()->removeGridRows(row);
        m_newRow = 0;
        m_newPassword.clear();
        return;
    }
    const UserAdministration::Deletion outcome = m_logic.deleteUser(rowUser(row).userid);
    if (outcome == UserAdministration::Deletion::Deleted)
        load();
    // After a deletion or a cancelled one the columns return to their standard widths; other
    // outcomes leave the grid alone.
    if (outcome == UserAdministration::Deletion::Deleted || outcome == UserAdministration::Deletion::Cancelled)
        setLayoutOfColumns();
}

} // namespace shell
