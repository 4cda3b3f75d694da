#pragma once
// The template chooser: language (or target database), material, sub-type and
// the hidden character-set list over TemplateChooser. OK hands back the
// choice; Cancel and closing by the frame the cancel values.

#include "aids/TemplateChooser.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace aids {

class Formselmodule : public QDialog
{
    Q_OBJECT
public:
    Formselmodule(const QString& mode, const TemplateChoice& preset, QWidget* parent = nullptr);

    TemplateChoice choice() const { return m_choice; }

    QComboBox* Combo3() const { return m_combo3; }
    QComboBox* Combo1() const { return m_combo1; }
    QComboBox* Combo2() const { return m_combo2; }
    QPushButton* Command1() const { return m_command1; }
    QPushButton* Command2() const { return m_command2; }

protected:
    void done(int result) override;

private:
    void showLists();

    TemplateChooser m_chooser;
    TemplateChoice m_choice;
    bool m_filling = false;
    QLabel* m_label3;
    QComboBox* m_combo3;
    QComboBox* m_combo1;
    QComboBox* m_combo2;
    QComboBox* m_combo4;
    QPushButton* m_command1;
    QPushButton* m_command2;
};

} // namespace aids
