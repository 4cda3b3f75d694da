#pragma once
// The one way the cataloguing window asks for file names, so that tests and
// the scripting tool answer instead of a person. A dialog returns the chosen
// path, or an empty text when it was cancelled. Filters are the window's own
// "text|*.ext|..." lists; a save dialog gives a name typed without an
// extension the extension of the filter chosen.

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace editor {

struct FileRequest
{
    QString title;
    QString folder;
    QString proposedName;
    QString filter;
    int filterIndex = 0; // the filter the dialog starts with
    bool save = false;
};

class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    virtual QString askFile(QWidget* parent, const FileRequest& request) = 0;
};

// Answers from a queue, for tests and the scripting tool: a queued path, or
// a cancel (an empty text); with the queue empty every dialog is cancelled.
// Keeps every request it was asked.
class ScriptedFileDialogs : public FileDialogs
{
public:
    void queue(const QString& path) { m_answers.append(path); }
    QString askFile(QWidget*, const FileRequest& request) override
    {
        requests.append(request);
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    }
    QList<FileRequest> requests;

private:
    QStringList m_answers;
};

} // namespace editor
