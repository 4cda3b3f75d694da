/*
 * Carries out one command on a settings store and prints its result as plain lines. run matches
 * the verb together with its exact number of arguments, so a known verb with a wrong count ends in
 * the usage text like an unknown one. Import and export are left to the store, while the other
 * verbs go to helpers that only read and print. Failures pass through fail, whose return value is
 * the exit code.
 */
#include "tools/qsettings/QsettingsTool.h"

#include "config/FieldDefinitionStore.h"
#include "config/HostSettings.h"
#include "config/ProxyPage.h"
#include "config/StoreNames.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"

namespace qsettings {

namespace {

int fail(QTextStream& out, const QString& text)
{
    out << "error " << text << "\n";
    return 1;
}

// "QuillcatClient\Hosts\x" as application key and section.
bool splitKeyPath(const QString& keyPath, QString* appKey, QString* section)
{
    // Empty parts are dropped, so doubled or leading backslashes do not shift the split. A path of
    // one part gives that application key and an empty section; a path without parts is refused.
    const QStringList parts = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    *appKey = parts.first();
    *section = parts.mid(1).join(QLatin1Char('\\'));
    return true;
}

int list(platform::SettingsStore& store, const QString& keyPath, QTextStream& out)
{
    QString appKey, section;
    if (!splitKeyPath(keyPath, &appKey, &section) || !store.keyExists(keyPath))
        return fail(out, QStringLiteral("no key ") + keyPath);
    for (const auto& [name, value] : store.readSection(appKey, section)) {
        // The name alone decides whether a value is protected; its text is then replaced here and
        // does not reach the output.
        out << name << "="
            << (platform::SettingsStore::isProtectedName(name) ? QStringLiteral("<protected>") : value) << "\n";
    }
    for (const QString& subkey : store.subkeys(keyPath))
        out << "[" << subkey << "]\n";
    return 0;
}

int host(platform::SettingsStore& store, const QString& name, QTextStream& out)
{
    // A name no host can have ("a\\b" would address another section) is
    // refused before anything is read.
    if (!config::isValidHostName(name))
        return fail(out, QStringLiteral("invalid host name ") + name);
    // The settings classes need a sink for their messages; this one is not connected to out, so
    // the output keeps its one "key value" a line.
    platform::ScriptedMessageSink quiet;
    const config::HostConnection c = config::HostSettings(store, quiet).connection(name);
    if (!c.listed)
        return fail(out, QStringLiteral("no host ") + name);
    const config::ProxyValues proxy = config::ProxyPage(store, quiet).fill();
    // The proxy is read without the host's name, so it is the same for each host. The password
    // line says yes only for a password that is both known and not empty.
    out << "server " << c.server << "\n"
        << "port " << c.port << "\n"
        << "charset " << c.charset << "\n"
        << "version " << c.version << "\n"
        << "databases " << c.databases.join(QLatin1Char(',')) << "\n"
        << "multidb " << (c.multiDB ? "yes" : "no") << "\n"
        << "updatepackage " << (c.updatePackage.isEmpty() ? QStringLiteral("-") : c.updatePackage) << "\n"
        << "user " << (c.userName.isEmpty() ? QStringLiteral("-") : c.userName) << "\n"
        << "password " << (c.passwordKnown && !c.password.isEmpty() ? "yes" : "no") << "\n"
        << "proxy " << (proxy.use ? proxy.server + QLatin1Char(':') + proxy.port : QStringLiteral("none")) << "\n";
    return 0;
}

int fields(platform::SettingsStore& store, const QString& format, QTextStream& out)
{
    platform::ScriptedMessageSink quiet;
    const config::FieldDefinitionStore defs(store, quiet, format);
    // An unknown format shows itself only by an empty tag list, which is therefore reported as an
    // error and not as an empty table.
    const QStringList tags = defs.fields();
    if (tags.isEmpty())
        return fail(out, QStringLiteral("no field definitions for ") + format);
    for (const QString& tag : tags) {
        out << tag << "\t" << defs.value(tag, {}, QStringLiteral("caption")) << "\t"
            << defs.value(tag, {}, QStringLiteral("repeat")) << "\t"
            << defs.value(tag, {}, QStringLiteral("necessary")) << "\t"
            << defs.subfieldKeys(tag).join(QLatin1Char(',')) << "\n";
    }
    return 0;
}

} // namespace

int run(platform::SettingsStore& store, const QStringList& command, QTextStream& out)
{
    // Checked before the verb is looked at, so a store that cannot be opened is reported even for
    // a mistyped command.
    if (!store.isOpen())
        return fail(out, QStringLiteral("cannot open the store ") + store.fileName() + QLatin1Char(' ')
                             + store.lastError());
    const QString verb = command.value(0);
    // An empty command gives -1 here and an empty verb, which match no branch and lead to the
    // usage text.
    const qsizetype arguments = command.size() - 1;
    QString error;
    if (verb == QLatin1String("import") && arguments == 1) {
        if (!store.importRegFile(command[1], &error))
            return fail(out, error.isEmpty() ? QStringLiteral("cannot import ") + command[1] : error);
        return 0;
    }
    if (verb == QLatin1String("export") && arguments == 2) {
        // A missing key is refused before exportRegFile is called with the target file.
        if (!store.keyExists(command[1]))
            return fail(out, QStringLiteral("no key ") + command[1]);
        if (!store.exportRegFile(command[2], command[1], true, &error))
            return fail(out, error.isEmpty() ? QStringLiteral("cannot write ") + command[2] : error);
        return 0;
    }
    if (verb == QLatin1String("list") && arguments == 1)
        return list(store, command[1], out);
    if (verb == QLatin1String("host") && arguments == 1)
        return host(store, command[1], out);
    if (verb == QLatin1String("fields") && arguments == 1)
        return fields(store, command[1], out);
    return fail(out, QStringLiteral("usage: qsettings [--store FILE] import FILE.reg | export KEYPATH FILE.reg"
                                    " | list KEYPATH | host NAME | fields FORMAT"));
}

} // namespace qsettings
