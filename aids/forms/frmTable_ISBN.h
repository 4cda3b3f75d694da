#pragma once
// The ISBN table window: the prefixes users added, with the province and code
// of each one's place, edited in place and written at once; a prefix can be
// deleted from its ISBN cell's menu (and then its place, when nothing uses it
// any more), and a double-click on a caption sorts by that column, as numbers
// when both values are. A pending edit is committed before a sort, a delete or
// the close, always into the row it was opened on. Modeless; one instance.

#include "aids/IsbnTable.h"

#include <QWidget>

#include <memory>

class QStatusBar;
class QTableWidget;
class QTableWidgetItem;

namespace aids {

class frmTable_ISBN : public QWidget
{
    Q_OBJECT
public:
    frmTable_ISBN(const ReferenceFiles& files, platform::MessageSink& sink, QWidget* parent = nullptr);

    // Shows the one window, creating it when there is none.
    static frmTable_ISBN* showWindow(QWidget* parent, const ReferenceFiles& files, platform::MessageSink& sink);

    QTableWidget* grid() const { return m_grid; }
    QStatusBar* statusBar() const { return m_status; }
    void loadisbntable();
    void DoColumnSort(int column);
    // Deletes the prefix of a data row (the menu's action), then reloads.
    void deleteisbnrow(int row);
    // The caption of the menu for a row's ISBN cell.
    QString deleteCaption(int row) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void commitPending();
    void cellChanged(QTableWidgetItem* item);
    QStringList rowValues(int row) const;
    void showMenu(const QPoint& at);

    ReferenceFiles m_files;
    platform::MessageSink& m_sink;
    std::unique_ptr<IsbnTable> m_table;
    QTableWidget* m_grid;
    QStatusBar* m_status;
    bool m_loading = false;
    int m_sortColumn = 0;
    int m_sortOrder = 0;
};

} // namespace aids
