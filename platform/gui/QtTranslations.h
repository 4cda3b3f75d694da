#pragma once
// Qt's own texts (the standard buttons, the file dialog, the print dialog) in
// Chinese, as the rest of the interface: the translations Debian ships for Qt
// (package qt6-translations-l10n) are loaded into the running application.
// Call once after the application object exists; both programs do so.

namespace platform {

// True when Qt's Chinese texts are installed; false (Qt's English stays) when
// the translation files are not on this machine.
bool installQtTranslations();

} // namespace platform
