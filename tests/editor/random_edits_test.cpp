// A seeded walk of grid edits over real records: cells entered, typed into
// (digits, letters, delimiters, Chinese text, blanks), committed by Enter,
// Tab, Up, Down or by leaving, with copies and pastes between them. After
// every step record, tree and grid still agree, and nothing crashes.

#include "GridTestSupport.h"
#include "RecordInvariant.h"
#include "editor/FieldClipboard.h"
#include "record/Iso2709FileReader.h"
#include "record/Iso2709Reader.h"

#include <array>
#include <random>

using namespace editor;

namespace {

const auto* const kGuiEnvironment
    = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// The real engine on a shown record, driven the way the grid drives it.
struct Walk : editortest::EditorWorld
{
    EditEngine engine{ctx};
    HeadlessGrid surface{ctx, engine};
    GridCellCycle cycle{ctx, engine, surface};
    GridKeys keys{ctx, engine, surface, cycle};

    Walk(const QString& format, ColfieldPtr record)
    {
        configure(gridtest::kGridConfig);
        show(format, std::move(record));
        state.fullscreen = true;
        surface.setCurrentCell(1, ColContent);
    }
    void closeEditor()
    {
        if (!surface.editorOpen())
            return;
        if (surface.editorText() != grid.text(surface.row(), surface.col()))
            grid.setText(surface.row(), surface.col(), surface.editorText());
        surface.closeEditor();
        cycle.fg3_AfterEdit();
    }
    void enterCell(int row, int col)
    {
        closeEditor();
        if (cycle.fg3_BeforeRowColChange(surface.row(), surface.col(), row, col))
            return;
        cycle.commitgridcell();
        surface.setCurrentCell(row, col);
        cycle.fg3_EnterCell();
        cycle.fg3_Click();
        if (!cycle.fg3_BeforeEdit(row, col)) {
            surface.openEditor();
            cycle.fg3_StartEdit();
        }
    }
    void press(const KeyStroke& key)
    {
        if (!surface.editorOpen()) {
            keys.fg3_KeyDown(key);
            return;
        }
        const int row = surface.row();
        const int col = surface.col();
        if (keys.fg3_KeyDownEdit(key)) {
            if (row != surface.row() || col != surface.col()) {
                cycle.fg3_AfterEdit();
                cycle.commitgridcell();         // the grid leaves the old cell
                cycle.fg3_EnterCell();
            }
            return;
        }
        if (key.code == vk::Return) {
            closeEditor();
        } else if (key.typesText()) {
            surface.setEditorText(surface.editorText() + key.text);
            cycle.fg3_ChangeEdit();
        }
    }
};

QList<ColfieldPtr> readAll(const QString& path, const QString& charset, const QString& format)
{
    QList<ColfieldPtr> records;
    Iso2709FileReader reader(path, charset);
    QByteArray bytes;
    if (!reader.open())
        return records;
    while (reader.next(&bytes))
        if (ColfieldPtr r = readIso2709(charset, format, true, bytes); r && r->count() > 0)
            records << r;
    return records;
}

void walk(const QString& format, const ColfieldPtr& record, unsigned seed, const char* name)
{
    Walk w(format, record);
    std::mt19937 random(seed);
    auto pick = [&](int n) { return int(random() % unsigned(std::max(1, n))); };
    static const QStringList texts = {QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("|"),
                                      QStringLiteral("中"), QStringLiteral(" "), QStringLiteral("_"),
                                      QStringLiteral("|b"), QStringLiteral("0")};
    static const int moves[] = {vk::Return, vk::Tab, vk::Up, vk::Down, vk::Delete};
    fieldClipboard().clear();
    for (int step = 0; step < 60; ++step) {
        const int rows = w.grid.rows();
        switch (pick(6)) {
        case 0: case 1:
            // Tag, indicator and content cells (the code cell's walk is a case of its own).
            w.enterCell(2 + pick(rows - 2), std::array{int(ColTag), int(ColIndicators), int(ColContent)}[pick(3)]);
            break;
        case 2: {
            const QString text = texts[pick(int(texts.size()))];
            const int code = text.at(0).unicode() >= 128 ? int(vk::ProcessKey) : virtualKey(text.at(0).toUpper().unicode());
            w.press(KeyStroke{code, 0, text});
            break;
        }
        case 3:
            w.press(KeyStroke{moves[pick(5)], 0, {}});
            break;
        case 4:
            w.closeEditor();
            w.surface.prepareEngine();
            pick(2) ? w.engine.copySelection() : w.engine.paste();
            break;
        default:
            w.closeEditor();
            w.surface.prepareEngine();
            w.engine.finishgridedit();
            break;
        }
        // Between edits: no editor open, nothing typed and uncommitted, no added row, and
        // not in a code cell (it shows the bare letter until it is left).
        const bool pending = w.surface.editorOpen() || w.state.adding || w.state.celldirty
            || w.cycle.mark(w.state.cursorrow, w.state.cursorcol) == 1
            || (w.state.incell && w.state.cursorcol == ColCode);
        if (!pending) {
            const QString difference = editortest::recordInvariant(w.state, w.grid, w.tree);
            ASSERT_TRUE(difference.isEmpty())
                << name << " seed " << seed << " step " << step << ": " << difference.toStdString();
        }
    }
    w.closeEditor();
    w.surface.prepareEngine();
    w.engine.finishgridedit();
    w.cycle.commitgridcell();
    if (!w.state.adding) {
        EXPECT_EQ(editortest::recordInvariant(w.state, w.grid, w.tree), QString()) << name << " seed " << seed;
    }
}

TEST(RandomGridEdits, KeepRecordTreeAndGridInStep)
{
    const QList<ColfieldPtr> samples = readAll(QStringLiteral(QUILLON_SAMPLE_RECORDS), QStringLiteral("utf-8"),
                                               QStringLiteral("usmarc"));
    ASSERT_GE(samples.size(), 20);
    for (int i = 0; i < samples.size(); ++i)
        walk(QStringLiteral("usmarc"), samples[i], 1000u + unsigned(i), "sample");
    const ColfieldPtr cnmarc = editortest::makeRecord(QStringLiteral("cnmarc"),
        {{"001", "", "012000001"}, {"005", "", "20260309101010.0"}, {"099", "  ", "|aCAL 012000001"},
         {"200", "1 ", "|a中文书名|f张三著"}, {"300", "  ", "|a附注|b说明"}, {"701", " 0", "|3MRV  0001|a张三|4著"},
         {"920", "  ", "|aCAL01|z1"}});
    for (unsigned seed = 1; seed <= 20; ++seed)
        walk(QStringLiteral("cnmarc"), cnmarc, seed, "cnmarc");
}

} // namespace
