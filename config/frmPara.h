#pragma once
// "显示字段及子字段": adds or changes one display rule of the customisation
// window. It reads the window's flag_modify (false: add, true: modify the
// selected rule) and its rule tree, checks the boxes (DisplayRule's checks),
// stores the rule at once and hands it to the window's Customisation, whose
// tree the window rebuilds afterwards. The author rule (the query point of
// use 1003) shows the boxes of its second alternative.
//
// Tag boxes take digits, "%", "(", "." and editing keys only; Enter moves on
// as Tab does. A blank typed in any code box is refused with "不要有空格" and
// the boxes keep what they hold.

#include "config/DisplayRule.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace config {

class frmCustom;

class frmPara : public QDialog
{
    Q_OBJECT
public:
    frmPara(platform::SettingsStore& settings, platform::MessageSink& messages, frmCustom& owner,
            QWidget* parent = nullptr);

    QComboBox* cboRule;
    QLineEdit* txtusbyte;
    QLineEdit* txtussubbyte;
    QLineEdit* txtusbyte2;
    QLineEdit* txtussubbyte2;
    QLineEdit* txtcnbyte;
    QLineEdit* txtcnsubbyte;
    QLineEdit* txtcnbyte2;
    QLineEdit* txtcnsubbyte2;
    QLabel* lblusbyte2;
    QLabel* lblussubbyte2;
    QLabel* lblcnbyte2;
    QLabel* lblcnsubbyte2;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    QLineEdit* box(const char* name, bool tag);
    void fillFromSelectedRule();
    void ruleChosen();
    bool isAuthor() const;
    void onOk();

    platform::MessageSink& m_messages;
    DisplayRuleStore m_rules;
    frmCustom& m_owner;
    bool m_modify;
};

} // namespace config
