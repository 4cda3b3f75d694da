/*
 * Keeps one shared set of dialog pointers, created on first use.
 */
#include "submit/RecordRequestDialogs.h"

namespace submit {

RequestDialogs& requestDialogs()
{
    static RequestDialogs dialogs;
    return dialogs;
}

} // namespace submit
