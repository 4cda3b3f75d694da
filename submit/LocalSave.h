#pragma once
// savetolocalstore: the record of a cataloguing window into the local
// temporary store (table_marc) as the cataloguer's version (a new row or an
// update of the user's own row) or, for a record opened from the store's check
// view, as the checker's version beside the cataloguer's. The upload options
// dialog gives encoding, new or modified row and edit status; the configurable
// checks run first; a copy of the record is stored (its empty fields removed,
// a MARC 21 leader marked as Unicode), the record under edit never changes.
//
// The store's own write is one transaction. Two programs on one store may add
// at the same moment: each new row takes the next free number inside its
// transaction, and an add that meets the other program's lock is tried again
// with a fresh number, so no number is stored twice and no save is lost.

#include "record/colfield.h"

#include <QByteArray>
#include <QString>

namespace editor {
struct SubmitContext;
}
namespace shell {
class LocalStore;
struct MarcRow;
}

namespace submit {

struct LocalUser;
struct SubmitServices;

class LocalSave
{
public:
    // A save for a submit updates the user's own row the window knows even
    // when the dialog says "新增记录": every submit of one record keeps one row.
    enum class Purpose { Save, Submit };

    LocalSave(editor::SubmitContext& context, const SubmitServices& services, Purpose purpose = Purpose::Save);

    // The whole save; true when a row was stored.
    bool savetolocalstore();

    // The encoding option a stored row's language preselects: exactly "utf-8"
    // 2, "unicode" or "ucs-2" in any case 1, anything else 0.
    static int languageOption(const QString& language);
    // Adds a cataloguer's row (its recordid 0) with the next free number in
    // one transaction, tried again when another program took the number or
    // held the lock meanwhile; the new number, 0 after a failure.
    static qint64 addRow(shell::LocalStore& store, const shell::MarcRow& row);

private:
    bool editMode() const;
    int preselection(shell::LocalStore& store) const;
    // The record text to store; empty (after its message) when it cannot be made.
    QByteArray recordText();
    bool signedInFor(bool editmode, LocalUser& user);
    bool saveEdited(shell::LocalStore& store, const LocalUser& user, const QByteArray& text, int status);
    bool saveChecked(shell::LocalStore& store, const LocalUser& user, const QByteArray& text, int status);
    void fillEdited(shell::MarcRow& row, const LocalUser& user, const QByteArray& text, int status) const;
    void storeFailed(shell::LocalStore& store);

    editor::SubmitContext& m_ctx;
    const SubmitServices& m_services;
    Purpose m_purpose;
};

} // namespace submit
