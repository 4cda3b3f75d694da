/*
 * Fills a settings store that has no client key from the .reg files of the program folder.
 * importWhenEmpty works through the list from seedFiles and reports unreadable files and skipped
 * lines through warn, without ending the loop. If no file brings the client key, the next call
 * imports again.
 */
#include "shell/SeedImport.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "shell/SinkMessages.h"

#include <QDir>

namespace shell {

const QString SeedImport::kFolder = QStringLiteral("settings");

SeedImport::SeedImport(platform::SettingsStore& settings, platform::MessageSink& messages)
    : m_settings(settings), m_messages(messages)
{
}

QStringList SeedImport::seedFiles(const QString& programFolder)
{
    // An empty path would make QDir look below the current directory.
    if (programFolder.isEmpty())
        return {};
    const QDir folder(QDir(programFolder).filePath(kFolder));
    QStringList files;
    const QStringList names = folder.entryList({QStringLiteral("*.reg")}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        files.append(folder.filePath(name));
    return files;
}

bool SeedImport::isSeeded(const platform::SettingsStore& settings)
{
    return settings.keyExists(platform::kClientKey);
}

void SeedImport::warn(const QString& what)
{
    // The text passed in must come without a full stop; the fixed ending supplies it.
    shell::tell(m_messages, what + QStringLiteral("。其余的设置照常导入。"), platform::Buttons::Ok,
                platform::Icon::Warning);
}

int SeedImport::importWhenEmpty(const QString& programFolder)
{
    // Asked once, before the loop: the first file may bring the client key, and the others still
    // have to follow.
    if (!m_settings.isOpen() || isSeeded(m_settings))
        return 0;
    int imported = 0;
    for (const QString& file : seedFiles(programFolder)) {
        QString error;
        QStringList skipped;
        if (m_settings.importRegFile(file, &error, &skipped)) {
            ++imported;
            // One bad line costs that line only: the rest of the file is in.
            if (!skipped.isEmpty())
                warn(QStringLiteral("注册表文件 %1 中有无法读取的行（%2），已跳过")
                         .arg(file, skipped.join(QStringLiteral("；"))));
            continue;
        }
        // The other files still give the program most of its settings.
        warn(error);
    }
    return imported;
}

} // namespace shell
