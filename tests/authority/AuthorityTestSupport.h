#pragma once
// What the authority editor's tests share: a settings store in a temporary
// folder with field definitions written into it, a scripted message sink,
// and one window's state over plain grid and tree models with its logic,
// built from short record descriptions.

#include "authority/AuthorityFiles.h"
#include "authority/AuthorityOpening.h"
#include "authority/AuthoritySelection.h"
#include "authority/AuthorityViews.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "shell/ShellState.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>
#include <ostream>

// A test that also includes the cataloguing window's test support has its printer already.
#ifndef AUTHORITYTEST_QSTRING_PRINTED
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
#endif

namespace authoritytest {

// Fonts of the grid's cells need an application object (gtest binaries).
#ifdef GOOGLETEST_INCLUDE_GTEST_GTEST_H_
class GuiApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "authority_test";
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
    const char* indicator;
    const char* content;
};

inline ColfieldPtr makeRecord(const QString& family, std::initializer_list<FieldSpec> fields)
{
    auto record = std::make_shared<colfield>();
    record->submarclen = 1;
    record->subseparator = 31;
    record->marctype = family;
    for (const FieldSpec& f : fields)
        record->append(QString::fromUtf8(f.tag), QString::fromUtf8(f.indicator), QString::fromUtf8(f.content),
                       family, QStringLiteral("nothing"));
    return record;
}

// FF FE and the UTF-16 little-endian bytes of text, as a "u" file holds them.
inline QByteArray utf16le(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

inline authority::TemplateEntries entries(std::initializer_list<FieldSpec> specs)
{
    authority::TemplateEntries list;
    int number = 1;
    for (const FieldSpec& s : specs)
        list.append(
            {QString::fromUtf8(s.tag), QString::fromUtf8(s.indicator), QString::fromUtf8(s.content), ++number});
    return list;
}

// One window's logic over plain models.
struct Window
{
    Window()
        : store(dir.path() + QStringLiteral("/settings.db")),
          ctx{state, grid, tree, store, sink, colours},
          views(ctx),
          selection(ctx, views),
          files(ctx),
          opening(ctx, views, files)
    {
    }
    // A field definition value: configuration\<format>\<tag>[\<key>].
    void define(const QString& format, const QString& section, const QString& name, const QString& value)
    {
        store.writeSetting(platform::kInstallKey,
                           QStringLiteral("configuration\\") + format + QLatin1Char('\\') + section, name, value);
    }
    platform::TreeNode* node(const QString& key) const { return tree.find(key); }
    // The node a grid row shows (its key names the row's id).
    platform::TreeNode* rowNode(int row) const { return views.nodeofrow(row); }
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    QTemporaryDir dir;
    platform::SettingsStore store;
    platform::ScriptedMessageSink sink;
    shell::EditorColours colours;
    authority::AuthorityState state;
    platform::GridModel grid;
    platform::KeyedTreeModel tree;
    authority::AuthorityContext ctx;
    authority::AuthorityViews views;
    authority::AuthoritySelection selection;
    authority::AuthorityFiles files;
    authority::AuthorityOpening opening;
};

} // namespace authoritytest
