#pragma once
// The state of one cataloguing window: the record under edit with its two
// copies as loaded, and beside it one group of members per purpose (where the
// record came from, its classification, the selection, the pending edit, the
// authority lookup, the checks, the window's layout and the upload). Every
// logic class of the window takes this one object, so the editing engine and
// the submit workflow that hook in later see the same members under the same
// names. Plain data: it owns the records it points to and nothing else (tree
// nodes belong to the tree model and are only remembered here; they are reset
// when the tree is rebuilt).

#include "editing/FieldSettings.h"
#include "editing/RowKind.h"
#include "editing/RowStatus.h"
#include "editing/ViewSelection.h"
#include "editing/WaitingAdd.h"
#include "record/colfield.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <array>
#include <memory>

namespace platform {
class TreeNode;
}

namespace editor {

using Node = platform::TreeNode*;
using editing::RowKind;
using editing::RowStatus;

// Where the record came from and goes to: its files and the hand-over that opened it.
struct RecordOrigin
{
    bool handedover = false;
    // The record as it was last opened or saved (recordImage): an edit since makes it differ.
    QString savedimage;
    QString recordfile;
    QString exportfile;
    QString templatefile;
    QString sourceserver;
    QString sourcedatabase;
    QString localeditid;
    qint64 localrecordid = 0; // any number the local store gives a row
    bool newinstore = false;
    bool replaced = false;
    // The hand-over's edit-or-proofread mode, kept for the submit workflow.
    bool handoverEditMode = false;
    // The authority server getnormhost found; kept apart from sourceserver so
    // that the record's own source (and the replace rule) stays as loaded.
    QString normhostaddress;
    // Editing level granted by the union server when the window opened (0 full,
    // 1 and 2 restricted).
    int remoteuserlevel = 0;
};

// The record's kind, as the classification found it.
struct RecordClassification
{
    long doctype = 0;
    long formatindex = 1; // 0 usmarc, 1 cnmarc, 2 zvqmarc
    long langgroup = 0;   // 0 Chinese, 1 Western, 2 Japanese, 3 Russian
    int subtype = 0;
};

// What tree and grid have selected, and the nodes an add made.
struct EditorSelection
{
    // The chosen node and row, its field node and the cursor's cell.
    editing::ViewSelection chosen;
    Node addednode = nullptr;
    Node newnode = nullptr;
    int foundfieldindex = -1;
    int loopindex = 0;
    qint64 rowcolour = 0;
};

// The edit typed and not yet committed: the engine's editing flags.
struct PendingEdit
{
    // The add waiting for its tag or code: the row it opened and its kind.
    editing::WaitingAdd add;
    QString newindicators;
    QString newcontent;
    int celldirty = 0;
    bool incell = false;
    QString cellentrytext;
    editing::FieldSettings fieldconfig; // the tag's or code's definition a commit loaded
};

// A heading taken from a search window into the selected field (ModifyNode).
struct AuthorityLookup
{
    int authoritykind = 0;
    int authorityoccurrence = 0;
    QString authoritytag;
    Node authoritynode = nullptr;
    QString authoritycontent;
    ColfieldPtr pickedfield; // a search window's heading for ModifyNode
};

// What the aids and checks hand back.
struct CheckResults
{
    QString pinyinresult;
    QString checktext;
    QString reporttext;
};

// The window's layout and its life.
struct WindowLayout
{
    bool fullscreen = false;
    bool spansubfields = true;
    bool splitmoving = false;
    bool closing = false;
    qintptr popupmenuhandle = 0;
    qintptr previouswndproc = 0;
};

// Where a submit's follow-up on the union server stands: a merge was asked
// for and its session fetches the record to merge into; a duplicate's session
// fetches the server's copy, then downloads it for editing or sends the record
// again. Each has a short name for traces (uploadFollowUpName).
enum class UploadFollowUp {
    None,              // ""
    MergeRequested,    // "m1"
    MergeFetch,        // "m2"
    DuplicateFetch,    // "r1"
    DuplicateDownload, // "r2"
    SentAgain,         // "r3"
};
// The follow-ups whose session searches the union server for a record
// instead of uploading one.
inline bool searchesForFollowUp(UploadFollowUp state)
{
    return state == UploadFollowUp::DuplicateFetch || state == UploadFollowUp::MergeFetch;
}
inline QString uploadFollowUpName(UploadFollowUp state)
{
    switch (state) {
    case UploadFollowUp::None: break;
    case UploadFollowUp::MergeRequested: return QStringLiteral("m1");
    case UploadFollowUp::MergeFetch: return QStringLiteral("m2");
    case UploadFollowUp::DuplicateFetch: return QStringLiteral("r1");
    case UploadFollowUp::DuplicateDownload: return QStringLiteral("r2");
    case UploadFollowUp::SentAgain: return QStringLiteral("r3");
    }
    return QString();
}

// Submit and upload: the submit workflow owns these members; the window only
// reads the busy flags (closing asks first) and starts the notice session.
struct UploadState
{
    int uploadaction = 0;
    int unionticks = 0;
    QString uploadcharset;
    bool unionbusy = false;
    int localticks = 0;
    QString localcharset;
    bool localbusy = false;
    long uploadlength = 0;
    QByteArray uploadbytes;
    std::array<bool, 5> uploadtargetflags{};
    int unionversion = 0;
    int localversion = 0;
    UploadFollowUp uploadstate = UploadFollowUp::None;
    QString maintaincontrolnumber;
    bool remotelogin = false;
    bool noticesession = false;
    bool databasegranted = false;
    // The submit workflow's one flag that starts set (a fresh record to check).
    bool submitfresh = true;
};

struct EditorState
{
    // The record and its format.
    QString marcformat = QStringLiteral("cnmarc"); // "usmarc", "cnmarc" or "zvqmarc"
    ColfieldPtr editrecord = std::make_shared<colfield>();
    int recordclass = 0;
    ColfieldPtr restorecopy = std::make_shared<colfield>();
    ColfieldPtr submitcopy = std::make_shared<colfield>();
    QByteArray filebytes;

    RecordOrigin origin;
    RecordClassification kind;
    EditorSelection selection;
    PendingEdit pending;
    AuthorityLookup authority;
    CheckResults checks;
    WindowLayout layout;
    UploadState upload;

    // reseteditstate: the members a load starts from.
    void reset()
    {
        const QString format = marcformat;
        *this = EditorState();
        marcformat = format;
    }
};

} // namespace editor
