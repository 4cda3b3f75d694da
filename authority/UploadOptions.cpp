/*
 * Maps an upload's encoding choice to its name, unknown numbers to "default".
 */
#include "authority/UploadOptions.h"

namespace authority {

const char* uploadCharset(int language)
{
    switch (language) {
    case 1: return "unicode";
    case 2: return "utf-8";
    default: return "default";
    }
}

} // namespace authority
