#pragma once
// The command interpreter of ztool: one command a line, each answered in order on the
// output. Every answer that is an error starts with "error"; the interpreter always goes
// on with the next command. Passwords given to it never appear in what it prints.

#include "tools/ztool/OriginDriver.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>
#include <vector>

class Ztool
{
public:
    Ztool(Tarnic& control, QTextStream& out, int timeoutMs);

    // Keeps a secret (an Init or proxy password) out of everything printed.
    void addSecret(const QString& secret);
    // The character set records are read in; empty: chosen per record as the program
    // chooses (the session's character set, the record syntax, leader/09).
    void setRecordCharset(const QString& charset) { m_recordCharset = charset; }
    // Large presents are fetched over this many associations at once (1: only the
    // main one). Each extra association is opened and searched like the main one.
    void setSessions(int sessions) { m_sessions = qMax(1, sessions); }
    // What "init" without arguments sends (a configured host's credentials and
    // character set); without it "init" needs its three arguments.
    void setDefaultInit(const QString& user, const QString& password, const QString& charset);

    // Connects to the control's Server and Port; false (and an error line) on failure.
    bool connectTarget();
    void execute(const QString& line);

    // Splits a command line at blanks; text in single quotes is one argument.
    static QStringList splitArguments(const QString& line);

private:
    void init(const QStringList& args);
    void search(const QStringList& args);
    void present(const QStringList& args);
    void update(const QStringList& args);
    void close();
    void scan(const QStringList& args);
    void sort(const QStringList& args);
    void deleteSet(const QStringList& args);
    void explain();
    void resourceReport();

    // One association that fetches a range of the last result set.
    struct Session
    {
        std::unique_ptr<Tarnic> control;
        std::unique_ptr<OriginDriver> driver;
        bool ready = false; // initialised and searched like the main association
    };
    struct RangeFetch
    {
        RangeFetch(Tarnic* c, OriginDriver* d, int from, int to)
            : control(c), driver(d), next(from), end(to), planned(to)
        {
        }
        Tarnic* control;
        OriginDriver* driver;
        int next;    // first record not fetched yet
        int end;     // one behind the last record to fetch
        int planned; // end as planned, before the target ran out of records
        QList<QByteArray> records;
        QStringList syntaxes; // the syntax OID of each record
        bool waiting = false;
        QString failure;
    };
    void startHelperSearches(const QString& databases, const QString& query, const QString& set);
    void finishHelperSearches(int hits);
    bool requestNext(RangeFetch& fetch, bool full);
    void fetchRanges(std::vector<RangeFetch>& fetches, bool full);

    // Waits for the named event; a timeout or a close is printed as an error.
    std::optional<OriginDriver::Event> await(const char* name, const char* command);
    // The same, but only the named event itself comes back.
    std::optional<OriginDriver::Event> awaitAnswer(const char* name, const char* command);
    void printRecords(const QList<QByteArray>& records, const QStringList& syntaxes);
    // The set the record is read in: --charset, or as the program decides.
    QString recordCharset(const QByteArray& record, const QString& syntax) const;
    // The session's character set as the record reader's rule names it; empty for none.
    QString sessionCharset() const;
    void print(const QString& line);
    void error(const QString& text);

    Tarnic& m_control;
    OriginDriver m_driver;
    QTextStream& m_out;
    QStringList m_secrets;
    QString m_recordCharset;
    QString m_lastSet = QStringLiteral("default");
    int m_sessions = 1;
    std::vector<Session> m_helpers;
    QString m_initUser, m_initPassword, m_initCharset; // to open the helpers alike
    bool m_hasDefaultInit = false;
    QString m_defaultUser, m_defaultPassword, m_defaultCharset;
};
