#include "authority/EntryChecks.h"
#include "editing/FieldSettings.h"
#include "authority/AuthorityDocument.h"
#include "authority/TemplateRows.h"

#include "editing/Blanks.h"
#include "editing/ControlField.h"
#include "shell/FieldDefinitions.h"
#include "editing/IndicatorCheck.h"
#include "editing/IndicatorMessage.h"
#include "shell/SinkMessages.h"
#include "platform/gui/GridModel.h"

namespace authority {

namespace {

QString blanksTrimmed(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

// Each "|" and its code with the data after it, the data without blanks at its
// edges; gap goes in front of each delimiter but the first and after each code.
QString delimitedcontent(const QString& text, const QString& gap)
{
    if (text.size() < 2)
        return text;
    QString s = text;
    qsizetype p = 0;
    while (p < s.size()) {
        const qsizetype bar = s.indexOf(QLatin1Char('|'), p);
        if (bar < 0 || bar + 1 >= s.size())
            break;
        const QChar code = s.at(bar + 1);
        const QString rest = blanksTrimmed(s.mid(bar + 2));
        const QString head = bar == 0 ? QString() : blanksTrimmed(s.left(bar)) + gap;
        s = head + QLatin1Char('|') + code + gap + rest;
        p = head.size() + 2;
    }
    return s;
}

} // namespace

QString fieldtagofrow(AuthorityContext& ctx, int row)
{
    const AuthorityViews views(ctx);
    if (ctx.state.templatemode) {
        const TemplateRow entry = templaterow(ctx, views, row);
        return entry.field ? entry.tag : QString();
    }
    AuthorityDocument& document = documentof(ctx);
    const editing::ItemPlace at = document.document().find(document.itemOf(views.nodeofrow(row)));
    return at.field && at.subfield == 0 ? at.field->id() : QString();
}

bool indicatorinrange(const QString& ch, const QString& ranges)
{
    // The bibliographic window's rule language is the same.
    return editing::indicatorallowed(ch, ranges);
}

bool checkindicator(AuthorityContext& ctx, const QString& kind, const QString& tag, const QString& value)
{
    if (kind != QLatin1String("indicator"))
        return true;
    AuthorityState& s = ctx.state;
    // The editing core judges each position; this window takes pairs only: one
    // character is not a pair (the cataloguing window gives it a blank), more
    // than two would lose what is typed, and none would leave a field of
    // subfields without its indicator bytes (a file then reads its first
    // delimiter and code as them), whatever ranges the settings give or lack.
    const bool plain = editing::definedwithoutsubfields(ctx.settings, s.marcformat, tag);
    const bool pair = value.size() == 2 || (value.isEmpty() && plain);
    const editing::IndicatorVerdict verdict = editing::checkindicator(ctx.settings, s.marcformat, tag, value);
    if (!pair || !verdict.allowed) {
        const QString message = pair ? verdict.message
                                     : editing::indicatormessage(tag, editing::indicatorrules(ctx.settings,
                                                                                              s.marcformat, tag));
        shell::tell(ctx.messages, message);
        return false;
    }
    if (s.fullscreen) {
        if (fieldtagofrow(ctx, s.chosen.cursorrow) == tag)
            ctx.grid.setText(s.chosen.cursorrow, ColIndicator, value);
    } else if (s.typed.tagbox == tag) {
        s.typed.indicatorbox = value;
    }
    return true;
}

QString normalizecontent(const QString& text)
{
    return delimitedcontent(text, QStringLiteral(" "));
}

QString recordcontent(const QString& text)
{
    return delimitedcontent(text, QString());
}

QString showncontent(const QString& marcformat, const QString& tag, const QString& content)
{
    if (editing::iscontrolfield(tag))
        return content;
    const QString spaced = normalizecontent(content);
    if (!editing::keepstypedblanks(marcformat, tag))
        return spaced;
    // Spacing takes the blanks the text ends with from its last subfield: they are its data.
    const QString trailing = content.mid(editing::trimBlanks(content, false, true).size());
    return editing::trimBlanks(spaced, false, true) + trailing;
}

QString showncontent(const QString& marcformat, const field& f)
{
    return showncontent(marcformat, f.id(), heldcontent(f));
}

QString heldcontent(const field& f)
{
    return f.content().isEmpty() && f.subfields() ? f.contentrefresh() : f.content();
}

} // namespace authority
