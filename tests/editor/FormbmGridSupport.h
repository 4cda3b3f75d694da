#pragma once
// What the offscreen tests of real cataloguing windows share: a shell world
// with the editor's windows and a small set of field definitions, a record
// handed over to a new window in full-screen editing, and the grid's cells
// entered and typed into with QTest keys.

#include "EditorTestSupport.h"
#include "FormbmTestSupport.h"
#include "support/ShellTestEnvironment.h"

#include "editor/EditorWindows.h"
#include "editor/Formbm.h"
#include "editor/FormbmGrid.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "shell/ShellState.h"
#include "shell/WindowOpeners.h"

#include <QApplication>
#include <QtTest>

namespace gridqtest {

using namespace editor;

const QString kDefinitions = QStringLiteral(
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\001]\nnosubfieldflag=True\ncaption=记录标识号\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\005]\nnosubfieldflag=True\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\099]\ncaption=统一编号\nrepeat=NR\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\099\\member]\n|a=|a\n|b=|b\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200]\ncaption=题名\nindicator1=0,1\nindicator2=UN\nrepeat=NR\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\member]\n|a=|a\n|b=|b\n|e=|e\n|f=|f\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\|a]\ncaption=正题名\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\|b]\ncaption=一般资料标识\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\701]\ncaption=个人名称\nrepeat=R\nindicator1=UN\nindicator2=0,1\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\701\\member]\n|a=|a\n|4=|4\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\920]\ncaption=馆藏\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\920\\member]\n|a=|a\n|b=|b\n"
    "[QuillcatClient\\institution]\nname=CAL01\n");

inline ColfieldPtr sampleRecord()
{
    return editortest::makeRecord(QStringLiteral("cnmarc"), {{"001", "", "012000001"},
                                                             {"005", "", "20260309101010.0"},
                                                             {"099", "  ", "|aMRV 012000001|bu"},
                                                             {"200", "1 ", "|a中文书名|f张三著"},
                                                             {"701", " 0", "|a张三|4著"}});
}

// Opens a record as a search window hands it over and shows the new window,
// shown and in full-screen editing; null when no window opened or showed.
inline Formbm* openHandedOverFullScreen(shell::WindowOpener& opener, const QString& format, ColfieldPtr record)
{
    shell::CatalogHandover handover;
    handover.recordHandedOver = true;
    handover.handoverRecord = std::move(record);
    handover.handoverFormat = format;
    opener.openCatalogWindow(handover);
    Formbm* newest = nullptr;
    auto& table = shell::shellState().windows.catalogWindows;
    for (int slot = 1; slot < int(table.windows.size()); ++slot)
        if (auto* w = qobject_cast<Formbm*>(table.windows[slot].data()); w && !table.free[slot])
            newest = w;
    if (!newest)
        return nullptr;
    newest->resize(1000, 620);
    newest->show();
    newest->activateWindow();
    if (!QTest::qWaitForWindowExposed(newest, 30000))
        return nullptr;
    if (!newest->state().layout.fullscreen)
        newest->switchFullScreen();
    return newest;
}

class World
{
public:
    World()
    {
        registerWindows(env.windows(), services);
        services.dateRecordsOn(QDate(2026, 3, 9));
        shell::ProgramFolders& folders = shell::shellState().folders;
        folders.programFolder = env.programFolder();
        folders.userDataFolder = env.userDataFolder();
        QTemporaryDir dir;
        editortest::importSettings(env.settings(), dir.path(), kDefinitions);
    }
    ~World() { editortest::closeAllFormbmWindows(); }

    Formbm* open(ColfieldPtr record = sampleRecord())
    {
        return openHandedOverFullScreen(env.opener(), QStringLiteral("cnmarc"), std::move(record));
    }

    shell::testing::ShellTestEnvironment env;
    editortest::WindowServices services{env};
};

// The grid row of tag's field row, or of its subfield row with code.
inline int rowOf(Formbm& w, const QString& tag, const QString& code = QString())
{
    const platform::GridModel& grid = w.grid();
    int row = 2;
    while (row < grid.rows() && grid.text(row, ColTag) != tag)
        ++row;
    if (code.isEmpty() || row >= grid.rows())
        return row < grid.rows() ? row : -1;
    for (++row; row < grid.rows() && grid.text(row, ColTag).isEmpty(); ++row)
        if (grid.text(row, ColCode) == code)
            return row;
    return -1;
}

inline QWidget* enter(Formbm& w, int row, int col);

// Clicks a cell as the user does, without opening its editor; false when the
// cursor did not get there.
inline bool place(Formbm& w, int row, int col)
{
    platform::GridView& view = w.gridView();
    if (w.grid().isRowHidden(row)) {
        // Subfield rows show after a double-click on their field.
        int field = row;
        while (field > 1 && w.grid().text(field, ColTag).isEmpty())
            --field;
        enter(w, field, ColCaption);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                           view.cellRect(field, ColCaption).center());
        if (w.grid().isRowHidden(row))
            return false;
    }
    view.scrollTo(w.grid().cellIndex(row, col));
    const QRect rect = view.cellRect(row, col);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    return view.row() == row && view.col() == col;
}

// Clicks a cell as the user does and opens its editor; the editor, or null.
inline QWidget* enter(Formbm& w, int row, int col)
{
    platform::GridView& view = w.gridView();
    if (!place(w, row, col))
        return nullptr;
    QTest::keyClick(&view, Qt::Key_F2);
    QWidget* editor = w.gridEditing().editor();
    if (editor)
        editor->setFocus();
    return editor;
}

// Types text key by key as a user does: each key goes to the window's focus
// widget then (the grid, or the editor the first key opened).
inline void typeAsUser(Formbm& w, const QString& text)
{
    for (const QChar c : text) {
        QWidget* focus = w.focusWidget();
        QTest::keyClicks(focus ? focus : &w.gridView(), QString(c));
    }
}

inline QString fieldText(const Formbm& w, const QString& tag)
{
    QStringList texts;
    for (const FieldPtr& f : const_cast<Formbm&>(w).state().editrecord->fields())
        if (f->id() == tag)
            texts << f->indicator() + f->content();
    return texts.join(QLatin1Char(';'));
}

} // namespace gridqtest
