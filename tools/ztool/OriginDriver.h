#pragma once
// Drives one Tarnic control synchronously: every event the control emits is recorded
// (with copies of the records and scan terms, which exist only inside the handlers),
// and waitFor runs the Qt event loop until the event that answers a request arrives,
// the connection closes, or the time runs out. Used by ztool and by the integration
// tests, which script an origin the way a host window would.

#include "z39_50_control/Tarnic.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <initializer_list>
#include <optional>

class OriginDriver
{
public:
    struct Event
    {
        QString name;
        QVariantList args;
        QList<QByteArray> records; // OnPresentResponse, OnSegmentArrive, OnESResponse
        QStringList syntaxes;      // the record syntax OID of each record
        QStringList terms;         // OnScanResponse: Term(0) ... Term(n - 1)

        int intArg(int i) const { return args.value(i).toInt(); }
        bool boolArg(int i) const { return args.value(i).toBool(); }
        QString textArg(int i) const { return args.value(i).toString(); }
    };

    explicit OriginDriver(Tarnic& control, int timeoutMs = 10000) : m_control(control), m_timeoutMs(timeoutMs)
    {
        connectSignals();
    }

    Tarnic& control() { return m_control; }
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    // Credentials to answer a target's access control request with, from inside the
    // handler as a host would; without them the request is only recorded.
    void setAccessCredentials(const QString& userName, const QString& password)
    {
        m_accessUser = userName;
        m_accessPassword = password;
    }

    // While a wait runs, events it does not wait for (nor OnClosed) are dropped instead
    // of recorded: a tool that only ever waits keeps no backlog, however much a target
    // sends. Off by default: tests look at every event.
    void setKeepOnlyAwaited(bool only) { m_keepOnlyAwaited = only; }

    const QList<Event>& events() const { return m_events; }
    void clearEvents() { m_events.clear(); }

    // Runs the event loop until one of the named events arrives (it is taken out of
    // the record), or OnClosed when it is not among them, or the time is up.
    std::optional<Event> waitFor(std::initializer_list<const char*> names)
    {
        QStringList wanted;
        for (const char* name : names)
            wanted.append(QString::fromLatin1(name));
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(m_timeoutMs);
        m_awaited = wanted;
        std::optional<Event> event;
        while (!(event = take(wanted)) && timer.isActive()) {
            m_wake = &loop;
            loop.exec();
            m_wake = nullptr;
        }
        m_awaited.clear();
        return event;
    }

    // The usual opening: Connect and wait for OnConnected, then Init and wait for
    // OnInitResponse. Function 3 asks for every service the control knows.
    std::optional<Event> connectAndInit(const QString& user, const QString& password, const QString& charset,
                                        int function = 3)
    {
        if (!m_control.Connect())
            return std::nullopt;
        std::optional<Event> connected = waitFor({"OnConnected"});
        if (!connected || connected->name != QLatin1String("OnConnected") || connected->intArg(0) != 0)
            return connected;
        if (!m_control.Init(user, password, charset, false, function))
            return std::nullopt;
        return waitFor({"OnInitResponse"});
    }

private:
    std::optional<Event> take(const QStringList& wanted)
    {
        for (qsizetype i = 0; i < m_events.size(); ++i) {
            const QString& name = m_events.at(i).name;
            if (wanted.contains(name) || name == QLatin1String("OnClosed"))
                return m_events.takeAt(i);
        }
        return std::nullopt;
    }

    // The event's entry for its details, or nullptr when it is not kept.
    Event* record(const char* name, QVariantList args)
    {
        const QString event = QString::fromLatin1(name);
        if (m_keepOnlyAwaited && !m_awaited.isEmpty() && !m_awaited.contains(event)
            && event != QLatin1String("OnClosed"))
            return nullptr;
        m_events.append({event, std::move(args), {}, {}, {}});
        if (m_wake)
            m_wake->quit();
        return &m_events.last();
    }

