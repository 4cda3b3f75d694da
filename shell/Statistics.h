#pragma once
// The statistics row written after each upload and each record fetched into the
// local store.

#include <QString>

namespace shell {

// Inserts (today, now, loginuser, server, control number, status) into
// table_stat. On a database error it reports through showError and returns false.
bool addStatistic(const QString& controlNumber, const QString& status, const QString& server);

} // namespace shell
