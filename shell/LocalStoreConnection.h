#pragma once
// One named Qt SQL connection to a local store file, with the outcome of the
// last call and the statement helpers the store's tables run their statements
// through. Every statement is prepared and takes its values bound in order; a
// change runs in one transaction, and a transaction opened inside another one
// joins it. The connection is removed again when the object closes or goes.
// Statement text comes from the tables' own code; values may be anything.

#include "shell/ErrorNumbers.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <type_traits>

class QSqlError;

namespace shell {

class LocalStoreConnection
{
public:
    explicit LocalStoreConnection(const QString& name);
    ~LocalStoreConnection();
    LocalStoreConnection(const LocalStoreConnection&) = delete;
    LocalStoreConnection& operator=(const LocalStoreConnection&) = delete;

    // Opens file under this object's name. A name that another object has
    // open is never taken over: closing one must not pull the connection from
    // under the other.
    bool openFile(const QString& file);
    void close();
    bool isOpen() const { return m_open; }
    QString name() const { return m_name; }
    QSqlDatabase db() const;

    LocalStoreError error() const { return m_error; }
    QString errorText() const { return m_errorText; }
    void clearError();
    // Records a failure; always false, so that callers can return it.
    bool fail(LocalStoreError kind, const QString& text);
    bool fail(const QSqlError& e);
    // Clears the last outcome; false (with an error) when the file is not open.
    bool ready();

    // Prepares and runs one statement with its values bound in order.
    bool exec(QSqlQuery& q, const QString& sql, const QVariantList& values = {});
    bool exec(const QString& sql, const QVariantList& values = {});

    // Runs change as one transaction: all of it or nothing. Inside another
    // transaction it joins that one, whose outcome then decides.
    bool transaction(const std::function<bool()>& change);

    // Every row of a query, each made by read; an empty list on an error.
    template <typename Read>
    QList<std::invoke_result_t<Read, const QSqlQuery&>> selectRows(const QString& sql, const QVariantList& values,
                                                                   Read read)
    {
        QList<std::invoke_result_t<Read, const QSqlQuery&>> out;
        if (!ready())
            return out;
        QSqlQuery q(db());
        if (!exec(q, sql, values))
            return out;
        while (q.next())
            out.append(read(q));
        return out;
    }

    // The first row of a query made by read; none when there is none or on an error.
    template <typename Read>
    std::optional<std::invoke_result_t<Read, const QSqlQuery&>> selectFirst(const QString& sql,
                                                                            const QVariantList& values, Read read)
    {
        if (!ready())
            return std::nullopt;
        QSqlQuery q(db());
        if (!exec(q, sql, values) || !q.next())
            return std::nullopt;
        return read(q);
    }

    // The kind of failure a database error is.
    static LocalStoreError classify(const QSqlError& e);

private:
    QString m_name;
    bool m_open = false;
    bool m_ownsConnection = false;
    int m_transactionDepth = 0;
    LocalStoreError m_error = LocalStoreError::None;
    QString m_errorText;
};

} // namespace shell
