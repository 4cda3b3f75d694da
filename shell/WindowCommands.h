#pragma once
// The commands every child window serves alike: the window menu's cascade,
// tile and arrange, and the exit command. A window's items run these, never
// a copy of them. They act on the main window's children; a window shown on
// its own (tools, tests) has no main window: then the arrangements do nothing
// and exit closes that window only.

class QWidget;

namespace shell {

// 层叠: the main window's child windows cascaded.
void cascadeChildWindows();
// 平铺: the child windows tiled.
void tileChildWindows();
// The minimised child windows lined up along the bottom of the main window.
void arrangeChildIcons();

// Whether the windows that hold unsaved work ask before the program ends.
enum class ExitPrompt { AskToSave, WithoutPrompt };

// A child's 退出: closes the main window, whose close asks each child in turn
// (and an editor, unless told WithoutPrompt, whether to save) and then ends
// the program; a refusal keeps the program. Without a main window only
// window closes.
void exitFromChild(QWidget& window, ExitPrompt prompt);

} // namespace shell
