#include "authority/UploadOptions.h"

namespace authority {

namespace {

UploadOptionsDialog& dialog()
{
    static UploadOptionsDialog shown;
    return shown;
}

} // namespace

void setUploadOptionsDialog(UploadOptionsDialog shown)
{
    dialog() = std::move(shown);
}

UploadOptions askUploadOptions(QWidget* parent)
{
    return dialog() ? dialog()(parent) : UploadOptions();
}

bool hasUploadOptionsDialog()
{
    return bool(dialog());
}

const char* uploadCharset(int language)
{
    switch (language) {
    case 1: return "unicode";
    case 2: return "utf-8";
    default: return "default";
    }
}

} // namespace authority
