/*
 * Shows a grid of characters and inserts the chosen one at the caret of an editable text, which is
 * handed back when the dialog closes. With ranges "register" the grid is filled once from the
 * settings; otherwise the kind and sub-kind lists refill it through pickKind() and fillGrid(). The
 * insert button and a double click both lead to insertSelected(), while clicks and key moves show
 * an enlarged preview. done() collects the result, depending on m_formType.
 */
#include "aids/forms/CharacterPicker.h"

#include "aids/CharacterPickerGrid.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace aids {

namespace {

QFont gridFont(int pointSize)
{
    QFont font;
    font.setFamilies(Dlg_SpecialChar::gridFontFamilies());
    font.setPointSize(pointSize);
    return font;
}

// The flags leave out editing, so a cell can be selected but not typed over. The table takes
// ownership of the item once it is set.
QTableWidgetItem* charItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

// Keeps the installed candidates in their order of preference, as QFont tries the families in turn
// for a character the first one lacks. If none is installed, the default font's family is
// returned, so the list is not empty.
QStringList Dlg_SpecialChar::gridFontFamilies()
{
    static const QStringList candidates = {
        QStringLiteral("AR PL UMing CN"),    QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("WenQuanYi Micro Hei"),
        QStringLiteral("DejaVu Sans"),       QStringLiteral("Noto Sans"),
        QStringLiteral("FreeSerif"),
    };
    const QStringList installed = QFontDatabase::families();
    QStringList out;
    for (const QString& family : candidates) {
        if (installed.contains(family, Qt::CaseInsensitive))
            out << family;
    }
    return out.isEmpty() ? QStringList{QFont().family()} : out;
}

// The preview is a child of the grid's viewport, so m_grid has to be a member declared before
// m_preview. It also means that the preview is placed in the same coordinates as the cells.
Dlg_SpecialChar::Dlg_SpecialChar(const QString& ranges, const QString& text, int caret,
                                 const platform::SettingsStore& settings, QWidget* parent)
    : QDialog(parent),
      m_register(ranges == QLatin1String("register")),
      m_kind(new QComboBox(this)),
      m_subKind(new QComboBox(this)),
      m_grid(new QTableWidget(this)),
      m_preview(new QLabel(m_grid->viewport())),
      m_source(new QLineEdit(text, this)),
      m_ok(new QPushButton(QStringLiteral("返回(&R)"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消(&C)"), this)),
      m_insert(new QPushButton(QStringLiteral("插入(&I)"), this))
{
    setObjectName(QStringLiteral("Dlg_SpecialChar"));
    setWindowTitle(QStringLiteral("特殊字符集输入"));
    // Limits the caret to the text: for a text of 3 characters, 9 becomes 3 and -1 becomes 0.
    m_source->setCursorPosition(qBound(0, caret, int(text.size())));
    m_grid->setFont(gridFont(12));
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setFont(gridFont(28));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::Box);
    m_preview->setAutoFillBackground(true);
    // The preview covers the clicked cell. Without this, it would take the second click of a
    // double click and the grid would not insert the character.
    m_preview->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_preview->hide();

    auto* lists = new QHBoxLayout;
    auto* kindLabel = new QLabel(QStringLiteral("类别"), this);
    auto* subLabel = new QLabel(QStringLiteral("子类"), this);
    lists->addWidget(kindLabel);
    lists->addWidget(m_kind, 1);
    lists->addWidget(subLabel);
    lists->addWidget(m_subKind, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_insert);
    buttons->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_grid, 1);
    middle->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(middle, 1);
    layout->addWidget(new QLabel(QStringLiteral("记录信息"), this));
    layout->addWidget(m_source);

    connect(m_ok, &QPushButton::clicked, this, [this] { done(Accepted); });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // Has to be set before done(), which looks at m_formType to decide whether the text is
        // handed back.
        m_formType = QStringLiteral("Cancel");
        done(Rejected);
    });
    connect(m_insert, &QPushButton::clicked, this, &Dlg_SpecialChar::insertSelected);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] {
        insertSelected();
        m_preview->hide();
    });
    connect(m_grid, &QTableWidget::cellClicked, this, &Dlg_SpecialChar::showPreview);

    // Register mode returns early: the kind lists are hidden, and the connections below that
    // refill the grid are not made.
    if (m_register) {
        for (QWidget* w : {static_cast<QWidget*>(kindLabel), static_cast<QWidget*>(subLabel),
                           static_cast<QWidget*>(m_kind), static_cast<QWidget*>(m_subKind)}) {
            w->hide();
            w->setEnabled(false);
        }
        fillRegisterGrid(settings);
        resize(520, 280);
        return;
    }
    m_kind->setEditable(true);
    m_kind->addItems(SpecialCharGrid::kinds());
    m_grid->setColumnCount(SpecialCharGrid::kColumns);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setDefaultSectionSize(32);
    // `activated` is sent for a choice by the user, not for a change by code. So pickKind() can
    // reset the sub-kind list without filling the grid twice, and the first fill needs the direct
    // call below.
    connect(m_kind, &QComboBox::activated, this, &Dlg_SpecialChar::pickKind);
    connect(m_subKind, &QComboBox::activated, this, [this] { fillGrid(); });
    // Covers moves with the keyboard. The focus test keeps the preview from popping up when the
    // current cell changes while the user is elsewhere.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] {
        if (m_grid->hasFocus())
            showPreview();
    });
    pickKind(0);
    resize(600, 330);
}

