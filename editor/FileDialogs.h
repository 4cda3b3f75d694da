#pragma once
// The one way the cataloguing window asks for file names, so that tests and
// the scripting tool answer instead of a person. A dialog returns the chosen
// path, or an empty text when it was cancelled. Filters are the window's own
// "text|*.ext|..." lists.

#include <QString>

class QWidget;

namespace editor {

struct FileRequest
{
    QString title;
    QString folder;
    QString proposedName;
    QString filter;
    bool save = false;
};

class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    virtual QString askFile(QWidget* parent, const FileRequest& request) = 0;
};

// The service in use: the toolkit's dialogs unless another was installed (not owned).
FileDialogs& fileDialogs();
void setFileDialogs(FileDialogs* dialogs);   // nullptr restores the toolkit's

} // namespace editor
