#pragma once
// What the grid tests share: a window's logic in full-screen editing with the
// cell cycle and the keys on a HeadlessGrid, and an engine whose row commit
// answers as scripted (the row commit has tests of its own).

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "EditorTestSupport.h"
#include "editor/EditEngine.h"
#include "editor/GridCellCycle.h"
#include "editor/GridKeys.h"
#include "editor/HeadlessGrid.h"
#include "platform/gui/GridModel.h"

namespace gridtest {

using namespace editor;

struct ScriptedCommitEngine : EditEngine
{
    using EditEngine::EditEngine;
    int commits = 0;
    bool answer = true;
    // Run once while the commit asks, as the focus its message box takes runs the grid's handlers.
    std::function<void()> whileAsking;
    bool commitgridrow(bool, bool&) override
    {
        ++commits;
        if (const std::function<void()> asking = std::exchange(whileAsking, {}))
            asking();
        return answer;
    }
};

const QString kGridConfig = QStringLiteral(
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\001]\nnosubfieldflag=True\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\005]\nnosubfieldflag=True\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200]\nindicator1=0,1\nindicator2=UN\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\member]\n|a=|a\n|b=|b\n|e=|e\n|A1=|A1\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\701]\nguifan_attr=name\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\701\\member]\n|a=|a\n|A1=|A1\n|b=|b\n|c=|c\n"
    "|d=|d\n|f=|f\n|g=|g\n|3=|3\n|4=|4\n|7=|7\n"
    "[QuillcatClient\\myapp\\configuration\\usmarc\\100]\nguifan_attr=name\n"
    "[QuillcatClient\\myapp\\configuration\\usmarc\\100\\member]\n|a=|a\n|b=|b\n|c=|c\n|d=|d\n"
    "|q=|q\n|9=|9\n|0=|0\n|7=|7\n|e=|e\n|A1=|A1\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\300\\member]\n|a=|a\n|b=|b\n"
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\300\\|b]\nRusupdate=True\n");

struct GridWorld : editortest::EditorWorld
{
    ScriptedCommitEngine engine{ctx};
    HeadlessGrid surface{ctx, engine};
    GridCellCycle cycle{ctx, engine, surface};
    GridKeys keys{ctx, engine, surface, cycle};
    // The views the engine shows: their rows carry the ids of its record document,
    // from which the boxes read what a row stands for.
    RecordViews engineViews{ctx, engine};
    QStringList commands;

    explicit GridWorld(std::initializer_list<editortest::FieldSpec> fields,
                       const QString& format = QStringLiteral("cnmarc"))
    {
        shownViews = &engineViews;
        EXPECT_TRUE(configure(kGridConfig));
        show(format, editortest::makeRecord(format, fields));
        state.layout.fullscreen = true;
        surface.commands = [this](const QString& name) {
            commands << name;
            return true;
        };
    }
    // The grid row of the n-th row whose tag (or code below tag) is given.
    int rowOf(const QString& tag, const QString& code = QString()) const
    {
        int row = 2;
        while (row < grid.rows() && grid.text(row, ColTag) != tag)
            ++row;
        if (code.isEmpty())
            return row;
        for (++row; row < grid.rows() && grid.text(row, ColTag).isEmpty(); ++row)
            if (grid.text(row, ColCode) == code)
                return row;
        return -1;
    }
    // Clicks a row, enters a cell and opens its editor.
    bool open(int row, int col)
    {
        if (surface.editorOpen()) {
            surface.closeEditor();
            cycle.fg3_AfterEdit();
        }
        surface.clickRow(row);
        surface.setCurrentCell(row, col);
        cycle.fg3_EnterCell();
        if (cycle.fg3_BeforeEdit(row, col))
            return false;
        surface.openEditor();
        cycle.fg3_StartEdit();
        return true;
    }
    // Types text into the open editor as the grid would: key, then the change.
    void type(const QString& text, int code = 0)
    {
        KeyStroke key{code ? code : virtualKey(text.at(0).toUpper().unicode()), 0, text};
        if (keys.fg3_KeyDownEdit(key))
            return;
        surface.setEditorText(surface.editorText() + text);
        cycle.fg3_ChangeEdit();
    }
};

} // namespace gridtest
