/*
 * Looks up the numbered texts, loading their string table at the first request, and joins them
 * into status lines.
 */
#include "results/ResultsTexts.h"

#include "platform/core/StringTable.h"
#include "shell/InterfaceTexts.h"

// Stays outside the namespace because Q_INIT_RESOURCE declares a function that must resolve at
// global scope.
static void initResultsStringsResource()
{
    Q_INIT_RESOURCE(results_strings);
}

namespace results {

QString resultsText(int id)
{
    static const bool registered = [] {
        shell::registerShellStrings();
        initResultsStringsResource();
        platform::reloadStringTable();
        return true;
    }();
    (void)registered;
    return shell::uiString(id);
}

QString serverStatus(const QString& server, const QString& databases, std::initializer_list<int> ids)
{
    QString text = server + QStringLiteral("的") + databases;
    for (int id : ids)
        text += resultsText(id);
    return text;
}

} // namespace results
