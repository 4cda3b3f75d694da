#pragma once
// The library name the grid shows as its tip over a 920 $a code: looked up in
// table libcode (numcode, libname) of the reference database mervodata.mdb of
// the program folder. The file is opened read-only on first use and kept open;
// the last code and its name are cached, since the tip is asked on every
// mouse move. A missing file, table or code gives an empty name, quietly.

#include <QString>

namespace editor {

class LibraryTip
{
public:
    explicit LibraryTip(QString databaseFile);
    ~LibraryTip();
    LibraryTip(const LibraryTip&) = delete;
    LibraryTip& operator=(const LibraryTip&) = delete;

    // The name of the library whose code is code; empty when unknown.
    QString libraryname(const QString& code);

private:
    bool open();

    QString m_file;
    QString m_connection;
    bool m_tried = false;
    bool m_open = false;
    QString m_lastCode;
    QString m_lastName;
    bool m_cached = false;
};

} // namespace editor
