// Typing key by key into one field of the real cataloguing window, offscreen:
// the content cell of a subfield row in full-screen editing (the grid's line
// editor) and the content box of the normal layout (rtx1), each with QTest key
// events, the event loop run after each key as between a user's keys. For each
// length it opens a fresh window on the same record, types that many characters
// into 200 $a and commits them with Enter, and prints the wall and CPU time of
// the typing alone (medians of the rounds) and the ratio of each length's CPU
// time to the first length's. A run counts only when
// the record then holds every character typed.
//
//     typing_bench [--field grid|box|both] [--chars N[,N...]] [--rounds R] [--default-heap]
//
// Defaults: both fields, 2,000, 4,000 and 8,000 characters, 1 round, the heap
// set as Quillcat's main sets it (app/HeapReuse.h); --default-heap leaves the C
// library's defaults, as before that setting. For callgrind, one field and one length:
//     valgrind --tool=callgrind typing_bench --field grid --chars 2000

#include "tests/editor/FormbmGridSupport.h"

#include "app/HeapReuse.h"

#include "platform/gui/KeyedTreeModel.h"
#include "platform/gui/KeyedTreeView.h"
#include "platform/gui/ChunkedLineEdit.h"
#include "platform/gui/ChunkedTextEdit.h"

#include <QElapsedTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace gridqtest;

// A typed text that looks like a long note: words of varying length, no "|"
// (a delimiter would start a new subfield on commit).
QString typedText(int length)
{
    static const char* const words[] = {"library", "of",      "the",     "catalogue", "record",
                                        "notes",   "Beijing", "edition", "volume",    "press"};
    QString text;
    text.reserve(length + 16);
    for (int i = 0; text.size() < length; ++i)
        text += QLatin1String(words[i % 10]) + QLatin1Char(' ');
    text.truncate(length);
    return text;
}

// Each key, then what the event loop does before the next one arrives: the
// window's repaint of what the key changed.
void typeKeys(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        QTest::keyClick(target, c.toLatin1());
        QCoreApplication::processEvents();
    }
}

// The field 200 of the record after Enter holds "1 |a" + the typed text + the rest.
bool recordHolds(Formbm& w, const QString& text)
{
    return fieldText(w, QStringLiteral("200")) == QStringLiteral("1 |a") + text + QStringLiteral("|f张三著");
}

struct Times
{
    double wallMs = -1;
    double cpuMs = -1; // the process's user and system time: what a loaded machine does not inflate
};

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Types text into target, which holds 200 $a's text selected, then commits it
// with Enter: the times of the typing alone, and ok when the record holds it.
Times typeAndCommit(Formbm& w, QWidget* target, const QString& text, bool& ok)
{
    QElapsedTimer timer;
    const double cpu = processCpuMs();
    timer.start();
    typeKeys(target, text);
    const Times times{timer.nsecsElapsed() / 1e6, processCpuMs() - cpu};
    QTest::keyClick(target, Qt::Key_Return);
    ok = recordHolds(w, text);
    editortest::closeAllFormbmWindows();
    return times;
}

// The grid: 200 $a's content cell in full-screen editing, its old text replaced.
Times typeIntoGridCell(World& world, const QString& text, bool& ok)
{
    ok = false;
    Formbm* w = world.open();
    if (!w)
        return {};
    auto* editor = qobject_cast<platform::ChunkedLineEdit*>(
        enter(*w, rowOf(*w, QStringLiteral("200"), QStringLiteral("|a")), ColContent));
    if (!editor)
        return {};
    editor->selectAll();
    return typeAndCommit(*w, editor, text, ok);
}

// The content box of the normal layout with 200 $a's tree node selected.
Times typeIntoContentBox(World& world, const QString& text, bool& ok)
{
    ok = false;
    Formbm* w = world.open();
    if (!w)
        return {};
    if (w->state().layout.fullscreen)
        w->switchFullScreen();
    platform::TreeNode* node = w->treeModel().find(w->navigator().fieldnodekey(QStringLiteral("200"), 1));
    auto* box = w->findChild<platform::ChunkedTextEdit*>(QStringLiteral("rtx1"));
    if (!node || !node->child(0) || !box)
        return {};
    w->tvwdb_NodeClick(node->child(0));
    box->setFocus();
    if (!QTest::qWaitFor([box] { return box->hasFocus(); }, 30000))
        return {};
    box->selectAll();
    return typeAndCommit(*w, box, text, ok);
}

using Typist = std::function<Times(World&, const QString&, bool&)>;

struct Options
{
    bool grid = true;
    bool box = true;
    std::vector<int> lengths{2000, 4000, 8000};
    int rounds = 1;
    bool defaultHeap = false;
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        const QByteArray value = i + 1 < argc ? QByteArray(argv[i + 1]) : QByteArray();
        if (arg == "--default-heap") {
            options.defaultHeap = true;
            continue;
        }
        if (arg == "--field" && !value.isEmpty()) {
            options.grid = value == "grid" || value == "both";
            options.box = value == "box" || value == "both";
        } else if (arg == "--chars" && !value.isEmpty()) {
            options.lengths.clear();
            for (const QByteArray& n : value.split(','))
                if (n.toInt() > 0)
                    options.lengths.push_back(n.toInt());
        } else if (arg == "--rounds" && value.toInt() > 0) {
            options.rounds = value.toInt();
        } else {
            return false;
        }
        ++i;
    }
    return !options.lengths.empty() && (options.grid || options.box);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool report(const char* name, const Typist& type, const Options& options)
{
    World world;
    std::printf("| %s, characters | wall ms | CPU ms | CPU µs a key | CPU / %d characters |\n", name,
                options.lengths.front());
    std::printf("|---|---|---|---|---|\n");
    double first = 0;
    for (const int length : options.lengths) {
        const QString text = typedText(length);
        std::vector<double> walls;
        std::vector<double> cpus;
        for (int round = 0; round < options.rounds; ++round) {
            bool ok = false;
            const Times times = type(world, text, ok);
            if (!ok) {
                std::fprintf(stderr, "typing_bench: %s, %d characters: the record does not hold the typed text\n",
                             name, length);
                return false;
            }
            walls.push_back(times.wallMs);
            cpus.push_back(times.cpuMs);
        }
        const double cpu = median(cpus);
        if (first == 0)
            first = cpu;
        std::printf("| %d | %.0f | %.0f | %.0f | %.2f× |\n", length, median(walls), cpu, cpu * 1000 / length,
                    cpu / first);
        std::fflush(stdout);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: typing_bench [--field grid|box|both] [--chars N[,N...]] [--rounds R] "
                             "[--default-heap]\n");
        return 2;
    }
    if (!options.defaultHeap)
        quillcat::keepHeapForReuse();
    QApplication app(argc, argv);
    bool ok = true;
    if (options.grid)
        ok = report("grid cell, full screen", typeIntoGridCell, options) && ok;
    if (options.box)
        ok = report("content box rtx1", typeIntoContentBox, options) && ok;
    return ok ? 0 : 1;
}
