#pragma once
// The controlled vocabulary of a subfield: the terms of the table
// `controlledvol` of the reference database for a subfield key ("1XX" and the
// code letter for every tag beginning with "1", otherwise the tag and the
// letter), as menu entries: plain terms, submenus of comma-separated terms
// under a heading, and the free-entry item "自拟". Every term is offered;
// nothing limits the number of entries.
//
// The database is opened read-only, once, on the first lookup, and kept for
// the object's life. The rows are trusted only as text; a missing file or
// table is reported through the sink and yields no entries.

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {
class MessageSink;
}

namespace editor {

class EditEngine;
class TreeNavigator;
struct EditorContext;

// The key of a subfield in `controlledvol`.
QString vocabularyKey(const QString& tag, const QString& code);

struct VocabularyEntry
{
    QString text;           // a term, a submenu heading, or "自拟"
    QStringList terms;      // a submenu's terms; empty for a plain term
    bool freeEntry = false; // the "自拟" item
};

// The entries of the rows (value, subvalue) in table order.
QList<VocabularyEntry> vocabularyEntries(const QList<QPair<QString, QString>>& rows);

// setmenuval without widgets: the chosen term becomes the content of the
// selected subfield row (code as the second box shows it) and of the record's
// subfield. A content, media or carrier term chosen for $a of 336, 337 or 338
// also writes its code into the $b that pairs with it (RdaTypeCodes.h). False
// when no subfield row is selected or the record has no such subfield
// (nothing changes then).
bool setmenuval(EditorContext& context, EditEngine& engine, TreeNavigator& navigator, const QString& term,
                const QString& code);

class VocabularyMenu
{
public:
    // file: the reference database (mervodata.mdb) to read.
    VocabularyMenu(QString file, platform::MessageSink& sink);
    ~VocabularyMenu();
    VocabularyMenu(const VocabularyMenu&) = delete;
    VocabularyMenu& operator=(const VocabularyMenu&) = delete;

    // The entries for the subfield code of a field tag; empty when there are none
    // or the database cannot be read (reported).
    QList<VocabularyEntry> entries(const QString& tag, const QString& code);
    // How many times the database was opened (once at most).
    int opened() const { return m_opened; }

private:
    bool open();

    QString m_file;
    platform::MessageSink& m_sink;
    QString m_connection;
    int m_opened = 0;
    bool m_failed = false;
};

} // namespace editor
