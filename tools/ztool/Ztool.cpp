/*
 * Runs a line-based command language against a Z39.50 target and prints the results as text. Each
 * line goes through execute, which splits it and calls one command method; that method sends a
 * request on the control, waits for the answering event through the driver and prints what it
 * brought. init must succeed before the helpers can log in, and search must come before present,
 * which reads from the set last searched. With more than one session, search also runs on helper
 * associations, and present divides its range among those whose hit count agrees. Output passes
 * through print, which masks known passwords.
 */
#include "tools/ztool/Ztool.h"

#include <QFile>

#ifdef ZTOOL_WITH_RECORD
#include "platform/core/CharsetNames.h"
#include "record/MarcLines.h"
#include "record/RecordCharsetChoice.h"
#endif

namespace {

// Maps the action word to the number Upload takes. 0 is no action and tells update that the word
// is unknown; the match is case-sensitive.
int updateAction(const QString& name)
{
    if (name == QLatin1String("insert"))
        return 1;
    if (name == QLatin1String("replace"))
        return 2;
    if (name == QLatin1String("delete"))
        return 3;
    if (name == QLatin1String("special"))
        return 5;
    return 0;
}

// Lets a script leave out a positional value: "init - - -" logs in with three null strings.
QString noneIfDash(const QString& value)
{
    return value == QLatin1String("-") ? QString() : value;
}

// ISO 2709 records of a file, cut by the length in each leader.
QList<QByteArray> readRecordFile(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    QList<QByteArray> records;
    qsizetype from = 0;
    // Cutting stops at the first leader that does not fit, and the records before it are kept.
    // With 60 bytes and "00030" at offsets 0 and 30, two records come out and from ends at 60. The
    // minimum of 25 also guarantees that from advances, so a length of 0 cannot loop forever.
    while (*ok && from + 5 <= bytes.size()) {
        bool number = false;
        const int length = bytes.mid(from, 5).toInt(&number);
        if (!number || length < 25 || from + length > bytes.size())
            break;
        records.append(bytes.mid(from, length));
        from += length;
    }
    return records;
}

// A Term text of a Unicode session: hex of the UTF-8 bytes of "term count".
QString unhex(const QString& text)
{
    return QString::fromUtf8(QByteArray::fromHex(text.toLatin1()));
}

} // namespace

// The driver keeps a reference to the same control, so the caller's control must outlive this
// object.
Ztool::Ztool(Tarnic& control, QTextStream& out, int timeoutMs)
    : m_control(control), m_driver(control, timeoutMs), m_out(out)
{
    // ztool only ever waits for the answer it needs: nothing else piles up.
    m_driver.setKeepOnlyAwaited(true);
}

void Ztool::addSecret(const QString& secret)
{
    // The tool itself never prints a password; this only keeps a target that echoes
    // one out of the output. Shorter texts would garble ordinary words.
    constexpr int kShortestMasked = 4;
    if (secret.size() >= kShortestMasked && !m_secrets.contains(secret))
        m_secrets.append(secret);
}

// A quote only switches quoting on or off and is never copied, so quoted and plain parts join into
// one argument. "search db 'a b' ''" gives four arguments: search, db, "a b" and an empty one.
// There is no way to escape a quote, and an unclosed one runs to the end of the line.
QStringList Ztool::splitArguments(const QString& line)
{
    QStringList args;
    QString current;
    bool quoted = false, inArgument = false;
    for (QChar c : line) {
        if (c == u'\'') {
            quoted = !quoted;
            // Marks an argument as begun even when nothing follows between the quotes; without
            // this, '' would vanish instead of giving an empty argument.
            inArgument = true;
        } else if (c == u' ' && !quoted) {
            if (inArgument)
                args.append(current);
            current.clear();
            inArgument = false;
        } else {
            current.append(c);
            inArgument = true;
        }
    }
    if (inArgument)
        args.append(current);
    return args;
}

