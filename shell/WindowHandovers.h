#pragma once
// What one window hands to another it opens: a value passed whole to the
// opener, which gives it to the new window as that window is made. The new
// window keeps its own copy; nothing of it is read from program-wide state.

#include "record/colfield.h"

#include <QString>

namespace shell {

// What a window hands to a new cataloguing window. The record id, edit id,
// edit mode and record are one-shot: the shell's memory of the last hand-over
// drops them once a window took them.
struct CatalogHandover
{
    bool recordHandedOver = false;   // true: the window takes handoverRecord
    bool templateWindowFlag = false; // passed on; the cataloguing window ignores it
    ColfieldPtr handoverRecord;
    QString handoverFormat;
    int editorOpenMode = 0; // without a record: 0 default template, 1 chosen, 2 file
    bool originalCataloguing = false;
    bool handoverEditMode = false; // a local store row: true edit, false proofread
    int handoverRecordId = 0;
    QString handoverEditId;
    QString handoverServer;
    QString handoverDatabase;
    int handoverRecordClass = 0;
};

// What a window hands to a new authority window.
struct AuthorityHandover
{
    bool recordHandedOver = false;
    bool templateWindowFlag = false; // the window works on a template
    ColfieldPtr handoverRecord;
    QString handoverFormat;
    bool authorityNewRecord = false; // start from the default template
};

} // namespace shell
