#pragma once
// The members of one authority window: the record document under edit, the
// format it is shown in, the template in use, the files, the
// selection shared by tree and grid, the pending in-place edit and the
// prepared upload. Widget-free; the window owns one and hands it to its logic.
// Tree nodes named here belong to the window's tree model and are cleared
// whenever the views are rebuilt.

#include "editing/EditAction.h"
#include "editing/FieldSettings.h"
#include "editing/FieldOrder.h"
#include "editing/FormatFamily.h"
#include "editing/RowKind.h"
#include "editing/RowStatus.h"
#include "editing/ViewSelection.h"
#include "editing/WaitingAdd.h"
#include "record/colfield.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <initializer_list>
#include <memory>

namespace platform {
class TreeNode;
}

namespace authority {

class AuthorityDocument;

// The editing core's names for a row's kind, its status and an edit, as the
// cataloguing window uses them.
using editing::EditAction;
using editing::RowKind;
using editing::RowStatus;

// One entry of a template: a field (tag, indicators, whole content) or a
// subfield (empty tag, code with its delimiter, data), numbered from 2 in the
// order of the template text. A template window's entries are its state: each
// carries the id its row and node are keyed by (0 until shown, authority/TemplateRows.h).
struct TemplateEntry
{
    QString tag;
    QString second; // indicators of a field entry, "|a" of a subfield entry
    QString value;
    int number = 0;
    int id = 0; // what the entry says is compared, not the row it is shown in

    bool isSubfield() const { return second.startsWith(QLatin1Char('|')); }
    bool operator==(const TemplateEntry& other) const
    {
        return tag == other.tag && second == other.second && value == other.value && number == other.number;
    }
};
using TemplateEntries = QList<TemplateEntry>;

// A new empty record as the window makes one: one-character subfield codes,
// the window's format as its type (so no field is split as a linking field).
inline ColfieldPtr emptyRecord(const QString& marcformat = QString())
{
    auto record = std::make_shared<colfield>();
    record->submarclen = 1;
    record->subseparator = 31;
    record->marctype = marcformat;
    return record;
}

// What the window's edit boxes hold when an edit reaches the record: the tag,
// indicator (or code) and content boxes of the view with the tree, and the
// in-place editor of the grid-only view. The window copies them in first.
struct TypedTexts
{
    QString tagbox;
    QString indicatorbox;
    QString contentbox;
    QString celleditor;
};

struct AuthorityState
{
    // The record under edit is the document's (AuthorityDocument.h): a record
    // put here is opened by the document at the next edit or layout.
    std::shared_ptr<AuthorityDocument> document;
    ColfieldPtr editrecord = emptyRecord();
    QString marcformat;     // "gfusmarc" or "gfcnmarc": the settings branch
    QString basemarcformat; // "usmarc" or "cnmarc": the record's format family
    int formatindex = 0;    // 0 "gfusmarc", 1 "gfcnmarc"
    // A record window's: the template it laid out; a template window's: what it holds.
    TemplateEntries templateentries;
    editing::FieldSettings tagconfig; // the tag's or code's definition a commit loaded
    QString recordfilename;
    QString templatefilename;
    bool templatemode = false; // a template window
    bool fullscreen = false;

    // The chosen node and row (its kind: the record row, a field or a subfield;
    // None since the view switch), its field node, and the cell of the
    // full-screen grid's in-place edit (cursorrow, cursorcol).
    editing::ViewSelection chosen;
    platform::TreeNode* buildnode = nullptr;
    platform::TreeNode* targetnode = nullptr;
    bool splitting = false;

    // The add waiting for its tag or code: its grid row (0 when the boxes take it) and kind.
    editing::WaitingAdd add;
    int findpos = -1;

    // The field or subfield being added, pasted or updated.
    QString curind;
    QString curcontent;
    TypedTexts typed;

    // The prepared upload.
    QByteArray uploadimage;
    int uploadlength = 0;
    int uploadaction = 0;
    int uploadtick = 0;
    bool uploaded = false;

    // Forgets every tree node (the views are being rebuilt).
    void forgetNodes()
    {
        chosen.forgetNodes();
        buildnode = targetnode = nullptr;
    }
    // Every member naming going names instead, before going leaves the tree
    // (compared by address only: going is never looked into).
    void renameNode(const platform::TreeNode* going, platform::TreeNode* instead)
    {
        for (platform::TreeNode** held : {&chosen.currentnode, &targetnode, &chosen.fieldnode, &buildnode}) {
            if (*held == going)
                *held = instead;
        }
    }
};

// The format family of an authority format name ("gfusmarc" → "usmarc"): the
// editing core's rule, with CNMARC for a window whose format is not set yet.
inline QString formatFamily(const QString& marcformat)
{
    return editing::recordfamily(marcformat) == QLatin1String("usmarc") ? QStringLiteral("usmarc")
                                                                        : QStringLiteral("cnmarc");
}

} // namespace authority