// Goes through await, not awaitAnswer, so an OnClosed event comes back here as well; the name is
// therefore tested before argument 0 is taken for a connect result.
bool Ztool::connectTarget()
{
    if (!m_control.Connect()) {
        error(QStringLiteral("connect ") + m_control.Status());
        return false;
    }
    const std::optional<OriginDriver::Event> event = await("OnConnected", "connect");
    if (!event)
        return false;
    if (event->name != QLatin1String("OnConnected") || event->intArg(0) != 0) {
        error(QStringLiteral("connect failed %1").arg(event->intArg(0)));
        return false;
    }
    return true;
}

// Runs one script line; blank lines and those starting with # do nothing. Failures are printed,
// not returned, so the caller can go on with the next line.
void Ztool::execute(const QString& line)
{
    const QStringList words = splitArguments(line.trimmed());
    if (words.isEmpty() || words.first().startsWith(u'#'))
        return;
    const QString command = words.first();
    const QStringList args = words.mid(1);
    // A control call may throw TarnicError from any command method; catching it here turns it into
    // an error line naming the command, and the session goes on.
    try {
        if (command == QLatin1String("init"))
            init(args);
        else if (command == QLatin1String("search"))
            search(args);
        else if (command == QLatin1String("present"))
            present(args);
        else if (command == QLatin1String("update"))
            update(args);
        else if (command == QLatin1String("close"))
            close();
        else if (command == QLatin1String("scan"))
            scan(args);
        else if (command == QLatin1String("sort"))
            sort(args);
        else if (command == QLatin1String("delete"))
            deleteSet(args);
        else if (command == QLatin1String("explain"))
            explain();
        else if (command == QLatin1String("resource"))
            resourceReport();
        else
            error(QStringLiteral("unknown command ") + command);
    } catch (const TarnicError& e) {
        error(QStringLiteral("%1 %2").arg(command, QString::fromUtf8(e.what())));
    }
    // Flushed after each command, so that a program reading the output sees the answer before it
    // sends the next line.
    m_out.flush();
}

// Prints the error for a timeout or a closed connection itself. On a close it still returns the
// OnClosed event, so a result alone does not mean that the named event came; callers check the
// name or use awaitAnswer.
std::optional<OriginDriver::Event> Ztool::await(const char* name, const char* command)
{
    std::optional<OriginDriver::Event> event = m_driver.waitFor({name});
    if (!event)
        error(QStringLiteral("timeout ") + QLatin1String(command));
    else if (event->name == QLatin1String("OnClosed"))
        error(QStringLiteral("closed %1 %2").arg(event->intArg(0)).arg(event->intArg(1)));
    return event;
}

// Gives a value only for the named event. When it is empty the error line is already printed,
// which is why the commands then return without a message.
std::optional<OriginDriver::Event> Ztool::awaitAnswer(const char* name, const char* command)
{
    std::optional<OriginDriver::Event> event = await(name, command);
    if (event && event->name != QLatin1String(name))
        return std::nullopt;
    return event;
}

// These values serve an init line without arguments. The password is registered at once, so it is
// masked even before the first init.
void Ztool::setDefaultInit(const QString& user, const QString& password, const QString& charset)
{
    m_hasDefaultInit = true;
    m_defaultUser = user;
    m_defaultPassword = password;
    m_defaultCharset = charset;
    addSecret(password);
}

void Ztool::init(const QStringList& args)
{
    QString user, password, charset;
    if (args.isEmpty() && m_hasDefaultInit) {
        user = m_defaultUser;
        password = m_defaultPassword;
        charset = m_defaultCharset;
    } else if (args.size() != 3) {
        return error(QStringLiteral("usage: init USER PASSWORD CHARSET"));
    } else {
        user = noneIfDash(args[0]);
        password = noneIfDash(args[1]);
        charset = noneIfDash(args[2]);
    }
    // Registered before the request goes out, so that any text coming back, a refusal included, is
    // already masked.
    addSecret(password);
    if (!m_control.Init(user, password, charset, false, 3))
        return error(QStringLiteral("init not sent ") + m_control.ErrorMsg());
    const std::optional<OriginDriver::Event> event = awaitAnswer("OnInitResponse", "init");
    if (!event)
        return;
    // Arguments 7, 8 and 9 of OnInitResponse are the result, the code and the text. The login is
    // remembered only once accepted, because the helper associations repeat it.
    if (event->boolArg(7)) {
        m_initUser = user;
        m_initPassword = password;
        m_initCharset = charset;
        print(QStringLiteral("init ok"));
    } else
        print(QStringLiteral("init refused %1 %2").arg(event->intArg(8)).arg(event->textArg(9)));
}

