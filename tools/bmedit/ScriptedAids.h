#pragma once
// bmedit's answers to the modal dialogs the window's commands open: the
// coded-field editor (formedit), the leader editor (form000), the pinyin
// choice (frmpyts) and the ISBN entry (frmISBN). Each dialog prints a line
// ("dialog coded KEY TEXT", "dialog leader TEXT", "dialog pinyin RUN
// READINGS", "dialog isbn PREFIX") and takes the next answer the script queued
// ("dialog TEXT|cancel"); with none queued it is cancelled, so a script never
// waits for a dialog nobody closes. The pinyin procedures and the ISBN lookup
// are the program's, over its databases and the tool's settings and sink, with
// only their dialogs scripted; everything else goes to the aids handed in
// (none: cancelled).

#include "aids/CatalogAids.h"

#include <QStringList>

#include <functional>

class QTextStream;

namespace aids {
class PinyinFields;
}
namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace bmedit {

class ScriptedAids : public aids::CatalogAids
{
public:
    ScriptedAids(QTextStream& out, platform::SettingsStore& settings, platform::MessageSink& messages,
                 aids::CatalogAids* others)
        : m_out(out), m_settings(settings), m_messages(messages), m_others(others)
    {
    }

    // "dialog TEXT|cancel": the answer of the next dialog.
    void queue(const QString& answer) { m_answers << answer; }

    aids::TemplateChoice chooseTemplate(QWidget* parent, const QString& mode,
                                        const aids::TemplateChoice& preset) override;
    aids::SpecialCharResult pickSpecialChar(QWidget* parent, const QString& ranges, const QString& text,
                                            int caret) override;
    QString editCodedField(QWidget* parent, const aids::CodedFieldRequest& request) override;
    QString editLeader(QWidget* parent, const QString& text, const QString& format) override;
    QString lookupisbnpublisher(QWidget* parent, const QString& isbn) override;
    void showIsbnTable(QWidget* parent) override;
    bool createpyfield(aids::PinyinEditor& editor, const QString& tag, const QString& code,
                       int sourceFlag) override;
    bool fieldpinyin(aids::PinyinEditor& editor, const QString& fieldNodeKey) override;
    bool generatepinyinall(aids::PinyinEditor& editor) override;

private:
    // The next answer, or empty with cancelled set when none is queued or it is "cancel".
    QString next(bool* cancelled);
    QString editorAnswer();
    bool withPinyin(const std::function<bool(aids::PinyinFields&)>& run);

    QTextStream& m_out;
    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
    aids::CatalogAids* m_others;
    QStringList m_answers;
};

} // namespace bmedit
