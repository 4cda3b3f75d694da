/*
 * Keeps one forwarding sink for the whole run, so callers can hold a reference to it while the
 * sink behind it is exchanged.
 */
#include "shell/UnexpectedErrorSink.h"

#include "platform/core/MessageSink.h"

namespace shell {

namespace {

class PassingSink : public platform::MessageSink
{
public:
    platform::MessageSink* installed = nullptr;

    platform::Answer show(const QString& text, platform::Buttons buttons, platform::Icon icon,
                          const QString& title) override
    {
        // The target is chosen at each message, so a change of installed sink takes effect at
        // once.
        return (installed ? *installed : platform::messageSink()).show(text, buttons, icon, title);
    }
};

PassingSink& passingSink()
{
    // Built on first use, so it is ready even for a caller running during static initialisation.
    static PassingSink sink;
    return sink;
}

} // namespace

void setUnexpectedErrorSink(platform::MessageSink* messages)
{
    passingSink().installed = messages;
}

platform::MessageSink& unexpectedErrorSink()
{
    return passingSink();
}

} // namespace shell
