#pragma once
// The toolkit's file dialogs behind the FileDialogs service: the window's
// "text|*.ext|..." filters become the dialog's name filters; a save dialog
// lets the window itself refuse a wrong name and ask again.

#include "editor/FileDialogs.h"

namespace editor {

class QtFileDialogs : public FileDialogs
{
public:
    QString askFile(QWidget* parent, const FileRequest& request) override;
    // "a|*.x|b|*.y" as "a (*.x);;b (*.y)".
    static QString nameFilters(const QString& filter);
};

// The installed service, else the toolkit's.
FileDialogs& fileDialogs();

} // namespace editor
