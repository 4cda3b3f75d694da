#pragma once
// The authority window's field commands on the selection: Add field and Add
// subfield (which open the boxes for the tag or code the commit then takes),
// Delete with the selection it moves to, Copy and Cut into the program-wide
// field clipboard, and Paste from it. Widget-free: each answers what the
// window shows next; every change of the record goes through syncrecord.
// Refusals are messages titled "Quillon".

#include "authority/FieldEditing.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace authority {

class FieldCommands
{
public:
    FieldCommands(AuthorityContext& context, AuthorityViews& views, RecordSync& sync, FieldEditing& editing)
        : m_ctx(context), m_views(views), m_sync(sync), m_editing(editing)
    {
    }

    // Outside the grid-only view: true when the boxes are to take a new tag.
    bool addfield();
    // The codes the code list offers for a new subfield; none when refused.
    std::optional<QStringList> addsubfield();
    // The node to select afterwards; null when nothing was deleted.
    platform::TreeNode* deletefield();
    bool copyfield();
    // Copy, then delete: the node to select afterwards, null when nothing was cut.
    platform::TreeNode* cutfield();
    bool pastefield();

    // Whether the node is a field or subfield that copy and cut take (not the record row, not the leader).
    static bool copyable(const platform::TreeNode* node);

private:
    // What the record holds for a field or subfield node; shown when it holds none.
    QString recordText(const platform::TreeNode* node, const QString& shown) const;
    // Whether removing the subfield leaves its field holding nothing.
    bool emptiesField(const platform::TreeNode* subfieldNode) const;
    bool repeatConfigured(platform::TreeNode* node);
    void copyNode(platform::TreeNode* node);

    AuthorityContext& m_ctx;
    AuthorityViews& m_views;
    RecordSync& m_sync;
    FieldEditing& m_editing;
};

} // namespace authority
