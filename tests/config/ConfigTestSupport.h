#pragma once
// A settings store in a temporary folder and a scripted message sink for the
// tests of the connection settings, with small .reg fixtures written inline,
// and program services over them with a login, notices, a closed local store
// and a window factory of the world's own.

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "shell/LocalStore.h"
#include "shell/ProgramServices.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace configtest {

class StoreWorld
{
public:
    StoreWorld() : m_store(std::make_unique<platform::SettingsStore>(m_dir.filePath("settings.db"))) {}

    platform::SettingsStore& store() { return *m_store; }
    platform::ScriptedMessageSink& messages() { return m_messages; }
    // Tests register the windows the services' logic asks for here.
    shell::WindowFactory& windows() { return m_windows; }
    const shell::ProgramServices& services() const { return m_services; }
    QString folder() const { return m_dir.path(); }

    // Imports a .reg text; keys are written below the client key, as
    // "[Hosts\\HostListing]", or below the installation key as "[myapp\\...]".
    bool importReg(const QString& body, QString* error = nullptr)
    {
        QString text = body;
        text.replace(QStringLiteral("\n["),
                     QStringLiteral("\n[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\"));
        if (text.startsWith(QLatin1Char('[')))
            text = QStringLiteral("[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\") + text.mid(1);
        const QString file = m_dir.filePath(QStringLiteral("fixture.reg"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        out.write(QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n").toUtf8());
        out.write(text.toUtf8());
        out.close();
        return m_store->importRegFile(file, error);
    }

    QString client(const QString& section, const QString& name) const
    {
        return m_store->readSetting(platform::kClientKey, section, name);
    }
    QString install(const QString& section, const QString& name) const
    {
        return m_store->readSetting(platform::kInstallKey, section, name);
    }
    bool hasClient(const QString& section, const QString& name) const
    {
        return m_store->hasSetting(platform::kClientKey, section, name);
    }
    // "name=value" of each value of a section, in stored order.
    QStringList pairs(const QString& appKey, const QString& section) const
    {
        QStringList out;
        for (const auto& pair : m_store->readSection(appKey, section))
            out.append(pair.first + QLatin1Char('=') + pair.second);
        return out;
    }
    QStringList names(const QString& appKey, const QString& section) const
    {
        QStringList out;
        for (const auto& pair : m_store->readSection(appKey, section))
            out.append(pair.first);
        return out;
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<platform::SettingsStore> m_store;
    platform::ScriptedMessageSink m_messages;
    shell::LoginState m_login;
    shell::LocalStore m_localStore{QStringLiteral("configWorld")};
    shell::NoticeState m_notices;
    shell::WindowFactory m_windows;
    shell::ProgramServices m_services{*m_store, m_messages, m_login, m_localStore, m_notices, m_windows};
};

} // namespace configtest