void Ztool::search(const QStringList& args)
{
    if (args.size() < 2 || args.size() > 3)
        return error(QStringLiteral("usage: search DB[,DB...] QUERY [SET]"));
    const QString set = args.size() == 3 ? args[2] : QStringLiteral("default");
    if (!m_control.Search(QString(), set, args[0], args[1]))
        return error(QStringLiteral("search not sent ") + m_control.ErrorMsg());
    // The main request is already out, so both searches run at the same time. The helpers' waits
    // run the event loop, and the main answer may arrive during them; the main driver awaits
    // nothing then and therefore records it, and awaitAnswer below finds it at once.
    startHelperSearches(args[0], args[1], set);
    const std::optional<OriginDriver::Event> event = awaitAnswer("OnSearchResponse", "search");
    if (!event)
        return;
    // present takes no set name and reads from this one.
    m_lastSet = set;
    if (!event->boolArg(3))
        return error(QStringLiteral("search %1 %2").arg(event->intArg(4)).arg(event->textArg(5)));
    finishHelperSearches(event->intArg(1));
    print(QStringLiteral("hits %1").arg(event->intArg(1)));
}

// The helpers connect, initialise and search while the main search runs; a helper that
// fails anywhere is simply not used.
void Ztool::startHelperSearches(const QString& databases, const QString& query, const QString& set)
{
    // Tops the list up to one helper fewer than m_sessions, since the main association counts as
    // one; with one session nothing is created. Helpers stay for later searches, and the main
    // control's settings are copied only at creation.
    while (int(m_helpers.size()) < m_sessions - 1) {
        Session helper;
        helper.control = std::make_unique<Tarnic>();
        Tarnic& c = *helper.control;
        c.setServer(m_control.Server());
        c.setPort(m_control.Port());
        c.setUseProxy(m_control.UseProxy());
        c.setProxyServer(m_control.ProxyServer());
        c.setProxyPort(m_control.ProxyPort());
        c.setProxyUserName(m_control.ProxyUserName());
        c.setProxyPassword(m_control.ProxyPassword());
        c.setPreferredMessageSize(m_control.PreferredMessageSize());
        // The driver refers to the control by reference. Both live on the heap, so moving the
        // Session into m_helpers, or the vector growing, leaves that reference valid.
        helper.driver = std::make_unique<OriginDriver>(c, 10000);
        helper.driver->setKeepOnlyAwaited(true);
        m_helpers.push_back(std::move(helper));
    }
    // The opening goes in steps across all helpers: every Connect is sent before the first wait,
    // and every Init before the first wait for an answer, so the handshakes overlap instead of
    // adding up. The pointers hold because m_helpers no longer grows from here on.
    std::vector<Session*> opening;
    for (Session& helper : m_helpers) {
        if (!helper.ready && helper.control->Connect())
            opening.push_back(&helper);
    }
    for (Session* helper : opening) {
        const std::optional<OriginDriver::Event> connected = helper->driver->waitFor({"OnConnected"});
        if (connected && connected->name == QLatin1String("OnConnected") && connected->intArg(0) == 0)
            helper->ready = helper->control->Init(m_initUser, m_initPassword, m_initCharset, false, 3);
    }
    for (Session* helper : opening) {
        if (!helper->ready)
            continue;
        const std::optional<OriginDriver::Event> init = helper->driver->waitFor({"OnInitResponse"});
        helper->ready = init && init->name == QLatin1String("OnInitResponse") && init->boolArg(7);
    }
    // Helpers still ready from an earlier search skip the opening and join here; ready now means
    // that the search was sent, until finishHelperSearches has seen the answer.
    for (Session& helper : m_helpers) {
        if (helper.ready)
            helper.ready = helper.control->Search(QString(), set, databases, query);
    }
}

