#pragma once
// The last word on an error that the code where it happened did not foresee:
// a command or an event handler that throws. The program says what went
// wrong and goes on with every window as it was; ending the program would
// lose whatever the cataloguer had not yet saved.
//
// Said through the sink main() installs (the program's message boxes); before
// that, and in tools and tests that install none, through the sink of a run
// without message boxes (standard error). The installed sink must outlive its
// installation.

#include <exception>

#include <QString>

namespace platform {
class MessageSink;
}

namespace shell {

// null: back to standard error.
void setUnexpectedErrorSink(platform::MessageSink* messages);
platform::MessageSink& unexpectedErrorSink();

// "程序出错：类型不匹配（错误 13）" for a run-time error, "程序出错：" and the
// exception's own text for any other, "程序出错" for something no exception class describes.
QString unexpectedErrorText(const std::exception_ptr& error);
// The text of the exception being handled, through the installed sink. Call it only in a catch block.
void reportUnexpectedError();

} // namespace shell
