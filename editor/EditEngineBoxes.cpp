// What the box panel shows of a node, read from the engine's record document:
// the field or subfield the node's key names, its texts as the grid shows them.

#include "editor/EditEngine.h"

#include "editor/RecordViews.h"
#include "editor/TreeNavigator.h"

namespace editor {

editing::ShownItem EditEngine::shownitem(const platform::TreeNode* node)
{
    editing::ShownItem item;
    const bool fieldNode = TreeNavigator::nodeKind(node) == RowKind::Field;
    const editing::ItemPlace at = document().find(fieldNode ? fieldIdAt(node) : subfieldIdAt(node));
    if (!at.field)
        return item;
    const field& f = *at.field;
    item.tag = f.id();
    if (at.subfield == 0) {
        item.indicators = f.indicator();
        item.content = shownFieldText(f);
        return item;
    }
    const SubfieldPtr s = f.subfields()->Item(at.subfield);
    item.code = s->subid;
    item.content = displaySubfieldText(s->subcontent, m_ctx.state.marcformat, f.id());
    return item;
}

} // namespace editor
