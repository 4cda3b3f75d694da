#pragma once
// The state of one cataloguing window: the record under edit with its two
// copies as loaded, the selection, the editing flags, the upload and
// classification values. Every logic class of the window takes this one
// object, so the editing engine and the submit workflow that hook in later see
// the same members under the same names. Plain data: it owns the records it
// points to and nothing else (tree nodes belong to the tree model and are only
// remembered here; they are reset when the tree is rebuilt).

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

struct EditorState
{
    // The record and its format.
    QString marcformat = QStringLiteral("cnmarc");     // "usmarc", "cnmarc" or "zvqmarc"
    ColfieldPtr editrecord = std::make_shared<colfield>();
    ColfieldPtr pickedfield;            // a search window's heading for ModifyNode
    int recordclass = 0;
    ColfieldPtr restorecopy = std::make_shared<colfield>();
    ColfieldPtr submitcopy = std::make_shared<colfield>();
    QByteArray filebytes;

    // Where the record came from and goes to.
    bool handedover = false;
    QString recordfile;
    QString exportfile;
    QString templatefile;
    QString sourceserver;
    QString sourcedatabase;
    QString localeditid;
    int localrecordid = 0;
    bool newinstore = false;
    bool replaced = false;
    // The hand-over's edit-or-proofread mode, kept for the submit workflow.
    bool handoverEditMode = false;
    // The authority server getnormhost found; kept apart from sourceserver so
    // that the record's own source (and the replace rule) stays as loaded.
    QString normhostaddress;

    // Classification.
    long doctype = 0;
    long formatindex = 1;               // 0 usmarc, 1 cnmarc, 2 zvqmarc
    long langgroup = 0;                 // 0 Chinese, 1 Western, 2 Japanese, 3 Russian
    int subtype = 0;

    // Selection and views.
    Node currentnode = nullptr;
    Node addednode = nullptr;
    Node newnode = nullptr;
    Node fieldnode = nullptr;
    int rowkind = 0;                    // 0 none, 1 record, 2 field, 3 subfield
    int currentrow = 0;
    int cursorrow = 0;
    int cursorcol = 0;
    int addedrow = 0;
    int foundfieldindex = -1;
    int loopindex = 0;
    QList<QPair<QString, QString>> fieldconfig;     // value name -> value, then "problem"
    bool fullscreen = false;
    bool spansubfields = true;
    bool splitmoving = false;
    bool closing = false;
    qint64 rowcolour = 0;
    // Editing level granted by the union server (0 full, 1 and 2 restricted).
    int remoteuserlevel = 0;

    // Editing flags of the editing engine.
    bool adding = false;
    QString newindicators;
    QString newcontent;
    int celldirty = 0;
    bool incell = false;
    bool rowdirty = false;
    bool subfieldreplace = false;
    QString cellentrytext;

    // Authority lookup.
    int authoritykind = 0;
    int authorityoccurrence = 0;
    QString authoritytag;
    Node authoritynode = nullptr;
    QString authoritycontent;

    // Aids and checks.
    QString pinyinresult;
    QString checktext;
    QString reporttext;
    qintptr popupmenuhandle = 0;
    qintptr previouswndproc = 0;

    // Submit and upload.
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
    QString uploadstate;
    QString maintaincontrolnumber;
    bool remotelogin = false;
    bool noticesession = false;
    bool databasegranted = false;
    // The submit workflow's one flag that starts set (a fresh record to check).
    bool submitfresh = true;

    // reseteditstate: the members a load starts from.
    void reset()
    {
        const QString format = marcformat;
        *this = EditorState();
        marcformat = format;
    }
};

} // namespace editor
