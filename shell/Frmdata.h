#pragma once
// The statistics window: a read-only grid of the upload or download counts by
// user and server (StatisticsSummary). The opener sets statisticstr and shows
// it modally; nothing in it can be changed.

#include <QDialog>
#include <QString>

namespace platform {
class GridView;
}

namespace shell {

class Frmdata : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString statisticstr READ statisticstr WRITE setStatisticstr)
public:
    explicit Frmdata(QWidget* parent = nullptr);
    ~Frmdata() override;

    platform::GridView* griduser;

    QString statisticstr() const { return m_statisticstr; }
    void setStatisticstr(const QString& value) { m_statisticstr = value; }

    // The Load step: fetches the rows statisticstr names from the local store.
    void load();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitGrid();

    QString m_statisticstr;
};

} // namespace shell
