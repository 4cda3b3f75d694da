// The field clipboard shared by the cataloguing and the authority windows: a
// field copied in one pastes in the other with its subfields, and indicators
// travel as blanks, never as the "_" the cataloguing grid shows.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#define AUTHORITYTEST_QSTRING_PRINTED
#include "AuthorityInvariant.h"
#include "AuthorityTestSupport.h"
#include "authority/FieldEditing.h"

namespace {

// A namespace-scope initializer is used because the environment has to be registered before the
// tests run. GoogleTest takes ownership of the pointer, so nothing here deletes it.
const auto kGuiApp = ::testing::AddGlobalTestEnvironment(new authoritytest::GuiApplicationEnvironment);

const QString kBibliographic = QStringLiteral("[QuillcatClient\\myapp\\configuration\\cnmarc\\701]\nrepeat=R\n"
                                              "[QuillcatClient\\myapp\\configuration\\cnmarc\\400]\nrepeat=R\n");

} // namespace

TEST(SharedClipboard, FieldGoesFromTheCataloguingWindowToTheAuthorityWindowAndBack)
{
    editortest::Window bib(kBibliographic, {{"200", "1 ", "|a书名"}, {"701", " 0", "|a张三|4著"}});
    platform::TreeNode* source = bib.fieldNode(QStringLiteral("701"));
    bib.engine.copyrows(bib.rowOf(source));
    ASSERT_FALSE(bib.clipboard.cliprows.isEmpty());
    // Cell 2 of a clipboard row holds the indicators. The 701 has a blank and a 0, so the cell
    // must read " 0" and not "_0".
    EXPECT_EQ(bib.clipboard.cliprows.first().at(2), QStringLiteral(" 0"));

    authoritytest::Window gf;
    // The authority window borrows the cataloguing window's clipboard through a plain pointer.
    // Since bib is declared first it is destroyed last, and the pointer stays valid for the whole
    // life of gf.
    gf.ctx.clipboard = &bib.clipboard;
    gf.define(QStringLiteral("gfcnmarc"), QStringLiteral("701"), QStringLiteral("repeat"), QStringLiteral("R"));
    gf.define(QStringLiteral("gfcnmarc"), QStringLiteral("400"), QStringLiteral("repeat"), QStringLiteral("R"));
    gf.opening.takehandover(*authoritytest::makeRecord(QStringLiteral("cnmarc"),
                                                       {{"200", " 0", "|a鲁迅"}, {"400", " 0", "|a周树人"}}),
                            QStringLiteral("cnmarc"));
    authority::RecordSync sync(gf.ctx, gf.views);
    authority::FieldEditing edit(gf.ctx, gf.views, sync);
    // Tree children count from 0 and record items from 1: child(1) is the 400 behind the 200,
    // while the pasted 701 ends up as Item(3). The node is clicked again after the paste, so
    // pasting must leave existing nodes alive.
    platform::TreeNode* at400 = gf.tree.nodeAt(1)->child(1);
    gf.selection.nodeclick(at400);
    EXPECT_EQ(edit.pastefields(), authority::FieldEditing::Paste::Rows);
    EXPECT_EQ(authoritytest::recordInvariant(gf.state, gf.grid, gf.tree), QString());
    const FieldPtr pasted = gf.state.editrecord->Item(3);
    EXPECT_EQ(pasted->id(), QStringLiteral("701"));
    EXPECT_EQ(pasted->indicator(), QStringLiteral(" 0"));
    EXPECT_EQ(pasted->subfields()->count(), 2);

    // The authority 400 with its subfields back into the cataloguing window.
    gf.selection.nodeclick(at400);
    // The first argument is how many rows below the field go along. The 400 has one subfield, so
    // two rows are copied.
    edit.copyrows(at400->childCount(), gf.views.gridrowofkey(at400->key()));
    bib.click(bib.fieldNode(QStringLiteral("701")));
    ASSERT_TRUE(bib.engine.pasterows());
    // The 701 is the clicked field, yet the 400 has to land in front of it, between 200 and 701.
    EXPECT_EQ(editortest::recordText(bib), QStringLiteral("200 |a书名;400 |a周树人;701 |a张三|4著"));
    editortest::expectViewsAgree(bib, "authority field pasted");
}
