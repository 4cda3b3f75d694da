/*
 * Turns a parsed record into label and text lines with the widths of their two columns. marcshow
 * writes the header line first, then the lines of each field in record order, then an empty
 * closing line. Whether captions are on decides the label, the padding and how the label width is
 * found.
 */
#include "results/listing/RecordDisplay.h"

#include "platform/core/CodePage.h"
#include "platform/core/SettingsStore.h"
#include "results/ResultsTexts.h"
#include "shell/FieldDefinitions.h"

namespace results {

namespace {

const QChar kTab = QLatin1Char('\t');
const QString kTwoBlanks = QStringLiteral("  ");

// The text a record shows without explanations: indicator, padding, content.
QString plainText(const field& f)
{
    const QString& indicator = f.indicator();
    // Blank indicators are hard to see, so they get more padding: "10" is followed by two blanks,
    // "1 " by three and two blanks by four. An empty indicator gets two.
    QString padding = QStringLiteral("  ");
    if (indicator == kTwoBlanks)
        padding = QStringLiteral("    ");
    else if (indicator.contains(QLatin1Char(' ')))
        padding = QStringLiteral("   ");
    return indicator + padding + f.content();
}

QString explainedText(const field& f)
{
    // An empty indicator counts as two blanks, so the content still starts four characters in.
    const QString indicator = f.indicator().isEmpty() ? kTwoBlanks : f.indicator();
    return indicator + kTwoBlanks + f.content();
}

// The format whose field definitions caption the lines.
QString captionFormat(const MarcShowContext& context)
{
    const bool cn = context.format == QLatin1String("cnmarc");
    if (context.kind == GridKind::AuthorityFind)
        return cn ? QStringLiteral("gfcnmarc") : QStringLiteral("gfusmarc");
    return cn ? QStringLiteral("cnmarc") : QStringLiteral("usmarc");
}

QString headerText(const MarcShowContext& context)
{
    if (context.kind != GridKind::Search)
        return QString(kTab);
    QString text = resultsText(texts::kHost) + kTab + context.server + kTab + resultsText(texts::kDatabase) + kTab
                   + (context.database.isEmpty() ? context.databases : context.database);
    if (!context.level.isEmpty())
        text += kTab + QStringLiteral("数据级别：") + kTab + context.level;
    return text;
}

void addPieces(RecordShow& show, const QString& label, const QString& text)
{
    // Written outside the loop so that an empty text still gives its line. A text of 5000
    // characters gives pieces of 2040, 2040 and 920; one of exactly 2040 gives no second piece.
    show.lines.append({label, text.left(kRecordPieceLength)});
    for (qsizetype at = kRecordPieceLength; at < text.size(); at += kRecordPieceLength)
        show.lines.append({kTwoBlanks, text.mid(at, kRecordPieceLength)});
}

} // namespace

QString RecordShow::columnWidths() const
{
    return QString::number(labelWidth) + QLatin1Char(';') + QString::number(textWidth);
}

QString captionPadding(const QString& caption)
{
    // Counted in GBK because a Chinese character takes two bytes there: three of them make 6 and
    // get two tabs, seven make 14 and get one, eight get none.
    const qsizetype bytes = platform::fromUnicode(platform::CP_GBK, caption).size();
    if (bytes <= 7)
        return QString(2, kTab);
    if (bytes <= 14)
        return QString(kTab);
    return QString();
}

QString recordLineTip(const RecordLine& line)
{
    return line.label + line.text;
}

RecordShow marcshow(const colfield& record, const MarcShowContext& context,
                    const platform::SettingsStore& settings)
{
    RecordShow show;
    show.lines.append({QString(), headerText(context)});
    const int labelFactor = context.format == QLatin1String("cnmarc") ? 12 : 6;
    constexpr int textFactor = 6;
    const QString captions = captionFormat(context);
    for (const FieldPtr& f : record.fields()) {
        QString label;
        QString text;
        if (context.captionsOn) {
            const QString caption = shell::readDefinition(settings, captions, f->id(), QStringLiteral("caption"));
            label = caption.isEmpty() ? f->id() + QString(2, kTab) : caption + captionPadding(caption);
            text = explainedText(*f);
            show.labelWidth = std::max(show.labelWidth, int(label.size()) * labelFactor);
        } else {
            label = f->id() + kTwoBlanks;
            text = plainText(*f);
        }
        // Measured on the whole text before it is cut, so 3000 characters count as 18000.
        show.textWidth = std::max(show.textWidth, int(text.size()) * textFactor);
        addPieces(show, label, text);
    }
    show.lines.append(RecordLine{});
    // Without captions the loop never raises labelWidth, so it would otherwise stay 0.
    if (!context.captionsOn)
        show.labelWidth = 30;
    return show;
}

} // namespace results
