// The row status rule of both grids: "add" stays until a save makes the row
// "unmodify" or a check colours it; a check's mark colours and keeps the word.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/RowStatus.h"

namespace {

TEST(RowStatus, AddStaysUntilSaved)
{
    shell::EditorColours colours;
    colours.unmodifycolor = 1; colours.addcolor = 2; colours.updatecolor = 3;
    colours.zdcolor = 4; colours.errorcolor = 5; colours.warncolor = 6;
    struct Case { const char* current; const char* given; bool changes; const char* status; qint64 colour; };
    const Case cases[] = {
        {"unmodify", "update", true, "update", 3},
        {"", "add", true, "add", 2},
        {"add", "update", false, "", -1},
        {"add", "add", false, "", -1},
        {"add", "unmodify", true, "unmodify", 1},
        {"add", "ERROR", true, "add", 5},
        {"update", "Warning", true, "update", 6},
        {"unmodify", "zd", true, "zd", 4},
        {"unmodify", "zzd", true, "zzd", -1},
    };
    for (const Case& c : cases) {
        const editing::RowStatusChange change
            = editing::rowstatuschange(colours, QString::fromUtf8(c.current), QString::fromUtf8(c.given));
        EXPECT_EQ(change.changes, c.changes) << c.current << ' ' << c.given;
        if (c.changes) {
            EXPECT_EQ(change.status, QString::fromUtf8(c.status)) << c.current << ' ' << c.given;
            EXPECT_EQ(change.colour, c.colour) << c.current << ' ' << c.given;
        }
    }
}

} // namespace
