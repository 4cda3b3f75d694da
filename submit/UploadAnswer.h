#pragma once
// How the window reads an Extended Services answer to an upload. An answer
// is a success when the operation is done (ESStatus 1) and the update
// succeeded (UpdateStatus 1) or there is no task package at all (0, what a
// standard target such as Zebra answers); anything else is a failure, shown
// with the target's diagnostic, its texts or, when it gave none, "上载失败".
// The texts and the condition are trusted only as text.

#include <QString>

#include <initializer_list>

namespace submit {

// A server's texts as one message, "|" between them; an empty text is left
// out with its separator, so that nothing shows a bare "||".
QString joinServerTexts(std::initializer_list<QString> texts);

struct UploadAnswer
{
    int esStatus = 0;
    QString esError;
    int updateStatus = 0;
    QString updateError;
    int errorCode = 0;
    QString errorMsg;

    bool successful() const { return esStatus == 1 && (updateStatus == 1 || updateStatus == 0); }
    bool hasTexts() const { return !esError.isEmpty() || !updateError.isEmpty() || !errorMsg.isEmpty(); }
    // ESError|UpdateError|ErrorMsg, the empty ones left out.
    QString joinedTexts() const;
    // The same with head in place of ESError.
    QString joinedTexts(const QString& head) const;
    // What a refused upload shows: with a condition, "上载失败", a line break
    // and the server's diagnostic in the search window's words (number, Bib-1
    // meaning, additional information); else the texts, or "上载失败" when all
    // are empty.
    QString failureText(const QString& server) const;
};

} // namespace submit
