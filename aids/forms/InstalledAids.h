#pragma once
// The CatalogAids the program installs: each call shows the real dialog over
// the settings store, the message sink and the database files of the folders
// it was made with (the registration gives the program's). The folders are
// read at each call: start-up sets them after registration. Store, sink and
// folders must outlive it.

#include "aids/CatalogAids.h"

#include <functional>

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform
namespace shell {
struct ProgramFolders;
}

namespace aids {

class PinyinFields;

class InstalledAids : public CatalogAids
{
public:
    InstalledAids(const shell::ProgramFolders& folders, platform::SettingsStore& settings,
                  platform::MessageSink& messages)
        : m_folders(folders), m_settings(settings), m_messages(messages)
    {
    }

    TemplateChoice chooseTemplate(QWidget* parent, const QString& mode, const TemplateChoice& preset) override;
    SpecialCharResult pickSpecialChar(QWidget* parent, const QString& ranges, const QString& text,
                                      int caret) override;
    QString editCodedField(QWidget* parent, const CodedFieldRequest& request) override;
    QString editLeader(QWidget* parent, const QString& text, const QString& format) override;
    QString lookupisbnpublisher(QWidget* parent, const QString& isbn) override;
    void showIsbnTable(QWidget* parent) override;

    bool createpyfield(PinyinEditor& editor, const QString& tag, const QString& code, int sourceFlag) override;
    bool fieldpinyin(PinyinEditor& editor, const QString& fieldNodeKey) override;
    bool generatepinyinall(PinyinEditor& editor) override;

private:
    bool withPinyin(PinyinEditor& editor, const std::function<bool(PinyinFields&)>& run);

    const shell::ProgramFolders& m_folders;
    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
};

} // namespace aids