// Needs the main search's count, so it runs after that answer. If the main search found 120 and a
// helper 118, present leaves that helper out.
void Ztool::finishHelperSearches(int hits)
{
    for (Session& helper : m_helpers) {
        if (!helper.ready)
            continue;
        const std::optional<OriginDriver::Event> found = helper.driver->waitFor({"OnSearchResponse"});
        // The same query must give the same set, or the helper would fetch other records.
        helper.ready = found && found->name == QLatin1String("OnSearchResponse") && found->boolArg(3)
                       && found->intArg(1) == hits;
    }
}

// Asks for the records from next up to, but not including, end: next 11 and end 21 request 10
// records. waiting is set only if the request went out, so fetchRanges never waits for an answer
// to a request that was not sent; otherwise failure says why.
bool Ztool::requestNext(RangeFetch& fetch, bool full)
{
    const int wanted = fetch.end - fetch.next;
    fetch.waiting = full ? fetch.control->FullPresent(QString(), m_lastSet, fetch.next, wanted)
                         : fetch.control->Present(QString(), m_lastSet, fetch.next, wanted, QString());
    if (!fetch.waiting)
        fetch.failure = QStringLiteral("present not sent ") + fetch.control->ErrorMsg();
    return fetch.waiting;
}

// Every fetch asks for the rest of its range again whenever the target sent fewer
// records than asked (message size), until the range is complete or nothing comes.
void Ztool::fetchRanges(std::vector<RangeFetch>& fetches, bool full)
{
    // All first requests go out before any wait, so the associations work side by side.
    for (RangeFetch& fetch : fetches) {
        if (fetch.next < fetch.end)
            requestNext(fetch, full);
    }
    bool pending = true;
    // Each round takes one answer from every fetch still waiting. For the range 1 to 50, an answer
    // with 20 records moves next to 21 and a request for the other 30 follows, which keeps pending
    // set for another round.
    while (pending) {
        pending = false;
        for (RangeFetch& fetch : fetches) {
            if (!fetch.waiting)
                continue;
            fetch.waiting = false;
            const std::optional<OriginDriver::Event> event = fetch.driver->waitFor({"OnPresentResponse"});
            if (!event) {
                fetch.failure = QStringLiteral("timeout present");
                continue;
            }
            if (event->name != QLatin1String("OnPresentResponse")) {
                fetch.failure = QStringLiteral("closed %1 %2").arg(event->intArg(0)).arg(event->intArg(1));
                continue;
            }
            // An empty answer ends this fetch, since asking again could go on forever. Only a
            // status other than 0 makes it a failure; otherwise the range just ends early.
            if (event->records.isEmpty()) {
                if (event->intArg(2) != 0)
                    fetch.failure = QStringLiteral("present %1 %2 %3")
                                        .arg(event->intArg(2))
                                        .arg(event->intArg(3))
                                        .arg(event->textArg(4));
                // end no longer tells what was asked for after this, so present compares next with
                // planned to see whether a range fell short.
                fetch.end = fetch.next; // the target has no more to give
                continue;
            }
            fetch.records += event->records;
            fetch.syntaxes += event->syntaxes;
            // Advances by the records really read from the control, not by the number the answer
            // states.
            fetch.next += int(event->records.size());
            if (fetch.next < fetch.end && requestNext(fetch, full))
                pending = true;
        }
    }
}

