#pragma once
// The file layer of the cataloguing window: reads a record or template file
// into the record under edit and its two copies, derives the record's kind
// from a file name (or from a handed-over record), builds a template's path
// from the chooser's choices, writes the record as ISO 2709 or as simple
// text, keeps the recent-file entry and composes the window title.
//
// Extensions: the last letter names the encoding (u UCS-2 LE after FF FE,
// f UTF-8, l or g GBK), the letter before "m" (templates) or before the last
// letter (records) the format. Reading folds the letter's case, writing does
// not. A file's bytes are trusted in no way: a damaged record is shown with
// what could be read and every dropped field named; an unreadable file leaves
// the state as it was. A write never loses the old file (RecordFileWriter: a
// save replaces it only when every byte is on disk; an append that fails is
// cut back to the old length).

#include "editor/EditorContext.h"

#include <QString>

#include <memory>

struct Iso2709WriteStatus;

namespace aids {
struct TemplateChoice;
}

namespace editor {

// The character set a file's name reads with (any letter case) or writes with
// (lower case only; empty when the letter names none).
QString readCharsetForPath(const QString& path);
QString writeCharsetForPath(const QString& path);
// The part after the last "\" or "/".
QString baseNameOf(const QString& path);
// Title prefix "format-TYPE " put before the window's own caption, replacing an older one.
QString titleWithType(const QString& title, const QString& format, const QString& typeCode);

class RecordFileWriter;

// The members a file's name sets (recordkindfromname), kept to undo a failed read.
struct RecordKind
{
    QString marcformat;
    long formatindex = 1;
    long langgroup = 0;
    long doctype = 0;
    int subtype = 0;
};

class RecordFiles
{
public:
    // Folders end with "/"; templates are looked up first in the user data
    // folder's module/ (the program folder is read-only), then the program's.
    RecordFiles(EditorContext& context, QString programFolder, QString userDataFolder);
    ~RecordFiles();

    // The writer every write goes through (tests give one that fails as a full disk does).
    void setFileWriter(std::unique_ptr<RecordFileWriter> writer);

    bool readrecordfile(const QString& path);
    // Parses state.filebytes into the three records; false (state unchanged)
    // when nothing readable is there.
    bool loadrecordbytes(const QString& charset);
    void recordkindfromname(const QString& path);
    // A record or template file opened as the window opens one: the record's
    // kind (format, language group, document type) from the name, then the
    // file read in that format. Every opener of a file goes through here.
    // A read that fails leaves the kind members (and the record) as they were.
    bool openrecordfile(const QString& path);
    RecordKind kind() const;
    void setKind(const RecordKind& kind);
    // The kind of a handed-over record of the given format.
    void handedOverKind(const QString& format);
    // A record handed over in a format ("usmarc", else "cnmarc") taken as the
    // window takes one: three copies (edit, restore, submit) and its kind.
    void takehandedover(const colfield& source, const QString& format);
    void templatekey(const aids::TemplateChoice& choice);
    QString templatetypecode() const;
    QString langgroupcode();
    QString formatname() const;
    // Writes the record under edit; true on success (message shown, recent
    // file set). The window then refreshes its recent-file menu item.
    bool writerecordfile(const QString& path, bool append, bool simpletext);
    // The record's bytes as the file would hold them (no byte-order mark); none,
    // with status saying why, when the record cannot be written (in either form
    // a record of its leader alone).
    QByteArray recordBytes(const QString& charset, bool simpletext, int* errorNumber = nullptr);
    QByteArray recordBytes(const QString& charset, bool simpletext, Iso2709WriteStatus& status);
    // The character set the record is in: that of the file it was read from or
    // last written to (record file, else template), else what the record says
    // (MARC 21 leader/09 "a", CNMARC 100 $a/26-27 "50": Unicode, as UTF-8),
    // else GBK. The save dialog starts with its filter.
    QString recordCharset() const;
    // showrecordtype without its widgets: classifies the record.
    void classify();
    QString recentFile() const;
    // Where new templates go and where the template dialog starts.
    QString userTemplateFolder() const { return m_userDataFolder + QStringLiteral("module/"); }
    QString programFolder() const { return m_programFolder; }
    QString userDataFolder() const { return m_userDataFolder; }
    // Where the record dialogs start: temp/ under the user data folder, made on
    // first use so that a dialog never falls back to the process's current folder.
    QString recordFolder() const;

private:
    QString simpleText(const colfield& copy) const;
    ColfieldPtr writeCopy() const;

    EditorContext& m_ctx;
    QString m_programFolder;
    QString m_userDataFolder;
    std::unique_ptr<RecordFileWriter> m_writer;
};

} // namespace editor
