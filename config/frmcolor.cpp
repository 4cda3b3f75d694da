/*
 * Lists the editor colours in a table and lets the user change them one at a time.
 * EditorColourRows supplies captions and colours by row number and takes the new value; the table
 * only displays them. changeColour() takes the current row, obtains a colour through the
 * replaceable chooseColour, stores it and has showRow() repaint the cell. There is no final
 * confirmation step, so leaving the dialog undoes nothing.
 */
#include "config/frmcolor.h"

#include "config/EditorColourRows.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/WindowsColor.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace config {

namespace {

// The colour dialog's own memory of the last choice, for the run.
QColor& lastChosen()
{
    // Created on first use and kept between openings of the window; white until a colour has been
    // confirmed.
    static QColor colour = Qt::white;
    return colour;
}

} // namespace

frmcolor::frmcolor(platform::SettingsStore& settings, shell::EditorColours& colours,
                   platform::MessageSink& messages, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_colours(colours), m_messages(messages)
{
    setObjectName(QStringLiteral("frmcolor"));
    setWindowTitle(QStringLiteral("颜色设置窗体"));
    // QColorDialog returns an invalid colour when cancelled. That becomes an empty result, and the
    // remembered colour is replaced only by a confirmed one.
    chooseColour = [this]() -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(lastChosen(), this);
        if (!chosen.isValid())
            return std::nullopt;
        lastChosen() = chosen;
        return chosen;
    };
    // The table's own headers are hidden and row 0 holds the headings instead, hence the extra
    // row. Colour rows therefore start at 1, and the table row serves directly as the
    // EditorColourRows number.
    fg3 = new QTableWidget(EditorColourRows::kRows + 1, 2);
    fg3->setObjectName(QStringLiteral("fg3"));
    fg3->horizontalHeader()->hide();
    fg3->verticalHeader()->hide();
    fg3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fg3->setSelectionMode(QAbstractItemView::SingleSelection);
    fg3->setItem(0, 0, new QTableWidgetItem(QStringLiteral("特性")));
    fg3->setItem(0, 1, new QTableWidgetItem(QStringLiteral("颜色")));
    for (int row = 1; row <= EditorColourRows::kRows; ++row) {
        fg3->setItem(row, 0, new QTableWidgetItem(EditorColourRows::caption(row)));
        // The item must be in place before showRow(), which dereferences it to set the background.
        fg3->setItem(row, 1, new QTableWidgetItem);
        showRow(row);
    }
    fg3->setColumnWidth(0, platform::twipsToPixels(2400));
    fg3->setColumnWidth(1, platform::twipsToPixels(600));
    // No row is current, so that the button never changes a row nobody chose.
    fg3->setCurrentCell(-1, -1);
    OKButton = new QPushButton(QStringLiteral("修改颜色"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    cancelbutton = new QPushButton(QStringLiteral("退出"));
    cancelbutton->setObjectName(QStringLiteral("cancelbutton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(cancelbutton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fg3, 1);
    layout->addLayout(buttons);
    resize(platform::twipsToPixels(4200), platform::twipsToPixels(4000));
    connect(OKButton, &QPushButton::clicked, this, &frmcolor::changeColour);
    connect(cancelbutton, &QPushButton::clicked, this, &QDialog::reject);
}

void frmcolor::showDialog(platform::SettingsStore& settings, platform::MessageSink& messages, QWidget* parent)
{
    frmcolor dialog(settings, shell::shellState().colours, messages, parent);
    dialog.exec();
}

void frmcolor::showRow(int row)
{
    const EditorColourRows rows(m_settings, m_colours);
    fg3->item(row, 1)->setBackground(platform::colorFromWin(rows.colour(row)));
}

void frmcolor::changeColour()
{
    const int row = fg3->currentRow();
    // currentRow() is -1 while nothing is chosen and 0 on the headings; neither has a colour to
    // change.
    if (row < 1 || row > EditorColourRows::kRows) {
        shell::tell(m_messages, QStringLiteral("请选择欲设置项"));
        return;
    }
    const std::optional<QColor> chosen = chooseColour();
    if (!chosen)
        return;
    fg3->setCurrentCell(row, 1);
    // Store first, then repaint: showRow() reads the colour back through EditorColourRows rather
    // than taking the chosen one.
    EditorColourRows(m_settings, m_colours).setColour(row, platform::winFromColor(*chosen));
    showRow(row);
}

} // namespace config
