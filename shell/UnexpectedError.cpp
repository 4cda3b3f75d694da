/*
 * Turns an exception into the text shown to the user. The exception is rethrown locally so that
 * the catch clauses can sort it by type.
 */
#include "shell/UnexpectedError.h"

#include "platform/core/MessageSink.h"
#include "platform/core/VbRuntime.h"
#include "shell/SinkMessages.h"

namespace shell {

namespace {

const QString kProgramFailed = QStringLiteral("程序出错");

} // namespace

QString unexpectedErrorText(const std::exception_ptr& error)
{
    // A null pointer throws nothing and falls through to the plain text at the end, as does a type
    // that neither named clause catches.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const vb::RuntimeError& e) {
        return kProgramFailed + QStringLiteral("：") + e.text() + QStringLiteral("（错误 ")
               + QString::number(e.number()) + QStringLiteral("）");
    } catch (const std::exception& e) {
        const QString what = QString::fromLocal8Bit(e.what());
        // An empty exception text would leave a dangling colon, so the plain text is used.
        return what.isEmpty() ? kProgramFailed : kProgramFailed + QStringLiteral("：") + what;
    } catch (...) {
    }
    return kProgramFailed;
}

void reportUnexpectedError(platform::MessageSink& messages)
{
    tell(messages, unexpectedErrorText(std::current_exception()), platform::Buttons::Ok, platform::Icon::Critical);
}

} // namespace shell
