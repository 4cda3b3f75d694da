#include "results/present/BatchPrintJob.h"

#include "platform/core/MessageSink.h"
#include "shell/RecordPrinter.h"
#include "shell/SinkMessages.h"

#include <QFontMetricsF>
#include <QPrinter>
#include <QTextOption>

namespace results {

BatchPrintJob::BatchPrintJob(QPrinter& printer) : m_printer(printer), m_cursor(&m_document)
{
    const QFont& font = shell::currentPrinterFont();
    m_document.setDefaultFont(font);
    QTextOption option = m_document.defaultTextOption();
    option.setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char('x')) * 8);
    m_document.setDefaultTextOption(option);
}

bool BatchPrintJob::add(const colfield& record, const QString& header, const QString& footer,
                        platform::MessageSink& messages)
{
    QString text;
    if (!shell::recordPrintText(shell::printedFields(record), header, footer, &text)) {
        shell::tell(messages, QStringLiteral("无效的过程调用或参数"), platform::Buttons::Ok,
                    platform::Icon::Warning, QString());
        return false;
    }
    // One text after the other, as one print call after another prints: a
    // record goes on where the last ended, and a new page begins only where
    // the page is full. (A page break set on the record's first block would
    // pass to every block its lines make.)
    m_cursor.insertText(text);
    ++m_records;
    return true;
}

bool BatchPrintJob::finish(platform::MessageSink& messages)
{
    if (m_records == 0)
        return true;
    if (!m_printer.isValid()) {
        shell::tell(messages, QStringLiteral("没有可用的打印机"), platform::Buttons::Ok, platform::Icon::Warning,
                    QString());
        return false;
    }
    if (!shell::printDocument(m_document, m_printer)) {
        shell::tell(messages, shell::printFailedText(), platform::Buttons::Ok, platform::Icon::Warning, QString());
        return false;
    }
    return true;
}

} // namespace results
