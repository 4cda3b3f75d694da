#pragma once
// Printing a record as text on the current printer, and the print dialog that
// chooses the printer (or Qt's PDF output) for every window that prints.

#include <QFont>
#include <QList>
#include <QString>

class QPrinter;
class QTextDocument;
class QWidget;
class colfield;

namespace platform {
class MessageSink;
}

namespace shell {

// One field as printText lays it out.
struct PrintedField
{
    QString tag;
    QString indicator; // empty for a control field
    QString content;   // text form
    bool controlField = false;
};

// The printer and the font the next print uses ("the current printer").
QPrinter& currentPrinter();
QFont& currentPrinterFont();

// Maps the font name "宋体" that settings and layouts use to an installed CJK font.
void installFontSubstitutions();

// The printer's font: "宋体", 11 points.
void setDefaultFont();

// The text printText prints: the header, one line per field (data fields of
// more than 40 characters in pieces of 40, the later pieces without tag and
// indicators), a blank line and the footer. False when a tag is longer than 3
// or indicators longer than 2 characters.
bool recordPrintText(const QList<PrintedField>& fields, const QString& header, const QString& footer,
                     QString* text);

// Prints that text on the current printer in one job; on a failure shows the
// message through messages, titled "Quillon", and prints nothing. False when
// nothing was printed.
bool printText(platform::MessageSink& messages, const QList<PrintedField>& fields, const QString& header,
               const QString& footer);
bool printText(platform::MessageSink& messages, const colfield& record, const QString& header,
               const QString& footer);

// Prints a document on the printer page by page, its pages as the document's
// page breaks and the printer's paper give them. False when the printer does
// not take the job: no printer, a PDF output without a file or one that cannot
// be written; the caller then says that nothing was printed.
bool printDocument(QTextDocument& document, QPrinter& printer);
// The message of a print that did not go out.
QString printFailedText();

// Qt's print dialog on the printer, over parent; with no printer installed it
// offers PDF output. False when cancelled.
bool choosePrinter(QPrinter& printer, QWidget* parent);

enum class PrintOutcome { Printed, Cancelled, Failed };
// One record as 打印 prints it: the print dialog on the current printer, then
// the record in the printer's font. Cancelled: nothing printed and nothing
// said; Failed: the printer did not take it, and the message has said so.
PrintOutcome printRecordAsked(platform::MessageSink& messages, const colfield& record, QWidget* parent);

// The fields of a record as printText lays them out.
QList<PrintedField> printedFields(const colfield& record);

} // namespace shell
