/*
 * Looks up interface texts by number in the current language, one process-wide value that starts
 * from the system locale and that setUiLanguage replaces.
 */
#include "shell/InterfaceTexts.h"

#include "platform/core/StringTable.h"
#include "shell/ShellState.h"

#include <QLocale>

static void initShellStringsResource()
{
    // Q_INIT_RESOURCE must not be used inside a namespace, so this wrapper stands at global scope.
    Q_INIT_RESOURCE(shell_strings);
}

namespace shell {

namespace {

int& languageSetting()
{
    static int language = QLocale::system().language() == QLocale::English ? 1033 : 2052;
    return language;
}

template <std::size_t N>
bool loadRange(std::array<QString, N>& texts, int firstId)
{
    bool complete = true;
    for (std::size_t i = 0; i < N; ++i) {
        const int id = firstId + int(i);
        // uiString registers the resource, so it has to run before hasString. A missing entry does
        // not end the loop.
        texts[i] = uiString(id);
        complete = complete && platform::hasString(id, uiLanguage());
    }
    return complete;
}

} // namespace

int uiLanguage()
{
    return languageSetting();
}

void setUiLanguage(int language)
{
    languageSetting() = language;
}

QString uiString(int id)
{
    registerShellStrings();
    return platform::loadString(id, uiLanguage());
}

void registerShellStrings()
{
    static const bool registered = [] {
        initShellStringsResource();
        platform::reloadStringTable();
        return true;
    }();
    (void)registered;
}

bool loadMessageTexts(InterfaceTextArrays& texts)
{
    return loadRange(texts.messageTexts, 2200);
}

bool loadLabelTexts(InterfaceTextArrays& texts)
{
    return loadRange(texts.labelTexts, 2100);
}

} // namespace shell
