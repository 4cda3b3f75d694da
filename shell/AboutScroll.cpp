/*
 * Moves the credits text by a tick counter, builds the about box's texts and starts a system
 * information program. The scroll position sits in one function-local static, so each caller of
 * aboutScroll() continues the same count. Starting and finding programs go through two replaceable
 * functions, and a failure ends in a message to the sink.
 */
#include "shell/AboutScroll.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "shell/SinkMessages.h"

#include <QProcess>
#include <QStandardPaths>

namespace shell {

namespace {

constexpr int kScrollSteps = 700;
constexpr int kPauseEnd = 760;
constexpr int kStepTwips = -2;
constexpr int kRestartOffset = 16;
// Must equal kStepTwips * kRestartOffset (-2 * 16), or the text jumps on the tick after a restart,
// which computes -2 * 17 = -34.
constexpr int kRestartTop = -32;

const QString kSystemInfoTool = QStringLiteral("hardinfo");

} // namespace

int AboutScroll::tick()
{
    // Tested before the increment, so the last move takes offset 700 to 701 and top to -1402. The
    // next 60 ticks only count up to 761, and the one after that restarts at 16.
    if (m_offset <= kScrollSteps) {
        ++m_offset;
        m_top = kStepTwips * m_offset;
    } else if (m_offset <= kPauseEnd) {
        ++m_offset;
    } else {
        m_offset = kRestartOffset;
        m_top = kRestartTop;
    }
    return m_top;
}

AboutScroll& aboutScroll()
{
    static AboutScroll scroll;
    return scroll;
}

AboutLogic::AboutLogic(platform::SettingsStore& settings, platform::MessageSink& messages)
    : m_settings(settings),
      m_messages(messages),
      m_launch([](const QString& program) { return QProcess::startDetached(program, {}); }),
      m_find([](const QString& name) { return QStandardPaths::findExecutable(name); })
{
}

QString AboutLogic::versionText(int major, int minor, int revision)
{
    return QStringLiteral("版本： %1.%2.%3").arg(major).arg(minor).arg(revision);
}

QString AboutLogic::creditsHtml()
{
    struct Section
    {
        const char* heading;
        const char* credit;
    };
    static constexpr Section sections[] = {
        {"系统需求", "图书馆编目工作的日常需要"},
        {"系统设计及运行", "编目客户端的设计、部署与运行维护"},
        {"程序", "客户端程序、记录处理与 Z39.50 通信"},
    };
    QString html;
    for (const Section& s : sections) {
        // Both texts go in as HTML without escaping, so a new entry containing < or & has to be
        // written as an entity.
        html += QStringLiteral("<span style=\"color:#0000ff\">%1</span><br>"
                               "<span style=\"color:#000000\">&nbsp;&nbsp;%2</span><br><br>")
                    .arg(QString::fromUtf8(s.heading), QString::fromUtf8(s.credit));
    }
    return html;
}

void AboutLogic::StartSysInfo()
{
    // A missing program and an empty one both leave it to an installed tool.
    QString program = platform::readValue(m_settings, platform::Setting::SystemInfoTool);
    if (program.isEmpty())
        program = m_find ? m_find(kSystemInfoTool) : QString();
    // A configured program that fails to start does not fall back to the finder; it goes straight
    // to the message.
    if (!program.isEmpty() && m_launch && m_launch(program))
        return;
    tell(m_messages, QStringLiteral("System Information Is Unavailable At This Time"));
}

} // namespace shell
