#pragma once
// What the editing core's tests share, and the editor's tests with them: an
// application object for the models' fonts, records built from short
// descriptions, and a settings store in a temporary folder that .reg text is
// imported into.

#include "platform/core/SettingsStore.h"
#include "record/colfield.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace editortest {

// Fonts of the grid's cells need an application object (gtest binaries).
#ifdef GOOGLETEST_INCLUDE_GTEST_GTEST_H_
class GuiApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "editor_test";
        static char* argv[] = {name};
        m_app = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_app;
};
#endif

struct FieldSpec
{
    const char* tag;
    const char* indicator; // "" for a control field
    const char* content;   // text form ("|a..."); a control field's data
};

inline ColfieldPtr makeRecord(const QString& format, std::initializer_list<FieldSpec> fields)
{
    auto record = std::make_shared<colfield>();
    record->submarclen = 1;
    record->marctype = format;
    for (const FieldSpec& f : fields) {
        const QString tag = QString::fromUtf8(f.tag);
        const QString content = QString::fromUtf8(f.content);
        record->append(tag, QString::fromUtf8(f.indicator), content, format, QStringLiteral("nothing"));
    }
    return record;
}

// The store's .reg text from "[QuillcatClient\\...]" key lines and "name=value" lines.
inline QString regText(const QString& body)
{
    QString text = QStringLiteral("Windows Registry Editor Version 5.00\n\n");
    for (const QString& line : body.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('['))) {
            text += QStringLiteral("[HKEY_CURRENT_USER\\Software\\Quillon\\") + line.mid(1) + QLatin1Char('\n');
        } else if (line.contains(QLatin1Char('='))) {
            const int eq = line.indexOf(QLatin1Char('='));
            auto quote = [](QString s) {
                return QLatin1Char('"') + s.replace(QLatin1String("\\"), QLatin1String("\\\\")) + QLatin1Char('"');
            };
            text += quote(line.left(eq)) + QLatin1Char('=') + quote(line.mid(eq + 1)) + QLatin1Char('\n');
        }
    }
    return text;
}

inline bool importSettings(platform::SettingsStore& store, const QString& folder, const QString& body)
{
    const QString path = folder + QStringLiteral("/fixture.reg");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(regText(body).toUtf8());
    file.close();
    QString error;
    return store.importRegFile(path, &error);
}

struct SettingsFixture
{
    QTemporaryDir dir;
    platform::SettingsStore store{dir.path() + QStringLiteral("/settings.db")};

    bool configure(const QString& body) { return importSettings(store, dir.path(), body); }
};

} // namespace editortest
