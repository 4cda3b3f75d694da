#pragma once
// How an authority window gets its record: a record handed over by another
// window, a new record from a template, a record file read back, a template
// opened for editing; and the two commands that start again, Reset (the
// record as it was opened) and the template switch. Widget-free: the caller
// chose the files; this lays the record out through AuthorityViews.
//
// A file's bytes are trusted in no way: a record file that holds no readable
// record is reported and changes nothing.

#include "authority/AuthorityFiles.h"
#include "authority/AuthorityViews.h"

namespace authority {

// marcformat and formatindex from the template's (else the record file's)
// name: the first of its last three characters "u" (any case) is MARC 21.
void formatfromfilename(AuthorityState& state);
// The family name a window format stands for.
void setFormat(AuthorityState& state, const QString& handedOverFormat);
// The fields of source appended to a new record of the window's format
// ("gfusmarc"/"gfcnmarc"), placed as its family places them.
ColfieldPtr copiedRecord(const colfield& source, const QString& marcformat);

class AuthorityOpening
{
public:
    AuthorityOpening(AuthorityContext& context, AuthorityViews& views, AuthorityFiles& files)
        : m_ctx(context), m_views(views), m_files(files)
    {
    }

    // A handed-over record in format ("usmarc", any other is CNMARC).
    void takehandover(const colfield& record, const QString& format);
    // A new record from the template file (an unreadable one leaves the
    // leader line "000" alone).
    void newfromtemplate(const QString& path);
    // A template window on the file.
    void opentemplate(const QString& path);
    // A record window on a record file; false (reported) when none is readable.
    bool openrecordfile(const QString& path);
    // The record as the window opened it, shown again.
    void reset();
    // The record replaced by a new one from the template; false (record and
    // views unchanged) when the template holds no entry.
    bool changetemplate(const QString& path);

private:
    AuthorityContext& m_ctx;
    AuthorityViews& m_views;
    AuthorityFiles& m_files;
};

} // namespace authority
