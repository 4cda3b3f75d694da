#pragma once
// Reading and writing .reg text files: REGEDIT4 (8-bit text, GBK) and "Windows
// Registry Editor Version 5.00" (UTF-16LE with a byte-order mark). Keys of this
// program appear as [HKEY_CURRENT_USER\Software\<root>\<key path>]; the store
// works with the key path alone.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

struct RegOperation
{
    enum class Kind { CreateKey, DeleteKey, SetValue, DeleteValue };
    Kind kind = Kind::CreateKey;
    QString keyPath; // below the root, as "QuillcatClient\Hosts"
    QString name;    // empty for the default value "@"
    QString data;
};

// Parses a whole file. Keys outside the program's roots are skipped with their
// values; a line that cannot be read makes the parse fail (error names the
// line), unless skippedLines is given: then such a line is passed over (the
// values under a broken key line with it) and its message is added there.
// Value types other than strings are read as text: dword as decimal, string
// types given in hex as their text, binary as its "xx,xx" hex digits.
bool parseRegFile(const QByteArray& bytes, QList<RegOperation>* operations, QString* error,
                  QStringList* skippedLines = nullptr);

class RegFileWriter
{
public:
    explicit RegFileWriter(bool unicode);
    void key(const QString& keyPath);
    void value(const QString& name, const QString& data);
    // The file bytes; false when a text cannot be written in the file's
    // character set (REGEDIT4 files hold GBK only).
    bool finish(QByteArray* bytes, QString* error);

private:
    bool m_unicode;
    bool m_ok = true;
    QString m_error;
    QString m_text;
};

} // namespace platform
