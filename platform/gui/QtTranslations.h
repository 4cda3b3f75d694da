#pragma once
// What both programs give the application object once it exists: Qt's own
// texts (the standard buttons, the file dialog, the print dialog) in Chinese,
// as the rest of the interface, from the translations Debian ships for Qt
// (package qt6-translations-l10n), and the program's window icon.

#include <QString>

namespace platform {

// True when Qt's Chinese texts are installed; false (Qt's English stays) when
// the translation files are not on this machine.
bool installQtTranslations();

// The program's own window icon, quillon.ico of the program folder (with or
// without a trailing "/"), for every window of the application; false when
// the file is missing or unreadable (Qt's default icon stays).
bool installProgramIcon(const QString& programFolder);

} // namespace platform
