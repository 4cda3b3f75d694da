/*
 * Provides the fallback sink, which writes control messages to stderr. A single function-local
 * instance, built on first use, serves all callers.
 */
#include "z39_50_control/TarnicMessageSink.h"

#include <cstdio>

TarnicMessageSink::~TarnicMessageSink() = default;

namespace {

class StandardErrorSink : public TarnicMessageSink
{
public:
    void controlMessage(int stringId, const QString& text) override
    {
        std::fprintf(stderr, "Tarnic [%d]: %s\n", stringId, text.toLocal8Bit().constData());
    }
};

} // namespace

TarnicMessageSink& TarnicMessageSink::standardError()
{
    static StandardErrorSink sink;
    return sink;
}
