#pragma once
// The local record viewer: both versions of one local store row side by side
// (RecordComparison), the differences coloured, the row's remark in a memo box
// over the list, help and close in its menu. Built completely when it opens,
// on the settings store (the field captions) and sink it is given, which must
// outlive it.

#include "shell/RecordComparison.h"

#include <QDialog>

class QAction;
class QMenuBar;
class QPlainTextEdit;

namespace platform {
class GridView;
class MessageSink;
class SettingsStore;
} // namespace platform

namespace shell {

class frmshow : public QDialog
{
    Q_OBJECT
public:
    frmshow(const MarcRow& rsmarc, platform::SettingsStore& settings, platform::MessageSink& messages,
            QWidget* parent = nullptr);

    QMenuBar* menuBar;
    QAction* mnuClose;
    QAction* mnumemo;
    QAction* mnuhelp;
    platform::GridView* grid;
    QPlainTextEdit* txtmemo;

    const RecordComparison& comparison() const { return m_comparison; }
    // The help page in the program folder.
    static QString helpPage();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillGrid();
    void toggleMemo();
    void openHelp();

    platform::MessageSink& m_messages;
    RecordComparison m_comparison;
};

} // namespace shell
