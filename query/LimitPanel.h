#pragma once
// The limit panel of the query window: one row per offered query point, each
// a label and an editable list of its choices showing the value saved last
// time. OK saves the choices (a text holding a double quote is refused and the
// panel stays open); both buttons then close the panel.

#include "query/LimitConditions.h"

#include <QFrame>
#include <QList>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace query {

class LimitPanel : public QFrame
{
    Q_OBJECT
public:
    // The store the rows are read from and the choices saved in, and the sink
    // of its refusals; both outlive the panel.
    LimitPanel(platform::SettingsStore& settings, platform::MessageSink& sink, QWidget* parent = nullptr);

    // Builds the rows from the settings and shows the panel; false (with
    // "没有限制性检索字段") when no point is offered.
    bool open();
    // The panel's OK; false when the choices were refused.
    bool confirm();
    void cancel();

    QList<QLabel*> lbllimit;
    QList<QComboBox*> cbolimit;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

signals:
    void closed();

private:
    void clearRows();
    platform::SettingsStore& m_settings;
    platform::MessageSink& m_sink;
    QGridLayout* m_rows;
    QList<LimitRow> m_limitRows;
};

} // namespace query
