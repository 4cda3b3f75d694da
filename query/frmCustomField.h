#pragma once
// The query-point attribute dialog "设置域属性": the term of one condition of
// the complex query and, on request, its Bib-1 attributes. The query point is
// the query window's str_addition. On OK it leaves the display text
// (tmpNodeText, empty after a cancel) and the condition it made (tmpNodeTag is
// its token). Reads the attribute sections of the settings when it opens.

#include "platform/core/SettingKeys.h"
#include "query/QueryCondition.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace query {

class TermLineEdit;

class frmCustomField : public QDialog
{
    Q_OBJECT
public:
    // point: the label of the query point the condition is for; the store its
    // lists and the condition are read from and the sink of its messages
    // outlive the dialog.
    frmCustomField(const QString& point, platform::SettingsStore& settings, platform::MessageSink& sink,
                   QWidget* parent = nullptr);

    QString tmpNodeText;
    QString tmpNodeTag;
    QueryCondition condition;

    QLabel* lblQueryValue;
    TermLineEdit* cboValue;
    QComboBox* cboRelation;
    QComboBox* cboTrunction;
    QComboBox* cboStructure;
    QComboBox* cboPosition;
    QComboBox* cboCompleteness;
    QLabel* lblRelation;
    QLabel* lblTrunction;
    QLabel* lblStructure;
    QLabel* lblposition;
    QLabel* lblCompleteness;
    QPushButton* cmdFieldOK;
    QPushButton* cmdFieldCancel;
    QPushButton* cmdFieldHelp;
    QPushButton* cmdmore;

    // Shows the five attribute rows (the "检索属性" button).
    void showAttributes();
    // The OK button: false (dialog still open) without a usable term.
    bool confirm();

private:
    void fillList(QComboBox* box, platform::SettingList attributes, bool reportEmpty);
    static QString storedLabel(const QComboBox* box);
    QString m_point;
    platform::SettingsStore& m_settings;
    platform::MessageSink& m_sink;
    QList<QWidget*> m_attributeRows;
};

} // namespace query
