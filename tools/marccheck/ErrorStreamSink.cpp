/*
 * Turns each message box into one trimmed line carrying the current record number, and answers at
 * once without waiting.
 */
#include "tools/marccheck/ErrorStreamSink.h"

platform::Answer ErrorStreamSink::show(const QString& text, platform::Buttons buttons, platform::Icon,
                                       const QString&)
{
    m_out.begin("marccheck: ", number, ": ");
    m_out.text(QStringView(text).trimmed());
    m_out.end(LineWriter::NulEnds::Text);
    return platform::firstButton(buttons);
}
