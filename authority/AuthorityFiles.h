#pragma once
// The authority window's two kinds of file. A record file holds the record
// under edit as one ISO 2709 record; a template file the window's layout as
// entries "tag,indicators,content" and ",|code,data", each ended by the
// character 28. The last letter of a name picks the encoding: "u" the bytes
// FF FE and UTF-16 little-endian, "l" the default code page (GBK); the
// writers take it in any letter case and refuse any other letter with
// "文件格式不对", writing nothing. A write goes through the safe writer, so a
// failed one keeps the old file whole. A template's bytes are trusted in no
// way: a damaged entry ends the reading with the entries before it.

#include "authority/AuthorityContext.h"

#include <QByteArray>
#include <QString>

#include <memory>

struct Iso2709WriteStatus;

namespace editor {
class RecordFileWriter;
}

namespace authority {

// The entries of a template text, numbered from 2 (empty entries counted);
// reading stops at an entry with fewer than two commas or with a tag or
// second part over 3 characters, keeping the entries before it. An empty
// text gives no entries and *changed false (the caller keeps what it had).
TemplateEntries parsetemplate(const QString& text, bool* changed = nullptr);
// The template text of the window: per field node its entry, then one per
// subfield node, each ended by chr(28). A record window's entries are its
// record's fields and subfields as the record holds them (not as the rows show
// them); a template window's are its rows.
QString templatetext(AuthorityContext& context);
// "unicode" for a last letter "u" (any case), else "locale"; empty when the
// name has no dot.
QString templateKind(const QString& path);
// The text of a template file's bytes read as kind says.
QString templateFileText(const QByteArray& bytes, const QString& kind);
// The bytes a writer puts in a file with that last letter ("u": FF FE and
// UTF-16LE of text; "l": the code page). False for any other letter or text
// the code page cannot hold.
bool encodeForFile(const QString& path, const QString& text, QByteArray* bytes);
// The last letter of a file name in lower case ("" for an empty name).
QChar lastLetter(const QString& path);

class AuthorityFiles
{
public:
    explicit AuthorityFiles(AuthorityContext& context);
    ~AuthorityFiles();
    void setFileWriter(std::unique_ptr<editor::RecordFileWriter> writer);

    // Fills templateentries from the file; texts::kWrongFileFormat (no dot, except
    // "null") and texts::kNoTemplateFile (no such file); the entries are emptied first.
    void loadtemplate(const QString& path);
    // True when the file now holds the record (or the template) and nothing else.
    bool saverecordfile(const QString& path);
    bool savetemplatefile(const QString& path);
    // The record's ISO 2709 bytes for a record file name, without a mark.
    QByteArray recordText(const QString& path, Iso2709WriteStatus& status) const;

private:
    bool writeFile(const QString& path, const QByteArray& bytes);

    AuthorityContext& m_ctx;
    std::unique_ptr<editor::RecordFileWriter> m_writer;
};

} // namespace authority
