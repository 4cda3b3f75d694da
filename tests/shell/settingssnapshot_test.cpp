// The settings a walk of many runs puts back between its runs: whatever a run
// wrote, added or deleted, the store reads as it was kept, keys and values in
// their order (by the changes alone, or by every key made again when a kept
// key went or moved), and a run that wrote nothing costs no import.

#include "support/SettingsSnapshot.h"
#include "support/ShellTestEnvironment.h"

#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

using shell::testing::SettingsSnapshot;
using shell::testing::ShellTestEnvironment;

namespace {

// Every key below path with its values, in the store's order.
void listKeys(const platform::SettingsStore& store, const QString& path, QStringList* lines)
{
    for (const QString& key : store.subkeys(path)) {
        const QString keyPath = path.isEmpty() ? key : path + QLatin1Char('\\') + key;
        *lines << QLatin1Char('[') + keyPath + QLatin1Char(']');
        const QString appKey = keyPath.section(QLatin1Char('\\'), 0, 0);
        for (const auto& [name, value] : store.readSection(appKey, keyPath.section(QLatin1Char('\\'), 1)))
            *lines << name + QLatin1Char('=') + value;
        listKeys(store, keyPath, lines);
    }
}

QStringList everything(const platform::SettingsStore& store)
{
    QStringList lines;
    listKeys(store, QString(), &lines);
    return lines;
}

struct RunWrites
{
    const char* what;
    std::function<void(platform::SettingsStore&)> writes;
};

} // namespace

TEST(SettingsSnapshot, PutsBackWhatARunWroteAddedOrDeleted)
{
    const QString client = platform::kClientKey;
    const QList<RunWrites> runs = {
        {"a value rewritten", [&](auto& s) { s.writeSetting(client, "usmarc\\245", "caption", "changed"); }},
        {"a value added", [&](auto& s) { s.writeSetting(client, "usmarc\\245", "width", "1200"); }},
        {"a key added", [&](auto& s) { s.writeSetting(client, "lastfile", "path", "/tmp/x.mrc"); }},
        {"the first value deleted", [&](auto& s) { s.deleteSetting(client, "usmarc\\245", "a"); }},
        {"keys added one under another", [&](auto& s) { s.writeSetting(client, "hosts\\new\\db", "name", "x"); }},
        {"a key with subkeys deleted", [&](auto& s) { s.deleteSection(client, "usmarc"); }},
        {"a key made again after its deletion, now the last of its siblings",
         [&](auto& s) {
             s.deleteSection(client, "usmarc");
             s.writeSetting(client, "usmarc\\245", "a", "题名");
         }},
        {"a password written anew", [&](auto& s) { s.writeSetting(client, "hosts\\zebra", "passwd", "other"); }},
        {"a deleted value written again, now last",
         [&](auto& s) {
             s.deleteSetting(client, "usmarc\\245", "a");
             s.writeSetting(client, "usmarc\\245", "a", "题名");
         }},
    };
    ShellTestEnvironment env;
    platform::SettingsStore& store = env.settings();
    ASSERT_TRUE(store.writeSetting(client, "usmarc\\245", "a", "题名"));
    ASSERT_TRUE(store.writeSetting(client, "usmarc\\245", "caption", "Title"));
    ASSERT_TRUE(store.writeSetting(client, "usmarc\\245\\b", "caption", "Remainder"));
    ASSERT_TRUE(store.writeSetting(client, "cnmarc", "200", "题名与责任说明"));
    // A value kept encrypted, which the store exports in its encrypted form.
    ASSERT_TRUE(store.writeSetting(client, "hosts\\zebra", "passwd", "secret"));
    const QStringList kept = everything(store);
    SettingsSnapshot snapshot(store, env.root() + QStringLiteral("kept.reg"));
    ASSERT_TRUE(snapshot.kept());
    for (const RunWrites& run : runs) {
        run.writes(store);
        EXPECT_NE(everything(store), kept) << run.what;
        QString error;
        EXPECT_TRUE(snapshot.putBack(&error)) << run.what << ": " << error.toStdString();
        EXPECT_EQ(everything(store), kept) << run.what;
    }
}

TEST(SettingsSnapshot, ARunThatWroteNothingLeavesTheStoreAsItIs)
{
    ShellTestEnvironment env;
    platform::SettingsStore& store = env.settings();
    ASSERT_TRUE(store.writeSetting(platform::kClientKey, "usmarc", "245", "Title"));
    SettingsSnapshot snapshot(store, env.root() + QStringLiteral("kept.reg"));
    const quint64 before = store.changeCount();
    (void)store.readSetting(platform::kClientKey, "usmarc", "245");
    EXPECT_TRUE(snapshot.putBack());
    EXPECT_EQ(store.changeCount(), before);
}
