#pragma once
// One run of the query tool: a query window state over a settings store (a
// temporary one, optionally loaded from a .reg file) and a local store in a
// temporary folder for the history command. Each command line is carried out
// as the query window would carry it out; its output and every message go to
// the given stream ("error TEXT" for a message).

#include "query/QueryWindowState.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"

#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

class QueryToolSession
{
public:
    explicit QueryToolSession(QTextStream& out);
    ~QueryToolSession();
    // False (with the reason printed) when the file could not be loaded.
    bool loadSettings(const QString& regFile);
    // The first showing of the window.
    void open();
    // One command line; false for an unknown command or bad arguments.
    bool run(const QString& line);

private:
    class Sink : public platform::MessageSink
    {
    public:
        explicit Sink(QTextStream& out) : m_out(out) {}
        platform::Answer show(const QString& text, platform::Buttons buttons, platform::Icon,
                              const QString&) override;
    private:
        QTextStream& m_out;
    };

    bool add(const QStringList& words, const QString& line);
    bool limit(const QStringList& words);
    bool history(const QStringList& words);
    void printResults();
    void printTree();
    void printRows();

    QTextStream& m_out;
    Sink m_sink;
    QTemporaryDir m_dir;
    std::unique_ptr<platform::SettingsStore> m_store;
    query::QueryWindowState m_state;
};
