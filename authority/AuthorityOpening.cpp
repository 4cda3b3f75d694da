#include "authority/AuthorityOpening.h"
#include "authority/AuthorityDocument.h"

#include "editor/EditorContext.h"
#include "editor/RecordFiles.h"
#include "platform/core/MessageSink.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"

namespace authority {

void formatfromfilename(AuthorityState& state)
{
    const QString name = state.templatefilename.isEmpty() ? state.recordfilename : state.templatefilename;
    if (name.isEmpty())
        return;
    const bool usmarc = name.right(3).left(1).toLower() == QLatin1String("u");
    state.marcformat = usmarc ? QStringLiteral("gfusmarc") : QStringLiteral("gfcnmarc");
    state.formatindex = usmarc ? 0 : 1;
    state.basemarcformat = formatFamily(state.marcformat);
}

void setFormat(AuthorityState& state, const QString& handedOverFormat)
{
    const bool usmarc = handedOverFormat == QLatin1String("usmarc");
    state.marcformat = usmarc ? QStringLiteral("gfusmarc") : QStringLiteral("gfcnmarc");
    state.formatindex = usmarc ? 0 : 1;
    state.basemarcformat = formatFamily(state.marcformat);
}

ColfieldPtr copiedRecord(const colfield& source, const QString& marcformat)
{
    // The record keeps the window's format name, so that no authority field is
    // read as a CNMARC linking field; its fields are placed by the family.
    const QString family = formatFamily(marcformat);
    ColfieldPtr copy = emptyRecord(marcformat);
    for (const FieldPtr& f : source.fields()) {
        QString content = f->content();
        if (content.isEmpty() && f->subfields())
            content = f->contentrefresh();
        copy->append(f->id(), f->indicator(), content, family, QStringLiteral("nothing"));
    }
    return copy;
}

void AuthorityOpening::takehandover(const colfield& record, const QString& format)
{
    AuthorityState& s = m_ctx.state;
    setFormat(s, format);
    s.templateentries.clear();
    s.editrecord = copiedRecord(record, s.marcformat);
    m_views.showrecord();
}

void AuthorityOpening::newfromtemplate(const QString& path)
{
    AuthorityState& s = m_ctx.state;
    s.templatefilename = path;
    m_files.loadtemplate(path);
    formatfromfilename(s);
    if (s.marcformat.isEmpty())
        setFormat(s, QStringLiteral("cnmarc"));
    if (s.templateentries.isEmpty())
        s.templateentries.append(TemplateEntry{QStringLiteral("000"), QString(), QString(), 2});
    s.editrecord = emptyRecord(s.marcformat);
    m_views.showrecord();
}

void AuthorityOpening::opentemplate(const QString& path)
{
    AuthorityState& s = m_ctx.state;
    s.templatemode = true;
    s.templatefilename = path;
    m_files.loadtemplate(path);
    formatfromfilename(s);
    if (s.marcformat.isEmpty())
        setFormat(s, QStringLiteral("cnmarc"));
    s.editrecord = emptyRecord(s.marcformat);
    m_views.showtemplate();
}

bool AuthorityOpening::openrecordfile(const QString& path)
{
    AuthorityState& s = m_ctx.state;
    const bool usmarc = path.right(3).left(1).toLower() == QLatin1String("u");
    const QString family = usmarc ? QStringLiteral("usmarc") : QStringLiteral("cnmarc");
    // The cataloguing window reads the file: a damaged record is refused with the
    // reader's message (this window stays as it was), or opened with what could be
    // read and a warning naming what was lost, the same in both windows.
    editor::EditorState read;
    read.marcformat = family;
    platform::GridModel grid;
    platform::KeyedTreeModel tree;
    editor::EditorContext context{
        read, grid, tree, m_ctx.settings, m_ctx.messages, m_ctx.colours, [] { return QDate::currentDate(); }, {}};
    editor::RecordFiles files(context, QString(), QString());
    if (!files.readrecordfile(path) || !read.editrecord)
        return false;
    takehandover(*read.editrecord, family);
    s.recordfilename = path;
    return true;
}

void AuthorityOpening::reset()
{
    AuthorityState& s = m_ctx.state;
    // The document goes back to the record it opened (the record handed in, read
    // or laid out empty for a template), as one step of its own.
    tookeffect(m_ctx, documentof(m_ctx).document().resetToOpened());
    // A template lays out an empty record only: over a record that holds fields its
    // entries would be fields a second time (two leaders), so such a record is laid
    // out as it was opened, without one.
    if (s.editrecord->count() > 0)
        s.templateentries.clear();
    m_views.showrecord();
}

bool AuthorityOpening::changetemplate(const QString& path)
{
    AuthorityState& s = m_ctx.state;
    const TemplateEntries before = s.templateentries;
    m_files.loadtemplate(path);
    if (s.templateentries.isEmpty()) {
        s.templateentries = before;
        return false;
    }
    s.templatefilename = path;
    // The template's record takes the opened one's place: 重置 lays the template out again.
    s.editrecord = emptyRecord(s.marcformat);
    m_views.showrecord();
    return true;
}

} // namespace authority
