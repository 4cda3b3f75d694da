#pragma once
// The coded-field editor: one caption and one overwrite-only box per position
// of an 008 or a CNMARC coded subfield, the value list of the position with
// the focus, and the whole coded string above them. Typing goes through the
// position's rules; Tab, Down and Up move between positions. OK returns the
// whole string (filled to the pad length), Cancel and the frame "||||".
// The reference database is opened for the dialog's life; without it, or
// without its specialfield table, the dialog opens without lists after one
// message.

#include "aids/CodedFieldModel.h"

#include <QDialog>
#include <QLineEdit>

#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;

namespace aids {

class formedit;

// A position's box: characters are only overwritten, never deleted.
class PositionBox : public QLineEdit
{
    Q_OBJECT
public:
    PositionBox(formedit& form, int position, QWidget* parent);
    int position() const { return m_position; }

    // Where typing goes in: the selected character, else the caret.
    int typingOffset() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    formedit& m_form;
    int m_position;
    bool m_focusedByMouse = false;
};

class formedit : public QDialog
{
    Q_OBJECT
public:
    formedit(const CodedFieldRequest& request, const ReferenceFiles& files, platform::MessageSink& sink,
             QWidget* parent = nullptr, const QDate& today = QDate::currentDate());
    ~formedit() override;

    QString valuestring() const { return m_valuestring; }
    const CodedFieldModel& model() const { return *m_model; }

    PositionBox* box(int position) const { return m_boxes.value(position); }
    QLabel* caption(int position) const { return m_captions.value(position); }
    QListWidget* list() const { return m_list; }
    QLineEdit* mskall() const { return m_mskall; }
    QPushButton* okButton() const { return m_ok; }
    int currentPosition() const { return m_current; }

    // What the boxes report.
    void positionFocused(int position);
    void moveFocus(int position, bool forwards);
    void typed(int position, QChar ch);

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOutRows();
    void showValueList(int position);
    void chooseItem(const QString& item);
    void refreshDisplay(int position);

    std::unique_ptr<ReferenceDatabase> m_db;
    std::unique_ptr<CodedFieldModel> m_model;
    QString m_valuestring = kDialogCancelled;
    int m_current = 0;
    QList<PositionBox*> m_boxes;
    QList<QLabel*> m_captions;
    QScrollArea* m_scroll;
    QListWidget* m_list;
    QLineEdit* m_mskall;
    QPushButton* m_ok;
};

} // namespace aids
