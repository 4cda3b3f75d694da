#pragma once
// The leader editor: the seven editable leader characters as one free text
// box, one option and one-character box per position, and a list of the
// position's codes with check boxes; ticking a code writes it at the position.
// OK ("确定") returns the text filled to seven characters; Cancel and closing
// by the frame return "||||".

#include "aids/CatalogAids.h"
#include "aids/LeaderModel.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace aids {

class form000 : public QDialog
{
    Q_OBJECT
public:
    form000(const QString& text, const QString& format, QWidget* parent = nullptr);

    QString valuestring() const { return m_valuestring; }

    QLineEdit* txtContent() const { return m_txtContent; }
    QRadioButton* option(int position) const { return m_options.value(position); }
    QLineEdit* positionBox(int position) const { return m_boxes.value(position); }
    QListWidget* list() const { return m_list; }
    QPushButton* okButton() const { return m_submit; }

protected:
    void done(int result) override;

private:
    void selectPosition(int position);
    void itemTicked(QListWidgetItem* item);

    LeaderModel m_model;
    QString m_valuestring = kDialogCancelled;
    int m_position = 0;
    bool m_filling = false;
    QLineEdit* m_txtContent;
    QList<QRadioButton*> m_options;
    QList<QLineEdit*> m_boxes;
    QListWidget* m_list;
    QPushButton* m_submit;
};

} // namespace aids