void Ztool::present(const QStringList& args)
{
    if (args.size() < 2 || args.size() > 3)
        return error(QStringLiteral("usage: present START COUNT [B|F]"));
    const int start = args[0].toInt();
    const int count = args[1].toInt();
    const bool full = args.size() == 3 && args[2] == QLatin1String("F");
    // Text that is no number converts to 0 and is refused here as well.
    if (count <= 0)
        return error(QStringLiteral("present needs a COUNT above 0"));
    // One contiguous share of the range per usable association, the main one first.
    std::vector<std::pair<Tarnic*, OriginDriver*>> sessions{{&m_control, &m_driver}};
    for (Session& helper : m_helpers) {
        if (helper.ready)
            sessions.emplace_back(helper.control.get(), helper.driver.get());
    }
    // Never more shares than records, so no share is empty: COUNT 2 with four sessions uses two of
    // them.
    const int shares = qMin(int(sessions.size()), count);
    std::vector<RangeFetch> fetches;
    // Each share ends where the next begins, so there is neither gap nor overlap. START 1 and
    // COUNT 10 on three sessions give 1 to 3, 4 to 6 and 7 to 10. The product is taken in 64 bits
    // because count times i could overflow an int.
    for (int i = 0; i < shares; ++i)
        fetches.emplace_back(sessions[size_t(i)].first, sessions[size_t(i)].second,
                             start + int(qint64(count) * i / shares),
                             start + int(qint64(count) * (i + 1) / shares));
    fetchRanges(fetches, full);

    QList<QByteArray> records;
    QStringList syntaxes;
    // The shares are joined in range order, whichever answered first, so the output reads as if
    // one association had fetched it all.
    for (RangeFetch& fetch : fetches) {
        records += fetch.records;
        syntaxes += fetch.syntaxes;
        if (fetch.next < fetch.planned && !fetch.failure.isEmpty() && fetch.control != &m_control) {
            // What a helper could not finish, the main association fetches.
            std::vector<RangeFetch> rest{RangeFetch(&m_control, &m_driver, fetch.next, fetch.planned)};
            fetchRanges(rest, full);
            // From here on the entry stands for the main association's attempt, so the checks
            // below judge that one and not the helper's failure.
            fetch = std::move(rest.front());
            records += fetch.records;
            syntaxes += fetch.syntaxes;
        }
        // Nothing was printed so far, so a failure gives the error line alone and no partial list.
        if (!fetch.failure.isEmpty())
            return error(fetch.failure);
        if (fetch.next < fetch.planned)
            break; // the set ends here: later shares cannot follow on
    }
    print(QStringLiteral("records %1").arg(records.size()));
    printRecords(records, syntaxes);
}

// An empty result means that no Unicode character set was agreed.
QString Ztool::sessionCharset() const
{
    try {
        switch (m_control.UsingUnicode()) {
        case Tarnic::CharsetUtf8: return platform::charsets::kUtf8;
        case Tarnic::CharsetUcs2: return platform::charsets::kUcs2;
        default: return QString();
        }
    } catch (const TarnicError&) {
        return QString(); // no Init answer yet: no session character set
    }
}

#ifdef ZTOOL_WITH_RECORD
// A character set fixed for the records wins; otherwise it is chosen from the session, the record
// syntax and the record's own bytes.
QString Ztool::recordCharset(const QByteArray& record, const QString& syntax) const
{
    if (!m_recordCharset.isEmpty())
        return m_recordCharset;
    return RecordCharsetChoice::choose(sessionCharset(), syntax, RecordCharsetChoice::kHostDefault, record);
}
#endif

void Ztool::printRecords(const QList<QByteArray>& records, const QStringList& syntaxes)
{
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QByteArray& record = records.at(i);
#ifdef ZTOOL_WITH_RECORD
        // value() gives an empty string when there is no syntax for this record, where at() would
        // fail.
        const QString syntax = syntaxes.value(i);
        const QString format = RecordCharsetChoice::isUnimarcFamily(syntax) ? QStringLiteral("cnmarc")
                                                                            : QStringLiteral("usmarc");
        bool ok = true;
        QString lines = marcLines(record, recordCharset(record, syntax), &ok, format);
        // print adds a line end of its own, so one is taken off here.
        if (lines.endsWith(u'\n'))
            lines.chop(1);
        print(lines);
        // The lines that could be read are printed first; the error line follows them.
        if (!ok)
            error(QStringLiteral("record not read whole"));
#else
        Q_UNUSED(syntaxes);
        print(QStringLiteral("record %1 octets").arg(record.size()));
        print(QString());
#endif
    }
}

