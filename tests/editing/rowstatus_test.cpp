// The row status rule of both grids: "add" stays until a save makes the row
// "unmodify" or a check colours it; a check's mark colours and keeps the word.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/RowStatus.h"

namespace {

TEST(RowStatus, AddStaysUntilSaved)
{
    shell::EditorColours colours;
    colours.unmodifycolor = 1;
    colours.addcolor = 2;
    colours.updatecolor = 3;
    colours.zdcolor = 4;
    colours.errorcolor = 5;
    colours.warncolor = 6;
    struct Case
    {
        const char* current;
        const char* given;
        bool changes;
        const char* status;
        qint64 colour;
    };
    const Case cases[] = {
        {"unmodify", "update", true, "update", 3}, {"", "add", true, "add", 2},
        {"add", "update", false, "", -1},          {"add", "add", false, "", -1},
        {"add", "unmodify", true, "unmodify", 1},  {"add", "ERROR", true, "add", 5},
        {"update", "Warning", true, "update", 6},  {"unmodify", "zd", true, "zd", 4},
        {"unmodify", "zzd", true, "zzd", -1},
    };
    for (const Case& c : cases) {
        const editing::RowStatusChange change = editing::rowstatuschange(
            colours, editing::statusofword(QString::fromUtf8(c.current)),
            editing::statusofword(QString::fromUtf8(c.given)));
        EXPECT_EQ(change.changes, c.changes) << c.current << ' ' << c.given;
        if (c.changes) {
            EXPECT_EQ(editing::statusword(change.status), QString::fromUtf8(c.status))
                << c.current << ' ' << c.given;
            EXPECT_EQ(change.colour, c.colour) << c.current << ' ' << c.given;
        }
    }
}

// The words the grids keep in their status cells and markers, which checks and
// saved windows read back: each status has its own, and reads back as itself.
TEST(RowStatus, KeptWords)
{
    using editing::RowStatus;
    const QList<QPair<RowStatus, QString>> words = {
        {RowStatus::None, QString()},
        {RowStatus::Unmodified, QStringLiteral("unmodify")},
        {RowStatus::Added, QStringLiteral("add")},
        {RowStatus::Updated, QStringLiteral("update")},
        {RowStatus::TemplateField, QStringLiteral("zd")},
        {RowStatus::TemplateSubfield, QStringLiteral("zzd")},
        {RowStatus::Error, QStringLiteral("ERROR")},
        {RowStatus::Warning, QStringLiteral("Warning")},
    };
    for (const auto& [status, word] : words) {
        EXPECT_EQ(editing::statusword(status), word);
        EXPECT_EQ(editing::statusofword(word), status) << word.toStdString();
    }
    // A word no grid writes (nor a different case of one) names no status.
    EXPECT_EQ(editing::statusofword(QStringLiteral("closed")), RowStatus::None);
    EXPECT_EQ(editing::statusofword(QStringLiteral("error")), RowStatus::None);
}

} // namespace
