#include "authority/EntryChecks.h"

#include "editing/ControlField.h"
#include "editing/IndicatorCheck.h"
#include "editing/IndicatorMessage.h"
#include "platform/core/MessageSink.h"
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

} // namespace

bool indicatorinrange(const QString& ch, const QString& ranges)
{
    // The bibliographic window's rule language is the same.
    return editing::indicatorallowed(ch, ranges);
}

bool checkindicator(AuthorityContext& ctx, const QString& kind, const QString& tag, const QString& value)
{
    if (kind != QLatin1String("indicator"))
        return true;
    const editing::IndicatorRules rules = editing::indicatorrules(ctx.settings, ctx.state.marcformat, tag);
    QString first;
    QString second;
    if (value.size() == 2) {
        first = value.at(0);
        second = value.at(1);
    }
    // One character is not a pair, and more than two would lose what is typed.
    const bool allowed = value.size() != 1 && value.size() <= 2 && indicatorinrange(first, rules.first)
        && indicatorinrange(second, rules.second);
    if (!allowed) {
        ctx.messages.show(editing::indicatormessage(tag, rules), platform::Buttons::Ok, platform::Icon::None,
                          platform::kProductTitle);
        return false;
    }
    AuthorityState& s = ctx.state;
    if (s.fullscreen) {
        if (s.editrow > 0 && s.editrow < ctx.grid.rows() && ctx.grid.text(s.editrow, ColTag) == tag)
            ctx.grid.setText(s.editrow, ColIndicator, first + second);
    } else if (s.typed.tagbox == tag) {
        s.typed.indicatorbox = first + second;
    }
    return true;
}

QString normalizecontent(const QString& text)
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
        const QString head = bar == 0 ? QString() : blanksTrimmed(s.left(bar)) + QLatin1Char(' ');
        s = head + QLatin1Char('|') + code + QLatin1Char(' ') + rest;
        p = head.size() + 2;
    }
    return s;
}

bool fieldcontentaccepted(const QString& tag, const QString& text)
{
    return editing::iscontrolfield(tag) || text.isEmpty() || text.startsWith(QLatin1Char('|'));
}

} // namespace authority
