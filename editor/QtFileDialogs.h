#pragma once
// The toolkit's file dialogs behind the FileDialogs service: the window's
// "text|*.ext|..." filters become the dialog's name filters, the request's
// filter is the one shown first, and a name saved without an extension takes
// the chosen filter's; a save dialog lets the window itself refuse a wrong
// name and ask again.

#include "editor/FileDialogs.h"

namespace editor {

class QtFileDialogs : public FileDialogs
{
public:
    QString askFile(QWidget* parent, const FileRequest& request) override;
    // "a|*.x|b (*.y)|*.y" as "a (*.x);;b (*.y)": a label that shows its pattern keeps it once.
    static QStringList nameFilters(const QString& filter);
    // path with the extension of the name filter ("... (*.usl.txt)") when its
    // file name has none; otherwise path unchanged.
    static QString withFilterExtension(const QString& path, const QString& nameFilter);
};

// The window's service when it has one (not null), else the toolkit's.
FileDialogs& fileDialogs(FileDialogs* chosen);

} // namespace editor
