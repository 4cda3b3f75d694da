#include "shell/UnexpectedError.h"

#include "platform/core/MessageSink.h"
#include "platform/core/VbRuntime.h"
#include "shell/SinkMessages.h"

namespace shell {

namespace {

const QString kProgramFailed = QStringLiteral("程序出错");

platform::MessageSink* g_unexpectedErrorSink = nullptr;

} // namespace

void setUnexpectedErrorSink(platform::MessageSink* messages)
{
    g_unexpectedErrorSink = messages;
}

platform::MessageSink& unexpectedErrorSink()
{
    return g_unexpectedErrorSink ? *g_unexpectedErrorSink : platform::messageSink();
}

QString unexpectedErrorText(const std::exception_ptr& error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const vb::RuntimeError& e) {
        return kProgramFailed + QStringLiteral("：") + e.text() + QStringLiteral("（错误 ")
            + QString::number(e.number()) + QStringLiteral("）");
    } catch (const std::exception& e) {
        const QString what = QString::fromLocal8Bit(e.what());
        return what.isEmpty() ? kProgramFailed : kProgramFailed + QStringLiteral("：") + what;
    } catch (...) {
    }
    return kProgramFailed;
}

void reportUnexpectedError()
{
    tell(unexpectedErrorSink(), unexpectedErrorText(std::current_exception()), platform::Buttons::Ok,
         platform::Icon::Critical);
}

} // namespace shell