// The entry for everything is put in front, so position 0 means the whole kind and the sub-kinds
// start at 1. fillGrid() passes this position on unchanged.
void Dlg_SpecialChar::pickKind(int kind)
{
    m_subKind->clear();
    m_subKind->addItem(QStringLiteral("全部"));
    m_subKind->addItems(SpecialCharGrid::subKinds(kind));
    m_subKind->setCurrentIndex(0);
    fillGrid();
}

void Dlg_SpecialChar::fillGrid()
{
    // A kind typed rather than picked counts as the first kind.
    const int kind = m_kind->findText(m_kind->currentText());
    const QStringList chars = SpecialCharGrid::characters(
        SpecialCharGrid::rangeList(kind, m_subKind->currentIndex()));
    // Clearing comes first because changing the row count keeps the items of the remaining rows,
    // and a partly filled last row would still show old characters at its end.
    m_grid->clearContents();
    m_grid->setRowCount(SpecialCharGrid::rowCount(int(chars.size())));
    // Fills row by row: with 16 columns, character 35 would go to row 2, column 3, both counted
    // from 0.
    for (int n = 0; n < chars.size(); ++n)
        m_grid->setItem(n / SpecialCharGrid::kColumns, n % SpecialCharGrid::kColumns, charItem(chars.at(n)));
    m_preview->hide();
}

// Column 0 holds the label of the row, so the characters are shifted by one: cell 0 of a row goes
// to column 1, under the heading "1". The grid keeps one empty row if the settings give none.
void Dlg_SpecialChar::fillRegisterGrid(const platform::SettingsStore& settings)
{
    QStringList headers = {QStringLiteral("字符集类型")};
    for (int c = 1; c <= SpecialCharGrid::kRegisterColumns; ++c)
        headers << QString::number(c);
    m_grid->setColumnCount(int(headers.size()));
    m_grid->setHorizontalHeaderLabels(headers);
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(0, 90);
    for (int c = 1; c < headers.size(); ++c)
        m_grid->setColumnWidth(c, 32);
    const QList<SpecialCharGrid::RegisterRow> rows = SpecialCharGrid::registerRows(settings);
    m_grid->setRowCount(qMax(1, int(rows.size())));
    for (int r = 0; r < rows.size(); ++r) {
        QTableWidgetItem* label = charItem(rows.at(r).label);
        // Without the selectable flag the label cannot be selected, but it can still become the
        // current cell, so insertSelected() checks for column 0 itself.
        label->setFlags(Qt::ItemIsEnabled);
        label->setBackground(palette().button());
        m_grid->setItem(r, 0, label);
        for (int c = 0; c < rows.at(r).cells.size(); ++c)
            m_grid->setItem(r, c + 1, charItem(rows.at(r).cells.at(c)));
    }
}

// With no current cell, row and column are -1 and item() gives null, so nothing is inserted. The
// same goes for cells without a character and for register labels. The focus returns to the text
// in all cases, so the user can go on typing.
void Dlg_SpecialChar::insertSelected()
{
    const int row = m_grid->currentRow();
    const int col = m_grid->currentColumn();
    const QTableWidgetItem* item = m_grid->item(row, col);
    if (item && !(m_register && col == 0) && !item->text().isEmpty()) {
        // Read before setText(), which moves the cursor to the end. insertAt() gets the caret by
        // pointer to update it, and it is then set again so that the next character follows on.
        int caret = m_source->cursorPosition();
        m_source->setText(SpecialCharGrid::insertAt(m_source->text(), &caret, item->text()));
        m_source->setCursorPosition(caret);
    }
    m_source->setFocus();
}

void Dlg_SpecialChar::showPreview()
{
    if (m_register)
        return;
    const QTableWidgetItem* item = m_grid->currentItem();
    // The cells after the last character have no item.
    if (!item) {
        m_preview->hide();
        return;
    }
    const QRect cell = m_grid->visualItemRect(item);
    m_preview->setText(item->text());
    m_preview->resize(64, 64);
    // Shifts the preview 7 pixels up and left so that it lies over the cell, but not past the
    // grid's edge: a cell at 96 puts it at 89, a cell at 0 leaves it at 0.
    m_preview->move(qMax(0, cell.left() - 7), qMax(0, cell.top() - 7));
    m_preview->raise();
    m_preview->show();
}

// Whether the text is handed back depends on m_formType, not on the result code. The result is
// stored first because QDialog::done() sends the closing signals and ends exec(), after which the
// caller may read it.
void Dlg_SpecialChar::done(int result)
{
    if (m_formType == QLatin1String("OK"))
        m_result = {true, m_source->text(), m_source->cursorPosition()};
    QDialog::done(result);
}

} // namespace aids
