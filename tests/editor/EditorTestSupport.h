#pragma once
// What the editor's tests share: a settings store in a temporary folder that
// .reg text is imported into, a scripted message sink, and one window's
// state with its grid and tree models and logic, built from short record
// descriptions.

#include "../editing/EditingTestSupport.h"
#include "editor/BasicEditActions.h"
#include "editor/EditorContext.h"
#include "editing/DocumentRules.h"
#include "editor/RecordViews.h"
#include "editor/TreeNavigator.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"

#include <QTemporaryDir>

#include <memory>

namespace editortest {

// One window's logic without widgets.
struct EditorWorld
{
    QTemporaryDir dir;
    platform::SettingsStore settings{dir.path() + QStringLiteral("/settings.db")};
    platform::ScriptedMessageSink messages;
    editor::EditorState state;
    platform::GridModel grid;
    platform::KeyedTreeModel tree;
    // This window's own clipboard; a test shares one by pointing
    // ctx.services.clipboard at another world's.
    editing::FieldClip clipboard;
    editor::EditorContext ctx{
        state, grid, tree, settings, messages, {}, [] { return QDate(2026, 3, 9); }, {.clipboard = &clipboard}};
    editor::BasicEditActions actions{ctx};
    editor::RecordViews views{ctx, actions};
    editor::TreeNavigator nav{ctx};
    // The views show() builds: a world with an engine builds them through it, whose
    // record document gives the rows their ids.
    editor::RecordViews* shownViews = &views;

    EditorWorld() { editor::RecordViews::prepareGrid(grid); }

    bool configure(const QString& body) { return importSettings(settings, dir.path(), body); }

    void show(const QString& format, ColfieldPtr record)
    {
        state.marcformat = format;
        state.kind.formatindex = format == QLatin1String("usmarc") ? 0 : 1;
        state.editrecord = std::move(record);
        shownViews->buildviews(true);
    }
    platform::TreeNode* fieldNode(const QString& tag, int n = 1) { return tree.find(nav.fieldnodekey(tag, n)); }
    void click(platform::TreeNode* node) { nav.nodeClick(node); }
};

} // namespace editortest
