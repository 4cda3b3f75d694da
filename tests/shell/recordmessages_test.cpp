// What the shell shows for a damaged record: the bad-tag text whenever tags
// were left out, and "marc记录出错" with the shared error report when reading
// stopped or an entry's numbers were bad.

#include "support/ShellTestEnvironment.h"

#include "record/Iso2709Reader.h"
#include "platform/core/VbRuntime.h"
#include "shell/RecordMessages.h"

#include <gtest/gtest.h>

using shell::testing::ShellTestEnvironment;

TEST(RecordMessages, ShowTheProgramsTextsForWhatWasFound)
{
    Iso2709ReadStatus badTags;
    badTags.badTags = QStringList{QStringLiteral("2a5"), QStringLiteral("6x0")};
    Iso2709ReadStatus outOfMemory;
    outOfMemory.complete = false;
    outOfMemory.failure = Iso2709Problem::OutOfMemory;
    outOfMemory.errorNumber = vb::OutOfMemory;
    Iso2709ReadStatus tooShort;
    readIso2709(QStringLiteral("utf-8"), QStringLiteral("usmarc"), false, "garbage", &tooShort);
    Iso2709ReadStatus badNumbers;
    badNumbers.droppedTags = QStringList{QStringLiteral("245")};
    Iso2709ReadStatus cut;
    cut.fieldCut = true;

    struct Case
    {
        const char* name;
        const Iso2709ReadStatus& status;
        QStringList shown;
    };
    const Case cases[] = {
        {"bad tags", badTags, {QStringLiteral("该记录存在非法字段，相应字段号为2a5,6x0,系统将丢失该字段的信息")}},
        {"out of memory", outOfMemory, {QStringLiteral("marc记录出错"), QStringLiteral("内存溢出")}},
        {"too short", tooShort, {QStringLiteral("marc记录出错")}},
        {"bad entry numbers", badNumbers, {QStringLiteral("marc记录出错")}},
        {"field cut", cut, {}},
    };
    for (const Case& c : cases) {
        ShellTestEnvironment env;
        shell::showRecordProblems(env.messages(), c.status);
        EXPECT_EQ(env.messages().texts(), c.shown) << c.name;
    }
}
