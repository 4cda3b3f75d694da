#pragma once
// The message sink of the running program: a modal QMessageBox over the active
// window, showing the text as plain text (never as rich text, so that texts from
// records or servers cannot inject markup).

#include "platform/core/MessageSink.h"

class QWidget;

namespace platform {

class QtMessageSink : public MessageSink
{
public:
    Answer show(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
};

} // namespace platform
