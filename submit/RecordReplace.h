#pragma once
// mnu_replace_Click, "覆盖记录": turns the record of a cataloguing window into
// an overwrite of a union record that another window shows. The own record
// keeps its description and receives the union record's identity fields
// (001, 003, 005, its 099 marked "u" for update, and its 920 holdings when the
// own record has none), entered through the editing engine so that record,
// tree and grid stay in step. Before anything changes the two records must be
// of one format, the union record must be the own library's (unless the key
// BM\Level exists at the settings store's root), and a differing title or
// ISBN is asked about. Everything is read from the source before the first
// change; when an entry fails, record and views are put back as they were.
// The source window is only read. The union server decides what a library
// may overwrite: the own-library test guards against mistakes.

#include "record/colfield.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace editor {
struct SubmitContext;
}
namespace platform {
class SettingsStore;
}

namespace submit {

class RecordReplace
{
public:
    explicit RecordReplace(editor::SubmitContext& context);

    // The command; true when the record received the union record's fields.
    bool mnu_replace_Click();

    // What title and ISBN of a record are compared by: every ISBN field's
    // first $a without "-" and blanks, and the title fields' first $a joined,
    // punctuation removed.
    struct WorkKeys
    {
        QStringList isbns;
        QString title;
    };
    static WorkKeys workKeys(const colfield& record, const QString& format);
    // False when the source's ISBN matches none of the own ones (an empty own
    // list never differs) or its title differs from the own title.
    static bool sameWork(const WorkKeys& own, const WorkKeys& source);
    // Whether the union record may be overwritten by the own library: the
    // last 998's first subfield against the settings' regioncode, or a record
    // number of 16 or more characters ending in "m" of a class below 6.
    static bool ownLibraryAllows(const platform::SettingsStore& settings, const colfield& source, int recordclass);
    // The source's 099 with $b "u" in place of its first $b and what follows.
    static QString updated099(const QString& content);

    struct Entry
    {
        QString tag;
        QString content;
        QString indicators;
        int occurrence = 1;
    };
    // The fields the own record receives, in the order they are entered.
    static QList<Entry> identityFields(const colfield& own, const colfield& source, const QString& format);

private:
    bool received(const QList<Entry>& entries) const;
    void end();

    editor::SubmitContext& m_ctx;
};

} // namespace submit