    // The current-record list, read inside the handler: a segment's records are gone
    // once it returns, and the next response replaces any list.
    void readRecords(Event* event)
    {
        if (!event)
            return;
        try {
            do {
                event->records.append(m_control.RecordBytes());
                event->syntaxes.append(m_control.RecordSyntax());
            } while (m_control.PrepareNextRecord());
        } catch (const TarnicError&) {
            // no (further) current record
        }
    }

    void connectSignals()
    {
        Tarnic* c = &m_control;
        QObject::connect(c, &Tarnic::OnConnected, c, [this](int code) { record("OnConnected", {code}); });
        QObject::connect(c, &Tarnic::OnProxyConnected, c,
                         [this](int code) { record("OnProxyConnected", {code}); });
        QObject::connect(c, &Tarnic::OnInitResponse, c,
                         [this](const QString& version, const QString& options, const QString& id,
                                const QString& name, const QString& implVersion, const QString& charset,
                                const QString& notify, bool result, int code, const QString& text) {
                             record("OnInitResponse", {version, options, id, name, implVersion, charset, notify,
                                                       result, code, text});
                         });
        QObject::connect(c, &Tarnic::OnSearchResponse, c,
                         [this](const QString& ref, int count, int setStatus, bool result, int code,
                                const QString& text, const QString& additional) {
                             record("OnSearchResponse", {ref, count, setStatus, result, code, text, additional});
                         });
        QObject::connect(c, &Tarnic::OnPresentResponse, c,
                         [this](const QString& ref, int returned, int status, int code, const QString& text) {
                             readRecords(record("OnPresentResponse", {ref, returned, status, code, text}));
                         });
        QObject::connect(c, &Tarnic::OnSegmentArrive, c, [this](int returned, int code, const QString& text) {
            readRecords(record("OnSegmentArrive", {returned, code, text}));
        });
        QObject::connect(
            c, &Tarnic::OnESResponse, c,
            [this](int esStatus, const QString& esError, int updateStatus, const QString& updateError, int code,
                   const QString& text) {
                readRecords(record("OnESResponse", {esStatus, esError, updateStatus, updateError, code, text}));
            });
        QObject::connect(c, &Tarnic::OnDeleteResponse, c, [this](bool deleted, int code, const QString& text) {
            record("OnDeleteResponse", {deleted, code, text});
        });
        QObject::connect(c, &Tarnic::OnAccessRequest, c, [this](const QString& challenge) {
            record("OnAccessRequest", {challenge});
            if (!m_accessUser.isEmpty())
                m_control.Access(m_accessUser, m_accessPassword);
        });
        QObject::connect(c, &Tarnic::OnSortResponse, c,
                         [this](int status, int setStatus, int code, const QString& text) {
                             record("OnSortResponse", {status, setStatus, code, text});
                         });
        QObject::connect(c, &Tarnic::OnResourceReportResponse, c,
                         [this](int status, int current, int total, int code, const QString& text) {
                             record("OnResourceReportResponse", {status, current, total, code, text});
                         });
        QObject::connect(c, &Tarnic::OnScanResponse, c,
                         [this](int status, int entries, int code, const QString& text) {
                             QStringList terms;
                             for (int i = 0; i < entries; ++i) {
                                 try {
                                     terms.append(m_control.Term(i));
                                 } catch (const TarnicError&) {
                                     break;
                                 }
                             }
                             if (Event* e = record("OnScanResponse", {status, entries, code, text}))
                                 e->terms = terms;
                         });
        QObject::connect(c, &Tarnic::OnClosed, c, [this](int code, int reason) {
            record("OnClosed", {code, reason});
        });
    }

    Tarnic& m_control;
    int m_timeoutMs;
    QString m_accessUser;
    QString m_accessPassword;
    QList<Event> m_events;
    QStringList m_awaited; // the events the running wait is for
    bool m_keepOnlyAwaited = false;
    QEventLoop* m_wake = nullptr;
};