void Ztool::update(const QStringList& args)
{
    if (args.size() < 4 || args.size() > 5)
        return error(QStringLiteral("usage: update ACTION DB SYNTAX-OID FILE [PACKAGE-OID]"));
    const int action = updateAction(args[0]);
    if (action == 0)
        return error(QStringLiteral("unknown update action ") + args[0]);
    bool readable = false;
    const QList<QByteArray> records = readRecordFile(args[3], &readable);
    if (!readable || records.isEmpty())
        return error(QStringLiteral("no ISO 2709 record in ") + args[3]);
    if (args.size() == 5)
        m_control.setUpdatePackageOid(args[4]);
    // The records go one at a time, each waiting for its answer. A request not sent or an answer
    // that never comes stops the loop, while an error reported inside the answer is only printed
    // and the next record follows.
    for (const QByteArray& record : records) {
        // The control is told the size first, then given the bytes and syntax, and Upload sends
        // them; this is repeated for every record.
        if (!m_control.PrepareUploadRecord(int(record.size())))
            return error(QStringLiteral("update ") + m_control.ErrorMsg());
        m_control.setUploadRecordBytes(record);
        m_control.setRecordSyntax(args[2]);
        if (!m_control.Upload(args[1], action))
            return error(QStringLiteral("update not sent ") + m_control.ErrorMsg());
        const std::optional<OriginDriver::Event> event = awaitAnswer("OnESResponse", "update");
        if (!event)
            return;
        // The three texts go into one arg() call, which replaces them in a single pass; a "%5"
        // inside a text from the target thus stays as it is.
        print(QStringLiteral("es %1 update %2 code %3 esError '%4' updateError '%5' msg '%6'")
                  .arg(event->intArg(0))
                  .arg(event->intArg(2))
                  .arg(event->intArg(4))
                  .arg(event->textArg(1), event->textArg(3), event->textArg(5)));
    }
}

void Ztool::close()
{
    for (Session& helper : m_helpers)
        helper.control->CloseTimeOut();
    // The next search builds new helpers, with the settings the main control has by then.
    m_helpers.clear();
    if (!m_control.Close(QString(), 0))
        return error(QStringLiteral("close not sent"));
    // Uses waitFor directly because OnClosed is the wanted answer here; await would report it as
    // an error.
    const std::optional<OriginDriver::Event> event = m_driver.waitFor({"OnClosed"});
    if (!event)
        return error(QStringLiteral("timeout close"));
    print(QStringLiteral("closed %1").arg(event->intArg(1)));
}

void Ztool::scan(const QStringList& args)
{
    if (args.size() != 3)
        return error(QStringLiteral("usage: scan DB TERM-QUERY COUNT"));
    if (!m_control.Scan(args[0], args[1], 0, args[2].toInt(), 1))
        return error(QStringLiteral("scan not sent ") + m_control.ErrorMsg());
    const std::optional<OriginDriver::Event> event = awaitAnswer("OnScanResponse", "scan");
    if (!event)
        return;
    const int status = event->intArg(0);
    // Status 6 is the only one taken as a failure; with any other, the terms that came are
    // printed.
    if (status == 6)
        return error(QStringLiteral("scan %1 %2").arg(event->intArg(2)).arg(event->textArg(3)));
    // Prints the number of terms actually read, which can be below the entry count in the answer,
    // as the driver stops at the first term it cannot get.
    print(QStringLiteral("scan %1 %2").arg(status).arg(event->terms.size()));
    // In a UTF-8 or UCS-2 session the terms arrive as hex and are decoded before printing;
    // otherwise they are printed as they come.
    const int session = m_control.UsingUnicode();
    const bool hex = session == Tarnic::CharsetUtf8 || session == Tarnic::CharsetUcs2;
    for (const QString& term : event->terms)
        print(hex ? unhex(term) : term);
}

