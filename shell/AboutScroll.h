#pragma once
// The about box's logic apart from its widgets: the credits scroll counter,
// and the start of the system information tool. The counter lives as long as the program (aboutScroll()),
// so that opening the box again goes on where it stopped. Owns nothing else;
// the tool's path comes from the settings store and is started by argument
// list, never through a shell.

#include <QString>

#include <functional>

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace shell {

class AboutScroll
{
public:
    static constexpr int kTickMs = 10;

    int offset() const { return m_offset; }
    // The credits panel's top in twips.
    int top() const { return m_top; }
    // One timer tick: 700 steps up by 2 twips, a pause of 60 ticks, then back
    // near the top.
    int tick();

private:
    int m_offset = 0;
    int m_top = 0;
};

// The counter kept between openings of the box.
AboutScroll& aboutScroll();

class AboutLogic
{
public:
    // Starts a program with no arguments, not waiting for it; false when it
    // could not be started.
    using Launcher = std::function<bool(const QString& program)>;
    // The path of an installed program found by name, empty when none.
    using Finder = std::function<QString(const QString& name)>;

    AboutLogic(platform::SettingsStore& settings, platform::MessageSink& messages);

    // "版本： " and major.minor.revision.
    static QString versionText(int major, int minor, int revision);
    // The credits panel: three sections with blue headings.
    static QString creditsHtml();

    // The program of SysInfo\PATH under the client key, else an installed
    // hardware information tool, else "System Information Is Unavailable At
    // This Time".
    void StartSysInfo();

    void setLauncher(Launcher launcher) { m_launch = std::move(launcher); }
    void setFinder(Finder finder) { m_find = std::move(finder); }

private:
    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
    Launcher m_launch;
    Finder m_find;
};

} // namespace shell
