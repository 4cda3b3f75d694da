#pragma once
// The statistics window: a read-only grid of the upload or download counts by
// user and server (StatisticsSummary). The opener sets statisticstr and shows
// it modally; nothing in it can be changed. Rows counted while nobody was
// logged in to the local store show kNobody as their user. A failure to read
// them is shown through the services' sink.

#include <QDialog>
#include <QString>

class QPushButton;

namespace platform {
class GridView;
class MessageSink;
} // namespace platform

namespace shell {

class LocalStore;
struct ProgramServices;

class Frmdata : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString statisticstr READ statisticstr WRITE setStatisticstr)
public:
    static const QString kNobody; // "（未登录）"

    explicit Frmdata(const ProgramServices& services, QWidget* parent = nullptr);
    ~Frmdata() override;

    platform::GridView* griduser;
    QPushButton* cmdclose; // below the grid, in the margin the resize rule leaves

    QString statisticstr() const { return m_statisticstr; }
    void setStatisticstr(const QString& value) { m_statisticstr = value; }

    // The Load step: fetches the rows statisticstr names from the local store.
    void load();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitGrid();

    platform::MessageSink& m_messages;
    LocalStore& m_store;
    QString m_statisticstr;
};

} // namespace shell
