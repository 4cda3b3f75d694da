/*
 * Turns a record into tabbed text lines and prints them on one shared printer in one shared font.
 * A record passes through printedFields, recordPrintText and a QTextDocument to printDocument,
 * which paints the pages itself. The printer and font are statics handed out by reference, so what
 * the dialog or setDefaultFont changes stays in force for later prints. printText takes the font
 * as it finds it, which is why printRecordAsked sets it first.
 */
#include "shell/RecordPrinter.h"

#include "record/colfield.h"
#include "shell/SinkMessages.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QTextOption>

namespace shell {

namespace {

const QString kSongTi = QStringLiteral("宋体");
constexpr int kPieceLength = 40;

QString fieldLine(const QString& tag, const QString& indicator, const QString& piece)
{
    const QChar tab = QLatin1Char('\t');
    return tab + tag + tab + indicator + tab + piece + tab + QLatin1Char('\n');
}

} // namespace

QPrinter& currentPrinter()
{
    // Built on the first call, because Qt needs the application object to exist before a QPrinter.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

QFont& currentPrinterFont()
{
    static QFont font;
    return font;
}

void installFontSubstitutions()
{
    // A serif CJK font is preferred; the others follow as fall-backs.
    static const QStringList candidates = {
        QStringLiteral("AR PL UMing CN"),      QStringLiteral("Noto Serif CJK SC"),
        QStringLiteral("WenQuanYi Zen Hei"),   QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("WenQuanYi Micro Hei"),
    };
    const QStringList installed = QFontDatabase::families();
    QStringList substitutes;
    for (const QString& family : candidates) {
        // Appending in candidate order keeps the preference, since Qt tries substitutes in the
        // order of the list.
        if (installed.contains(family, Qt::CaseInsensitive))
            substitutes << family;
    }
    if (!substitutes.isEmpty())
        QFont::insertSubstitutions(kSongTi, substitutes);
}

void setDefaultFont()
{
    QFont& font = currentPrinterFont();
    font.setFamily(kSongTi);
    font.setPointSize(11);
}

bool recordPrintText(const QList<PrintedField>& fields, const QString& header, const QString& footer,
                     QString* text)
{
    QString out = header + QLatin1Char('\n');
    for (const PrintedField& f : fields) {
        // Returns before *text is assigned, so a refused record leaves the caller's string
        // untouched. leftJustified below only pads here and does not cut, so a longer tag would
        // come out wider than the others.
        if (f.tag.size() > 3 || f.indicator.size() > 2)
            return false;
        const QString tag = f.tag.leftJustified(3, QLatin1Char(' '));
        const QString indicator = f.controlField ? QStringLiteral("  ")
                                                 : f.indicator.leftJustified(2, QLatin1Char(' '));
        // An empty data field has to go this way too: the loop below would not run for it and its
        // line would be lost. Control fields stay whole at any length.
        if (f.controlField || f.content.size() <= kPieceLength) {
            out += fieldLine(tag, indicator, f.content);
            continue;
        }
        // Content of 90 characters gives pieces starting at 0, 40 and 80, with 40, 40 and 10
        // characters; mid stops at the end by itself.
        for (qsizetype at = 0; at < f.content.size(); at += kPieceLength) {
            const QString piece = f.content.mid(at, kPieceLength);
            out += at == 0 ? fieldLine(tag, indicator, piece)
                           : fieldLine(QStringLiteral("   "), QStringLiteral("  "), piece);
        }
    }
    out += QLatin1Char('\n') + footer;
    *text = out;
    return true;
}

bool printText(platform::MessageSink& messages, const QList<PrintedField>& fields, const QString& header,
               const QString& footer)
{
    QString text;
    if (!recordPrintText(fields, header, footer, &text)) {
        tell(messages, QStringLiteral("无效的过程调用或参数"));
        return false;
    }
    QPrinter& printer = currentPrinter();
    // Tested here as well as in printDocument, so that a missing printer gets its own message and
    // not the general failure text.
    if (!printer.isValid()) {
        tell(messages, QStringLiteral("没有可用的打印机"));
        return false;
    }
    QTextDocument document;
    document.setDefaultFont(currentPrinterFont());
    QTextOption option = document.defaultTextOption();
    option.setTabStopDistance(QFontMetricsF(currentPrinterFont()).horizontalAdvance(QLatin1Char('x')) * 8);
    document.setDefaultTextOption(option);
    document.setPlainText(text);
    if (!printDocument(document, printer)) {
        tell(messages, printFailedText());
        return false;
    }
    return true;
}

QString printFailedText()
{
    return QStringLiteral("打印失败，没有打印记录：打印机或输出文件不能使用。");
}

// QTextDocument::print says nothing when the printer cannot be opened; the
// pages are drawn here so that a job that never started is known.
bool printDocument(QTextDocument& document, QPrinter& printer)
{
    if (!printer.isValid())
        return false;
    // isValid also accepts PDF output, so a missing file name needs a test of its own.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Laid out for the printer's resolution, one document page per paper page.
    document.documentLayout()->setPaintDevice(&printer);
    const QSizeF page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    // The page size decides where the document breaks, so it must be set before pageCount is
    // asked.
    document.setPageSize(page);
    const int pages = document.pageCount();
    bool ok = true;
    for (int i = 0; i < pages && ok; ++i) {
        if (i > 0)
            ok = printer.newPage();
        if (!ok)
            break;
        painter.save();
        // The document is one tall strip: with i = 2 and a page height of 1000 it moves up by
        // 2000, and the part from 2000 to 3000 lands on the paper. save and restore keep these
        // shifts from adding up.
        painter.translate(0, -i * page.height());
        document.drawContents(&painter, QRectF(QPointF(0, i * page.height()), page));
        painter.restore();
    }
    // end stands first so that the painter is closed even when newPage has failed.
    return painter.end() && ok;
}

QList<PrintedField> printedFields(const colfield& record)
{
    QList<PrintedField> fields;
    fields.reserve(record.count());
    for (int i = 1; i <= record.count(); ++i) {
        const FieldPtr f = record.Item(i);
        // A field without subfields counts as a control field, which keeps it on one line with
        // blank indicators.
        fields.append({f->id(), f->indicator(), f->content(), !f->subfields()});
    }
    return fields;
}

bool printText(platform::MessageSink& messages, const colfield& record, const QString& header,
               const QString& footer)
{
    return printText(messages, printedFields(record), header, footer);
}

bool choosePrinter(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

PrintOutcome printRecordAsked(platform::MessageSink& messages, const colfield& record, QWidget* parent)
{
    if (!choosePrinter(currentPrinter(), parent))
        return PrintOutcome::Cancelled;
    setDefaultFont();
    return printText(messages, record, QString(), QString()) ? PrintOutcome::Printed : PrintOutcome::Failed;
}

} // namespace shell
