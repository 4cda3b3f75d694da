#pragma once
// What the authority window asks before an upload: the upload options
// dialog's answer (its edit status and encoding). The dialog itself belongs
// to the submit windows; the window is handed it as it is made (see
// authority::registerWindows). A window handed none offers no submit, and an
// answer nobody gave is "cancelled", so no upload starts on choices nobody made.

#include <functional>

class QWidget;

namespace authority {

struct UploadOptions
{
    bool cancelled = true;
    int editStatus = 0; // 0 "新增记录" (new record), 1 "修改记录" (modified record)
    int language = 0;   // 0 GBK, 1 unicode(UCS-2), 2 unicode(UTF-8)
};

using UploadOptionsDialog = std::function<UploadOptions(QWidget* parent)>;

// The encoding name an encoding choice sends: "default", "unicode" or "utf-8".
const char* uploadCharset(int language);

} // namespace authority
