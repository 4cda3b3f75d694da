/*
 * Loads and stores the upload choices and keeps the ticks consistent. The OptionsPage methods
 * apply the exclusion rules whenever a box changes, and load sends the stored targets through the
 * same methods, so contradictory stored values are settled while loading. save writes the fields
 * as they are without running the rules again, so changes to a page should go through those
 * methods.
 */
#include "config/UploadOptions.h"

#include "platform/core/SettingKeys.h"
#include "shell/SinkMessages.h"

namespace config {

using platform::Setting;
using platform::SettingList;

namespace {


QString uploadFlag(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

void OptionsPage::tickUpload(bool on)
{
    upload = on;
    if (on)
        local = false;
}

void OptionsPage::tickLocal(bool on)
{
    local = on;
    // Only ticking affects the other fields; unticking leaves them alone, so both hosts can be
    // off.
    if (on) {
        upload = false;
        if (after == ToLocalHost)
            after = Nothing;
    }
}

void OptionsPage::selectAfter(int option)
{
    after = option;
    if (option == ToLocalHost)
        local = false;
}

UploadOptions::UploadOptions(platform::SettingsStore& settings, platform::MessageSink& messages)
    : m_settings(settings), m_messages(messages)
{
}

OptionsPage UploadOptions::load() const
{
    OptionsPage page;
    const platform::SettingPairs values = platform::readList(m_settings, SettingList::UploadTargets);
    // An empty section gets ToTempStore, while a section with entries but no localetarget keeps
    // after at None.
    if (values.isEmpty())
        page.after = OptionsPage::ToTempStore;
    // The order of the entries decides a conflict. With localehost "True" first and localetarget
    // "server" later, selectAfter unticks local; the other way round, tickLocal turns after into
    // Nothing.
    for (const auto& [name, data] : values) {
        // Only the exact spelling "True" ticks a box, though the names are matched without regard
        // to case.
        const bool on = data == QLatin1String("True");
        if (name.compare(QLatin1String("defaulthost1"), Qt::CaseInsensitive) == 0)
            page.tickUpload(on);
        else if (name.compare(QLatin1String("localehost"), Qt::CaseInsensitive) == 0)
            page.tickLocal(on);
        else if (name.compare(QLatin1String("localedb"), Qt::CaseInsensitive) == 0)
            page.tempStore = on;
        else if (name.compare(QLatin1String("localetarget"), Qt::CaseInsensitive) == 0)
            page.selectAfter(data == QLatin1String("server") ? OptionsPage::ToLocalHost
                             : data == QLatin1String("file") ? OptionsPage::ToTempStore
                                                             : OptionsPage::Nothing);
    }
    page.encoding = storedEncoding();
    return page;
}

int UploadOptions::storedEncoding() const
{
    const QString lan = platform::readValue(m_settings, Setting::UploadLanguage).toLower();
    if (lan == QLatin1String("unicode") || lan == QLatin1String("ucs-2"))
        return OptionsPage::Ucs2;
    if (lan == QLatin1String("utf-8"))
        return OptionsPage::Utf8;
    // Other texts, an empty one included, count as Gbk, so the result is never NoEncoding.
    return OptionsPage::Gbk;
}

bool UploadOptions::save(const OptionsPage& page)
{
    static const char* const encodings[] = {"GBK", "ucs-2", "utf-8"};
    // This check also guards the index into encodings below, whose order has to follow the
    // Encoding enum: Ucs2 = 1 picks "ucs-2".
    if (page.encoding < OptionsPage::Gbk || page.encoding > OptionsPage::Utf8) {
        shell::tell(m_messages, QStringLiteral("请选择缺省语种!"));
        return false;
    }
    auto write = [this](const char* name, const QString& value) {
        platform::writeListEntry(m_settings, SettingList::UploadTargets, QLatin1String(name), value);
    };
    write("defaulthost1", uploadFlag(page.upload));
    write("localehost", uploadFlag(page.local));
    write("localedb", uploadFlag(page.tempStore));
    // None and Nothing are both written as an empty text, which load maps to Nothing.
    write("localetarget", page.after == OptionsPage::ToTempStore   ? QStringLiteral("file")
                          : page.after == OptionsPage::ToLocalHost ? QStringLiteral("server")
                                                                   : QString());
    platform::writeValue(m_settings, Setting::UploadLanguage, QString::fromLatin1(encodings[page.encoding]));
    return true;
}

} // namespace config
