#pragma once
// Small worlds for the validation tests: a settings store in a temporary
// folder filled from a compact .reg body, a scripted message sink, and
// records written as lines ("TAG" then content for control fields, "TAG II"
// then "|a..." content for data fields).
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "record/colfield.h"
#include "shell/InterfaceTexts.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace validationtest {

// "[section]" lines name keys below QuillcatClient; "name=value" lines their values.
inline QString regText(const QString& body)
{
    QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n");
    for (const QString& raw : body.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            text += QStringLiteral("\r\n[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\") + line.mid(1)
                    + QStringLiteral("\r\n");
            continue;
        }
        const int eq = raw.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        auto quote = [](QString s) {
            return QLatin1Char('"') + s.replace(QLatin1String("\\"), QLatin1String("\\\\")) + QLatin1Char('"');
        };
        text += quote(raw.left(eq).trimmed()) + QLatin1Char('=') + quote(raw.mid(eq + 1)) + QStringLiteral("\r\n");
    }
    return text;
}

class StoreWorld
{
public:
    StoreWorld() { shell::setUiLanguage(2052); }
    platform::SettingsStore& store() { return m_store; }
    platform::ScriptedMessageSink& messages() { return m_messages; }
    QString folder() const { return m_dir.path(); }
    bool importReg(const QString& body)
    {
        const QString path = m_dir.filePath(QStringLiteral("fixture.reg"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(regText(body).toUtf8());
        file.close();
        QString error;
        return m_store.importRegFile(path, &error);
    }

private:
    QTemporaryDir m_dir;
    platform::SettingsStore m_store{m_dir.filePath(QStringLiteral("settings.db"))};
    platform::ScriptedMessageSink m_messages;
};

// "001 text" a control field (tags below 010 and 000), "245 10|aTitle" a data field.
inline ColfieldPtr makeRecord(const QString& format, const QStringList& lines)
{
    auto record = std::make_shared<colfield>();
    record->submarclen = 1;
    record->marctype = format;
    for (const QString& line : lines) {
        const QString tag = line.left(3);
        const bool control = tag < QLatin1String("010");
        if (control)
            record->append(tag, QString(), line.mid(4), format, QStringLiteral("nothing"));
        else
            record->append(tag, line.mid(4, 2), line.mid(6), format, QStringLiteral("nothing"));
    }
    return record;
}

} // namespace validationtest
