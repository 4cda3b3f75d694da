#pragma once
// The command interpreter of ztool: one command a line, each answered in order on the
// output. Every answer that is an error starts with "error"; the interpreter always goes
// on with the next command. Passwords given to it never appear in what it prints.

#include "tools/ztool/OriginDriver.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

class Ztool
{
public:
    Ztool(Tarnic& control, QTextStream& out, int timeoutMs);

    // Keeps a secret (an Init or proxy password) out of everything printed.
    void addSecret(const QString& secret);
    // The character set records are read in; empty: chosen per record and session.
    void setRecordCharset(const QString& charset) { m_recordCharset = charset; }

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

    std::optional<OriginDriver::Event> await(std::initializer_list<const char*> names,
                                             const char* command);
    void printRecords(const QList<QByteArray>& records);
    QString recordCharset(const QByteArray& record) const;
    void print(const QString& line);
    void error(const QString& text);

    Tarnic& m_control;
    OriginDriver m_driver;
    QTextStream& m_out;
    QStringList m_secrets;
    QString m_recordCharset;
    QString m_lastSet = QStringLiteral("default");
};
