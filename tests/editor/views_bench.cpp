// The record views with the grid shown offscreen: building the views of a
// record of 300 fields (about 1,500 rows), a node click, and one field's
// subfields rebuilt after its record changed.

#include "editor/BasicEditActions.h"
#include "editing/DocumentRules.h"
#include "editor/RecordViews.h"
#include "editor/TreeNavigator.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/KeyedTreeModel.h"
#include "platform/gui/KeyedTreeView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

using namespace editor;

namespace {

ColfieldPtr bigRecord()
{
    auto record = std::make_shared<colfield>();
    record->submarclen = 1;
    record->marctype = QStringLiteral("cnmarc");
    record->append(QStringLiteral("001"), QString(), QStringLiteral("012000001"), record->marctype,
                   QStringLiteral("nothing"));
    // Starts at 1 because the 001 above is already the first of the 300 fields. The tags run from
    // 301 to 599 without repeats; i = 150 gives the 450 that BM_FieldChange looks up.
    for (int i = 1; i < 300; ++i) {
        const QString tag = QString::number(300 + i % 600).rightJustified(3, QLatin1Char('0'));
        record->append(tag, QStringLiteral("  "),
                       QStringLiteral("|a第%1个字段|bsecond|cthird|dfourth|efifth").arg(i), record->marctype,
                       QStringLiteral("nothing"));
    }
    return record;
}

// The member order matters. ctx holds references to the state, settings, messages and views
// declared above it, and actions, views and nav are built on ctx. The folder comes first so that
// it is removed last, after the settings store in it has been destroyed.
struct World
{
    QTemporaryDir dir;
    platform::SettingsStore settings{dir.path() + QStringLiteral("/s.db")};
    platform::ScriptedMessageSink messages;
    EditorState state;
    editing::FieldClip clipboard;
    platform::GridView gridView;
    platform::KeyedTreeView treeView;
    EditorContext ctx{state,
                      *gridView.grid(),
                      *treeView.tree(),
                      settings,
                      messages,
                      {},
                      [] { return QDate::currentDate(); },
                      {.clipboard = &clipboard}};
    BasicEditActions actions{ctx};
    RecordViews views{ctx, actions};
    TreeNavigator nav{ctx};
    World()
    {
        // The grid is prepared before a benchmark builds rows in it, and both views get a size and
        // are shown so that building and clicking work on visible widgets.
        RecordViews::prepareGrid(*gridView.grid());
        state.editrecord = bigRecord();
        gridView.resize(800, 600);
        treeView.resize(200, 600);
        gridView.show();
        treeView.show();
    }
};

void BM_BuildViews(benchmark::State& st)
{
    // The World is made outside the loop, so creating the widgets and the record isn't timed.
    World w;
    for (auto _ : st)
        w.views.buildviews(true);
    st.counters["rows"] = w.ctx.grid.rows();
}
BENCHMARK(BM_BuildViews)->Unit(benchmark::kMillisecond);

void BM_NodeClick(benchmark::State& st)
{
    World w;
    w.views.buildviews(true);
    // Node 1 stands for the record itself, so the walk starts at 2, the first field. Steps of 37
    // visit 2, 39, 76 and so on, mixing fields and subfields, and go back to 2 before the index
    // reaches the node count.
    int i = 2;
    for (auto _ : st) {
        w.nav.nodeClick(w.ctx.tree.nodeAt(i));
        i = i + 37 < w.ctx.tree.count() ? i + 37 : 2;
    }
}
BENCHMARK(BM_NodeClick)->Unit(benchmark::kMicrosecond);

void BM_FieldChange(benchmark::State& st)
{
    World w;
    w.views.buildviews(true);
    platform::TreeNode* field = w.ctx.tree.find(w.nav.fieldnodekey(QStringLiteral("450"), 1));
    // The click selects the field; selectedFieldIndex in the loop relies on that selection to find
    // the record's 450.
    w.nav.nodeClick(field);
    // Looked up once, before the loop: the refresh rebuilds the subfield rows below this row, not
    // the field's own row.
    const int row = w.nav.getgridrow(field->key());
    int n = 0;
    for (auto _ : st) {
        const FieldPtr f = w.state.editrecord->Item(w.actions.selectedFieldIndex(QStringLiteral("450")));
        // The counter makes the text differ in every pass, so no refresh finds the content it
        // already shows. Item counts from 1, so this is the |a.
        f->subfields()->Item(1)->subcontent = QStringLiteral("changed %1").arg(++n);
        w.views.refreshfieldnode(row, field);
    }
}
BENCHMARK(BM_FieldChange)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, which is when Qt chooses its platform
    // plugin; later it would have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The benchmarks create widgets, so the application must exist before they run. It also takes
    // Qt's own options out of argv before the benchmark library reads the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
