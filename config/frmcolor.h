#pragma once
// "颜色设置窗体": the nine editor colours in a grid, each row's colour shown
// as its cell's background. "修改颜色" asks for a colour for the current row
// and writes a confirmed choice at once to the program-wide colours and to
// the store (EditorColourRows); "退出" closes. No row is current at opening,
// so the button first asks for one. Open editors are not repainted.
//
//     config::frmcolor::showDialog(settings, messages, this);   // modal, on the program's colours

#include <QDialog>
#include <QColor>

#include <functional>
#include <optional>

class QPushButton;
class QTableWidget;

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform
namespace shell {
struct EditorColours;
}

namespace config {

class frmcolor : public QDialog
{
    Q_OBJECT
public:
    frmcolor(platform::SettingsStore& settings, shell::EditorColours& colours, platform::MessageSink& messages,
             QWidget* parent = nullptr);

    // Opens the dialog modally on the given store and sink and the program's colours.
    static void showDialog(platform::SettingsStore& settings, platform::MessageSink& messages, QWidget* parent);

    // Asks for a colour; empty when cancelled. Default: the colour dialog,
    // which keeps the colour chosen last (not the row's). Tests script it.
    std::function<std::optional<QColor>()> chooseColour;

    QTableWidget* fg3;
    QPushButton* OKButton;
    QPushButton* cancelbutton;

private:
    void changeColour();
    void showRow(int row);

    platform::SettingsStore& m_settings;
    shell::EditorColours& m_colours;
    platform::MessageSink& m_messages;
};

} // namespace config
