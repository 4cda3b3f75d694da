#pragma once
// The last word on an error that the code where it happened did not foresee:
// a command or an event handler that throws. The program says what went
// wrong and goes on with every window as it was; ending the program would
// lose whatever the cataloguer had not yet saved. Where the program says it
// is UnexpectedErrorSink.h.

#include <exception>

#include <QString>

namespace platform {
class MessageSink;
}

namespace shell {

// "程序出错：类型不匹配（错误 13）" for a run-time error, "程序出错：" and the
// exception's own text for any other, "程序出错" for something no exception class describes.
QString unexpectedErrorText(const std::exception_ptr& error);
// The text of the exception being handled, through messages. Call it only in a catch block.
void reportUnexpectedError(platform::MessageSink& messages);

} // namespace shell
