/*
 * Looks up the query windows' texts, registering them on first use, and words or checks what the
 * windows share in messages.
 */
#include "query/QueryTexts.h"

#include "platform/core/StringTable.h"
#include "shell/InterfaceTexts.h"
#include "shell/SinkMessages.h"

// Stays outside the namespace because Q_INIT_RESOURCE declares an extern function that would
// otherwise be looked up inside query.
static void initQueryStringsResource()
{
    Q_INIT_RESOURCE(query_strings);
}

namespace query {

void registerQueryStrings()
{
    static const bool registered = [] {
        shell::registerShellStrings();
        initQueryStringsResource();
        platform::reloadStringTable();
        return true;
    }();
    (void)registered;
}

QString queryText(int id)
{
    registerQueryStrings();
    return shell::uiString(id);
}

QString unknownQueryPointMessage(const QString& label)
{
    return QStringLiteral("检索点【%1】未定义").arg(label);
}

bool acceptTypedTerm(const QString& term, platform::MessageSink& sink)
{
    if (!term.contains(QLatin1Char('"')))
        return true;
    shell::tell(sink, kNoQuotes);
    return false;
}

} // namespace query
