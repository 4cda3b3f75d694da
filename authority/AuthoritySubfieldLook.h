#pragma once
// How the authority window's subfield rows and nodes look when the shared
// re-show (editing/SubfieldViews.h) makes, moves or removes them: six cells, a
// new node made closed, a made or moved subfield marked by the window's row
// status and the bibliographic tree's image rule (one made with status None,
// as a pasted field's record reads it, left unmarked), new rows open or folded as
// the caller says (open in the full-screen grid and under an open field), and
// a removed node's place in the state taken by its field's node. Owns nothing;
// trusts the context and views to outlive it.

#include "authority/AuthorityContext.h"
#include "editing/SubfieldLook.h"

namespace authority {

class AuthorityViews;

class AuthoritySubfieldLook : public editing::SubfieldLook
{
public:
    AuthoritySubfieldLook(AuthorityContext& context, AuthorityViews& views, bool open)
        : m_ctx(context), m_views(views), m_open(open)
    {
    }

    QStringList cells(const editing::ShownSubfield& made) const override;
    QString image(RowStatus status) const override;
    void made(int row, platform::TreeNode* node, RowStatus status) override;
    void moved(int row, platform::TreeNode* node) override;
    int newRowHeight() const override { return m_open ? -1 : 0; }
    void forget(const platform::TreeNode* node) override;

private:
    AuthorityContext& m_ctx;
    AuthorityViews& m_views;
    bool m_open = false;
};

} // namespace authority
