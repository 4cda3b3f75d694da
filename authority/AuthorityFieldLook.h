#pragma once
// How the authority window's new field row and node look when the shared
// making of a field's views (editing/FieldViews.h) makes them: a node made
// closed, the row marked by the window's row status and, when the field was
// added, the node by the bibliographic tree's image rule; a pasted field (made
// with status None) keeps both as the record reads it, and so do its subfield
// rows, made at the grid's own height. Owns nothing; trusts the context and
// views to outlive it.

#include "authority/AuthorityContext.h"
#include "editing/FieldLook.h"

namespace authority {

class AuthorityViews;

class AuthorityFieldLook : public editing::FieldLook
{
public:
    AuthorityFieldLook(AuthorityContext& context, AuthorityViews& views, RowStatus status)
        : m_ctx(context), m_views(views), m_status(status)
    {
    }

    QString image() const override;
    void made(int row, platform::TreeNode* node) override;
    RowStatus subfieldStatus() const override { return RowStatus::None; }
    int subfieldRowHeight() const override { return -1; }

private:
    AuthorityContext& m_ctx;
    AuthorityViews& m_views;
    RowStatus m_status = RowStatus::None;
};

} // namespace authority