void Ztool::sort(const QStringList& args)
{
    if (args.size() != 2)
        return error(QStringLiteral("usage: sort SET KEYS"));
    if (!m_control.Sort(args[0], args[0], QString(), args[1]))
        return error(QStringLiteral("sort not sent ") + m_control.ErrorMsg());
    const std::optional<OriginDriver::Event> event = awaitAnswer("OnSortResponse", "sort");
    if (!event)
        return;
    // Prints the sort status, the set status, the code and the text. A sort the target rejects has
    // no error line of its own and shows only in these values.
    print(QStringLiteral("sort %1 %2 %3 %4")
              .arg(event->intArg(0))
              .arg(event->intArg(1))
              .arg(event->intArg(2))
              .arg(event->textArg(3)));
}

void Ztool::deleteSet(const QStringList& args)
{
    if (args.size() != 1)
        return error(QStringLiteral("usage: delete SET"));
    if (!m_control.Delete(args[0]))
        return error(QStringLiteral("delete not sent ") + m_control.ErrorMsg());
    const std::optional<OriginDriver::Event> event = awaitAnswer("OnDeleteResponse", "delete");
    if (!event)
        return;
    if (event->boolArg(0))
        print(QStringLiteral("deleted"));
    else
        print(QStringLiteral("delete failed %1 %2").arg(event->intArg(1)).arg(event->textArg(2)));
}

// Works on a set of its own and leaves m_lastSet alone, so a later present still reads from the
// last search.
void Ztool::explain()
{
    const QString set = QStringLiteral("explain");
    if (!m_control.ExplainSearch(set, QStringLiteral("DatabaseInfo/1")))
        return error(QStringLiteral("explain not sent ") + m_control.ErrorMsg());
    const std::optional<OriginDriver::Event> found = awaitAnswer("OnSearchResponse", "explain");
    if (!found)
        return;
    if (!found->boolArg(3))
        return error(QStringLiteral("explain %1 %2").arg(found->intArg(4)).arg(found->textArg(5)));
    const int hits = found->intArg(1);
    print(QStringLiteral("explain %1").arg(hits));
    // Without hits there is no range from 1 to hits to ask for.
    if (hits <= 0)
        return;
    if (!m_control.ExplainPresent(set, 1, hits))
        return error(QStringLiteral("explain present not sent ") + m_control.ErrorMsg());
    const std::optional<OriginDriver::Event> records = awaitAnswer("OnPresentResponse", "explain");
    if (!records)
        return;
    for (const QByteArray& record : records->records) {
        print(QString::fromUtf8(record).trimmed());
        print(QString());
    }
}

// Asks on the main association only; helpers are not included.
void Ztool::resourceReport()
{
    if (!m_control.ResourceReport())
        return error(QStringLiteral("resource report not sent ") + m_control.ErrorMsg());
    const std::optional<OriginDriver::Event> event = awaitAnswer("OnResourceReportResponse", "resource");
    if (!event)
        return;
    print(QStringLiteral("report %1 %2 %3 %4")
              .arg(event->intArg(0))
              .arg(event->intArg(1))
              .arg(event->intArg(2))
              .arg(event->textArg(4)));
}

// Masking works on a copy and replaces a password wherever it occurs, even inside a longer word.
// New output should come through here, since writing to m_out directly would skip the masking.
void Ztool::print(const QString& line)
{
    QString text = line;
    for (const QString& secret : std::as_const(m_secrets))
        text.replace(secret, QStringLiteral("***"));
    m_out << text << '\n';
}

// Only prints: it neither throws nor stops anything, so callers must return themselves. The line
// goes to the same stream as the results, and its first word tells the two apart.
void Ztool::error(const QString& text)
{
    print(QStringLiteral("error ") + text);
}
