#pragma once
// A template window's entries. A template window holds no record: its rows are
// what it holds, read from its file and written back to it as they stand
// (AuthorityFiles), so its edits read the rows here and nowhere else. A record
// window's edits read the record document instead (RecordSync); nothing here
// is for them.
//
// Owns nothing; trusts the views' rows to be the grid's.

#include "authority/AuthorityViews.h"

#include <QList>
#include <QString>
#include <QStringList>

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

TemplateRow templaterow(const AuthorityContext& context, const AuthorityViews& views, int row);

// Whether the template holds the field of tag (fieldkey empty), or the subfield
// of code in the field of the node fieldkey, already.
bool templateholds(const AuthorityContext& context, const AuthorityViews& views, const QString& item,
                   const QString& fieldkey);

// The clipboard rows of a template's rows firstrow to firstrow + lastoffset (the editing core's rows).
QList<QStringList> templaterows(const AuthorityContext& context, int firstrow, int lastoffset);

} // namespace authority
