#pragma once
// Where the control's own messages go (send and receive errors, out-of-range record
// access). The control runs inside socket notifications, so it never opens a dialog
// itself: the host decides what to do with a message.

#include "z39_50_control/TarnicGlobal.h"

#include <QString>

class TARNIC_EXPORT TarnicMessageSink
{
public:
    virtual ~TarnicMessageSink();
    // stringId is the entry of the control's string table the text comes from.
    virtual void controlMessage(int stringId, const QString& text) = 0;

    // The sink a control uses until its host sets one: writes to standard error.
    static TarnicMessageSink& standardError();
};
