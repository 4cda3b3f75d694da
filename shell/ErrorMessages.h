#pragma once
// The central error message service and the message for configuration gaps.

#include "shell/ErrorNumbers.h"

#include <QString>

namespace platform {
class MessageSink;
}

namespace shell {

class LocalStore;

// The fixed message for a known error number through messages, titled
// "Quillon"; unknown numbers show nothing. After a missing table the store is
// opened again on its file (a failure to is shown too).
void showError(platform::MessageSink& messages, LocalStore& store, int errorNumber,
               const QString& text = QString());
// The fixed message alone, for an error that is not the local store's (a
// record's, a file's): nothing is opened again.
void showFixedError(platform::MessageSink& messages, int errorNumber, const QString& text = QString());
// The fixed message of configuration error n (0..5) through messages; other n
// show nothing.
void showConfigError(platform::MessageSink& messages, int n);

} // namespace shell
