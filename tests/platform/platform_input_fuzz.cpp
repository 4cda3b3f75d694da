// Feeds arbitrary bytes to the parts of the platform layer that read outside
// input: .reg files, code-page conversion, Like patterns and number parsing.
#include "platform/core/CodePage.h"
#include "platform/core/RegFile.h"
#include "platform/core/VbRuntime.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    QList<platform::RegOperation> operations;
    QString error;
    platform::parseRegFile(bytes, &operations, &error);

    QString text;
    for (const int codePage : {936, 932, 949, 950, 1252, 54936, 50220, 65001, 1200, 1201}) {
        platform::multiByteToWide(codePage, bytes, &text);
        QByteArray back;
        platform::wideToMultiByte(codePage, text, &back);
    }

    // The first line is a pattern, the rest the text it is matched against.
    platform::multiByteToWide(65001, bytes, &text);
    const qsizetype newline = text.indexOf(QLatin1Char('\n'));
    const QString pattern = newline < 0 ? text : text.left(newline);
    const QString subject = newline < 0 ? text : text.mid(newline + 1);
    try {
        vb::like(subject, pattern);
    } catch (const vb::RuntimeError&) {
    }
    vb::isNumeric(pattern);
    try {
        vb::val(pattern);
        vb::toLong(pattern);
    } catch (const vb::RuntimeError&) {
    }
    return 0;
}
