// The upload-target flags read from the settings, and the rules of the upload
// options dialog: preselection, the encoding lock of a modification, and the
// values a closing stores.

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "submit/UploadStatus.h"
#include "submit/UploadTargets.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace submit;

namespace {

// Checks how stored upload settings become flags and how the options dialog turns them into
// choices. Tests write values into the section "uploadtarget" of a settings file in a temporary
// folder, then call the code under test and compare whole flag sets or single choices. The dialog
// tests follow its life: load gives the first choice, editStatusClicked adjusts it, and unload
// stores it on closing. The folder is declared before the settings because their path is taken
// from it, and it is therefore destroyed after them.
class UploadTargetsTest : public ::testing::Test
{
protected:
    void set(const char* name, const char* value)
    {
        settings.writeSetting(platform::kInstallKey, QStringLiteral("uploadtarget"), QString::fromLatin1(name),
                              QString::fromLatin1(value));
    }
    QTemporaryDir dir;
    platform::SettingsStore settings{dir.path() + QStringLiteral("/settings.db")};
    platform::ScriptedMessageSink messages;
};

TEST_F(UploadTargetsTest, AnEmptySectionAsksForTheSettingsAndKeepsEveryFlag)
{
    // The mixed pattern would expose a reset to all on as well as a reset to all off.
    UploadTargetFlags flags{true, false, true, false, true};
    checkuploadtarget(settings, messages, flags);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("请设置上载设置")});
    EXPECT_EQ(flags, (UploadTargetFlags{true, false, true, false, true}));
}

TEST_F(UploadTargetsTest, FlagsFollowTheirValues)
{
    struct Case
    {
        const char* name;
        const char* value;
        UploadTargetFlags before;
        UploadTargetFlags after;
    };
    const UploadTargetFlags none{};
    const UploadTargetFlags all{true, true, true, true, true};
    // Starting from none or from all shows both what a value changes and what it leaves alone.
    // localetarget governs the last two flags: "file" clears the fourth, "server" sets it, and an
    // empty value clears both.
    const Case cases[] = {
        {"defaulthost1", "True", none, {true, false, false, false, false}},
        {"defaulthost1", "false", none, {true, false, false, false, false}}, // only "False" is off
        {"defaulthost1", "False", all, {false, true, true, true, true}},
        {"localehost", "", all, {true, false, true, true, true}},
        {"localedb", "yes", none, {false, false, true, false, false}},
        {"localetarget", "file", all, {true, true, true, false, true}},
        {"localetarget", "server", none, {false, false, false, true, false}},
        {"localetarget", "", all, {true, true, true, false, false}},
        {"localetarget", "disk", all, all},    // anything else keeps both
        {"Defaulthost1x", "True", none, none}, // other names are ignored
        // A name stored in another letter case is the same value to the store and the dialog.
        {"DefaultHost1", "True", none, {true, false, false, false, false}},
        {"LOCALETARGET", "server", none, {false, false, false, true, false}},
    };
    for (const Case& c : cases) {
        // Each row must be the only value in the section; a defaulthost1 of "False" left from an
        // earlier row would also switch off the first flag in the next.
        settings.deleteSection(platform::kInstallKey, QStringLiteral("uploadtarget"));
        set(c.name, c.value);
        UploadTargetFlags flags = c.before;
        checkuploadtarget(settings, messages, flags);
        EXPECT_EQ(flags, c.after) << c.name << "=" << c.value;
    }
    // Even the row with an ignored name gives no message: the request for settings depends on the
    // section being empty, not on a known name being found.
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(UploadTargetsTest, TheDialogPreselectsTheEncoding)
{
    struct Case
    {
        int specialflag;
        const char* defaultlan;
        int language;
    };
    // With specialflag -1 the setting decides, and an unmatched or empty name gives 0. Any other
    // specialflag here is itself the encoding index and wins over the setting: 2 with "GBK" gives
    // 2.
    for (const Case c : {Case{-1, "UCS-2", 1}, Case{-1, "Unicode", 1}, Case{-1, "utf-8", 2}, Case{-1, "GBK", 0},
                         Case{-1, "", 0}, Case{2, "GBK", 2}, Case{0, "utf-8", 0}}) {
        set("defaultlan", c.defaultlan);
        UploadStatus dialog;
        // Set beforehand to show that load clears an OK left from an earlier use of the dialog.
        dialog.okflag = true;
        dialog.specialflag = c.specialflag;
        const UploadStatusChoice choice = dialog.load(settings);
        EXPECT_FALSE(dialog.okflag);
        EXPECT_EQ(choice.language, c.language) << c.specialflag << c.defaultlan;
        EXPECT_EQ(choice.editstatus, 0);
        EXPECT_EQ(choice.finishstatus, 1);
        EXPECT_FALSE(choice.languageLocked);
    }
}

TEST_F(UploadTargetsTest, AModificationLocksTheStoredEncoding)
{
    UploadStatus dialog;
    dialog.specialflag = 2;
    UploadStatusChoice choice = dialog.load(settings);
    // Stands for a different encoding picked by hand; switching to modification must put the
    // stored 2 back as well as lock it.
    choice.language = 0;
    choice = dialog.editStatusClicked(choice, 1);
    EXPECT_TRUE(choice.languageLocked);
    EXPECT_EQ(choice.language, 2);
    choice = dialog.editStatusClicked(choice, 0);
    EXPECT_FALSE(choice.languageLocked);
    // Without a stored row nothing is locked.
    dialog.specialflag = -1;
    EXPECT_FALSE(dialog.editStatusClicked(choice, 1).languageLocked);
}

TEST_F(UploadTargetsTest, EveryCloseStoresTheOptionsAndOnlyOkSetsTheFlag)
{
    UploadStatus dialog;
    // The values are edit status, finish status, encoding and lock; the second argument tells
    // whether OK closed the dialog. Without OK the options are stored all the same, so callers
    // must look at okflag before acting on them.
    dialog.unload(UploadStatusChoice{1, 2, 1, true}, false);
    EXPECT_FALSE(dialog.okflag);
    EXPECT_EQ(dialog.opbeditstatusflag, 1);
    EXPECT_EQ(dialog.opbfinishstatusflag, 2);
    EXPECT_EQ(dialog.opblanguageflag, 1);
    EXPECT_EQ(dialog.languageName(), QStringLiteral("ucs-2"));
    dialog.unload(UploadStatusChoice{0, 0, 2, false}, true);
    EXPECT_TRUE(dialog.okflag);
    EXPECT_EQ(dialog.languageName(), QStringLiteral("utf-8"));
}

} // namespace
