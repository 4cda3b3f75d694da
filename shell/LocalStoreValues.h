#pragma once
// How the local store's tables turn row values into bound values and back:
// a null string, a null byte array or an empty optional is stored as NULL,
// and NULL reads back as the null value.

#include <QByteArray>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <optional>

namespace shell::storevalues {

inline QVariant optionalInt(const std::optional<int>& v)
{
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int));
}

inline QVariant text(const QString& s)
{
    return s.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

inline QVariant bytes(const QByteArray& b)
{
    return b.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(b);
}

// A text column that is NOT NULL stores a missing value as the empty text.
inline QString notNull(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

inline std::optional<int> readOptionalInt(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

inline QString readText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// The first column of a row as a number (counts, flags).
inline int readInt(const QSqlQuery& q)
{
    return q.value(0).toInt();
}

} // namespace shell::storevalues
