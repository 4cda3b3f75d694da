/*
 * Turns the choices of the export dialog into a MarcSelection and tries it on the local store
 * before the dialog may close. accept runs the whole path: buildSelection checks rights and dates
 * and fills a local selection, the store counts the matching rows, and the public results are set
 * once something was found. The caller has to look at outputok after Step::Close, because a
 * cancelled export closes the dialog too. The static functions supply the list entries and the
 * file suffix and need no object.
 */
#include "shell/ExportSelection.h"

#include "platform/core/CharsetNames.h"
#include "platform/core/MessageSink.h"
#include "shell/ErrorMessages.h"
#include "shell/LocalStore.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"

namespace shell {

namespace {

constexpr int kDateLength = 8;

bool hasDigit(const QString& text)
{
    for (QChar c : text) {
        if (c.isDigit())
            return true;
    }
    return false;
}

} // namespace

QStringList ExportSelection::stateEntries(bool checkingRight)
{
    // The order matters: buildSelection reads stateIndex by position, so the entry that needs the
    // checking right has to stay at index 2.
    QStringList entries{QStringLiteral("全部状态的记录"), QStringLiteral("编辑状态的记录")};
    if (checkingRight)
        entries << QStringLiteral("校对状态的记录");
    return entries;
}

QStringList ExportSelection::languages()
{
    return {QStringLiteral("GBK"), QStringLiteral("unicode(UCS-2)"), QStringLiteral("unicode(UTF-8)")};
}

QStringList ExportSelection::marcTypes()
{
    return {QStringLiteral("usmarc"), QStringLiteral("cnmarc")};
}

bool ExportSelection::mayOpen(const LoginState& login, platform::MessageSink& messages)
{
    if (login.loginuserid != 0)
        return true;
    tell(messages, QStringLiteral("请先登录客户端临时库"));
    return false;
}

QString ExportSelection::fileSuffix(const MarcSelection& selection, const QString& charset)
{
    // The s stays when everything is exported, whatever marctype says, or when the format is
    // neither of the two. A cnmarc selection in UTF-8 gives ".cof", one of everything in GBK
    // ".sol".
    QChar type = QLatin1Char('s');
    if (!selection.everything && selection.marctype == QLatin1String("cnmarc"))
        type = QLatin1Char('c');
    else if (!selection.everything && selection.marctype == QLatin1String("usmarc"))
        type = QLatin1Char('u');
    QChar set = QLatin1Char('l');
    if (charset.compare(QLatin1String(platform::charsets::kUcs2), Qt::CaseInsensitive) == 0)
        set = QLatin1Char('u');
    else if (charset.compare(QLatin1String(platform::charsets::kUtf8), Qt::CaseInsensitive) == 0)
        set = QLatin1Char('f');
    return QStringLiteral(".") + type + QLatin1Char('o') + set;
}

ExportSelection::ExportSelection(LocalStore& store, const LoginState& login, platform::MessageSink& messages)
    : m_store(store), m_login(login), m_messages(messages)
{
}

bool ExportSelection::showsAllOptions() const
{
    return m_login.loginright >= kCheckingRight;
}

void ExportSelection::cancel()
{
    outputok = false;
    deleteafter = false;
    selection = MarcSelection{};
}

// A box takes part once a digit is typed into it; then it must hold a whole
// date, since a half-typed one would compare as text and select nonsense.
bool ExportSelection::readDateBox(const QString& text, QString& date)
{
    date.clear();
    // No digit means the box is unused: date stays empty and the call still succeeds, so one or
    // both ends may be left out.
    if (!hasDigit(text))
        return true;
    const QString trimmed = text.trimmed();
    const QDate parsed = QDate::fromString(trimmed, QStringLiteral("yyyyMMdd"));
    if (trimmed.size() != kDateLength || !parsed.isValid()) {
        tell(m_messages, QStringLiteral("时间段须为完整的日期(YYYYMMDD)，如20240131"));
        return false;
    }
    date = trimmed;
    return true;
}

bool ExportSelection::buildSelection(const ExportChoices& c, const QDate& today, MarcSelection& out)
{
    const bool checking = showsAllOptions();
    out = MarcSelection{};
    // Without the checking right a request for everything is not refused; it falls through to the
    // ordinary filters below.
    if (c.everything && checking) {
        out.everything = true;
        return true;
    }
    switch (c.stateIndex) {
    case 0: out.state = MarcSelection::State::All; break;
    case 1: out.state = MarcSelection::State::BeingEdited; break;
    case 2:
        if (!checking) {
            tell(m_messages, QStringLiteral("权限不够"));
            return false;
        }
        out.state = MarcSelection::State::EditFinished;
        break;
    default: return false;
    }
    if (!marcTypes().contains(c.marctype))
        return false;
    out.marctype = c.marctype;
    if (!(c.allUsers && checking))
        out.ownerId = m_login.loginuserid;
    if (!c.period) {
        // Without a period the selection covers today alone, so both ends get the same date, for
        // example 20240131.
        out.fromDate = out.toDate = today.toString(QStringLiteral("yyyyMMdd"));
        return true;
    }
    // A bad start date ends the check, so one message is shown even if both boxes are wrong.
    return readDateBox(c.startText, out.fromDate) && readDateBox(c.endText, out.toDate);
}

ExportSelection::Step ExportSelection::accept(const ExportChoices& choices, const QDate& today)
{
    outputok = false;
    outputlanguage = languages().contains(choices.language) ? choices.language : languages().first();
    MarcSelection built;
    if (!buildSelection(choices, today, built))
        return Step::StayOpen;
    if (!m_store.isOpen()) {
        showError(m_messages, m_store, ErrObjectNotSet);
        return Step::StayOpen;
    }
    const int found = m_store.records().count(built);
    // The error is looked at before the number, because a failed count could otherwise pass for an
    // empty result.
    if (m_store.lastError() != LocalStoreError::None) {
        showError(m_messages, m_store, m_store.lastErrorNumber());
        return Step::StayOpen;
    }
    if (found == 0) {
        if (tell(m_messages, QStringLiteral("没找到记录，是否要停止导出操作？"), platform::Buttons::YesNo)
            == platform::Answer::No)
            return Step::StayOpen;
        cancel();
        return Step::Close;
    }
    selection = built;
    deleteafter = choices.deleteAfter;
    outputok = true;
    return Step::Close;
}

} // namespace shell
