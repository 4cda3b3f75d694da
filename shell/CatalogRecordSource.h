#pragma once
// What another cataloguing window may read of a cataloguing window: its record
// with the record's format and class, for the replace command, which overwrites
// the identity fields of its own record with those of a union record open in
// another window. A child window that has a record returns one from
// ChildWindow::catalogRecordSource(); the reader reaches it through the shell's
// slot table and never names the window's class. The source belongs to its
// window and lives as long as the window does; readers only read the record.

#include "record/colfield.h"

#include <QString>

namespace shell {

class CatalogRecordSource
{
public:
    virtual ~CatalogRecordSource() = default;
    // "usmarc", "cnmarc" or another format name.
    virtual QString recordFormat() const = 0;
    // The record under edit (never null).
    virtual ColfieldPtr sourceRecord() const = 0;
    // The class of a record fetched from a server (0 when it came from none).
    virtual int recordClass() const = 0;
};

} // namespace shell
