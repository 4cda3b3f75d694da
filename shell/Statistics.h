#pragma once
// The statistics row written after each upload and each record fetched into the
// local store.

#include <QString>

namespace platform {
class MessageSink;
}

namespace shell {

class LocalStore;
struct LoginState;

// Inserts (today, now, loginuser, server, control number, status) into the
// store's table_stat. On a database error it reports through showError to
// messages and returns false.
bool addStatistic(LocalStore& store, const LoginState& login, platform::MessageSink& messages,
                  const QString& controlNumber, const QString& status, const QString& server);

} // namespace shell
