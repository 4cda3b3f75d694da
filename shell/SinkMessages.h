#pragma once
// The message box of a logic class, shown through the sink it was given and
// titled with the product name unless the caller gives a title.

#include "platform/core/MessageSink.h"

namespace shell {

inline platform::Answer tell(platform::MessageSink& sink, const QString& text,
                             platform::Buttons buttons = platform::Buttons::Ok,
                             platform::Icon icon = platform::Icon::None, const QString& title = QString())
{
    return sink.show(text, buttons, icon, title.isEmpty() ? platform::kProductTitle : title);
}

} // namespace shell
