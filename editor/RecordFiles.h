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
// the state as it was. A write never loses the old file (QSaveFile; an append
// that fails is cut back to the old length).

#include "editor/EditorContext.h"

#include <QString>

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

class RecordFiles
{
public:
    // Folders end with "/"; templates are looked up first in the user data
    // folder's module/ (the program folder is read-only), then the program's.
    RecordFiles(EditorContext& context, QString programFolder, QString userDataFolder);

    bool readrecordfile(const QString& path);
    // Parses state.filebytes into the three records; false (state unchanged)
    // when nothing readable is there.
    bool loadrecordbytes(const QString& charset);
    void recordkindfromname(const QString& path);
    // A record or template file opened as the window opens one: the record's
    // kind (format, language group, document type) from the name, then the
    // file read in that format. Every opener of a file goes through here.
    bool openrecordfile(const QString& path);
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
    // The record's bytes as the file would hold them (no byte-order mark).
    QByteArray recordBytes(const QString& charset, bool simpletext, int* errorNumber = nullptr);
    // showrecordtype without its widgets: classifies the record.
    void classify();
    QString recentFile() const;
    // Where new templates go and where the template dialog starts.
    QString userTemplateFolder() const { return m_userDataFolder + QStringLiteral("module/"); }
    QString programFolder() const { return m_programFolder; }
    QString userDataFolder() const { return m_userDataFolder; }

private:
    QString simpleText(const colfield& copy) const;
    ColfieldPtr writeCopy(const QString& charset) const;
    bool writeBytes(const QString& path, bool append, bool withBom, const QByteArray& bytes,
                    QString* error);
    void report(const QString& text) const;

    EditorContext& m_ctx;
    QString m_programFolder;
    QString m_userDataFolder;
};

} // namespace editor
