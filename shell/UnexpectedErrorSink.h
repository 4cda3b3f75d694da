#pragma once
// Where the windows' command registries and the application object say an
// error nobody foresaw (UnexpectedError.h): one sink for the whole run that
// passes each message on to the sink main() installs (the program's message
// boxes), or, before that and in tests and tools that install none, to the
// sink of a run without message boxes (standard error). The installed sink
// must outlive its installation.

namespace platform {
class MessageSink;
}

namespace shell {

// null: back to standard error.
void setUnexpectedErrorSink(platform::MessageSink* messages);
// The same object for the whole run, whatever is installed.
platform::MessageSink& unexpectedErrorSink();

} // namespace shell
