#pragma once
// A template window's entries (AuthorityState::templateentries), the only state
// of that window: it holds no record. Its rows and nodes are shown from the
// entries, keyed by each entry's id as a record window's are by its items';
// an edit changes the entries first and then shows the rows it changed from
// them, a copy reads them and the file is written from them (AuthorityFiles).
// A record window's edits go to its record document instead (RecordSync);
// nothing here is for them.
//
// Owns nothing; trusts the entry's id to be the one its row and node carry.

#include "authority/AuthorityViews.h"

#include <QList>
#include <QString>
#include <QStringList>

class colfield;

namespace authority {

// One row of a template: a field row has a tag, a subfield row a code and the
// tag of the field row above it; the record row and a waiting row have neither.
struct TemplateRow
{
    QString tag;
    QString indicators; // a field row's
    QString code;       // a subfield row's
    QString content;
    bool field = false;
    bool subfield = false;
};

// The entries as the window shows them, each given the id of its row (the rows
// count from 2): a field entry without a tag shows the tag last given above
// it, a subfield entry shows none, and a subfield entry before any field has
// no field to belong to and is left out.
TemplateEntries shownentries(const TemplateEntries& entries);
// The place of the entry of id (-1: none), and one past the last subfield entry
// of the field entry at index.
qsizetype entryindex(const TemplateEntries& entries, int id);
qsizetype fieldentryend(const TemplateEntries& entries, qsizetype index);
// The entry put where a new node goes: in front of the entry of relativeId, or,
// as the last child of it, behind the subfield entries of that field (of the
// record row, or of no entry: at the end).
void insertentry(TemplateEntries& entries, const TemplateEntry& entry, int relativeId, bool asChild);
// The entry of id and, a field's, its subfield entries taken out.
void removeentries(TemplateEntries& entries, int id);
// The text of a template file: each entry "tag,second,value" ended by chr(28).
QString templatetext(const TemplateEntries& entries);
// A record's fields and subfields as entries, their content as a record window
// shows it first (heldcontent).
TemplateEntries recordentries(const colfield& record);

TemplateRow templaterow(const AuthorityContext& context, const AuthorityViews& views, int row);

// Whether the template holds the field of tag (fieldkey empty), or the subfield
// of code in the field of the node fieldkey, already.
bool templateholds(const AuthorityContext& context, const QString& item, const QString& fieldkey);

// The clipboard rows of a template's rows firstrow to firstrow + lastoffset (the
// editing core's rows): each entry's caption, tag, indicators (blanks, never the
// "_" typed for one), code and content.
QList<QStringList> templaterows(const AuthorityContext& context, const AuthorityViews& views, int firstrow,
                                int lastoffset);

// A part of the entry a row shows changed, and the row and node shown again from it.
enum class EntryPart { Tag, Second, Value };
void settemplatepart(AuthorityContext& context, const AuthorityViews& views, int row, EntryPart part,
                     const QString& text);
// The row and node of the entry of id shown from it: its tag, indicators or code and content.
void showtemplateentry(AuthorityContext& context, const AuthorityViews& views, int id);

} // namespace authority
