#pragma once
// The upload settings of the page "上载设置" as logic: which targets a
// submission goes to, what follows an upload to the union catalogue, and the
// default encoding of submitted records (section uploadtarget of the
// installation key). The rules between the boxes run whenever a box changes,
// also while the page fills, so the upload host and the local host are never
// both ticked and "上载后再上载到本地主机" never goes with a ticked local host.

#include <QString>

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace config {

struct OptionsPage
{
    enum After { None = -1, ToTempStore = 0, ToLocalHost = 1, Nothing = 2 };
    enum Encoding { NoEncoding = -1, Gbk = 0, Ucs2 = 1, Utf8 = 2 };

    bool upload = false;       // Check1 "上载主机"
    bool local = false;        // Check2 "本地主机"
    bool tempStore = false;    // Check3 "本地临时库"
    int after = None;          // Option1
    int encoding = NoEncoding; // the three exclusive encoding boxes

    void tickUpload(bool on);
    void tickLocal(bool on);
    void selectAfter(int option);
};

class UploadOptions
{
public:
    UploadOptions(platform::SettingsStore& settings, platform::MessageSink& messages);

    // The page as the store has it.
    OptionsPage load() const;
    // The encoding box the stored defaultlan ticks.
    int storedEncoding() const;
    // "确认": refused with "请选择缺省语种!" when no encoding is ticked.
    bool save(const OptionsPage& page);

private:
    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
};

} // namespace config
