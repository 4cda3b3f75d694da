#include "authority/AuthorityOpening.h"

#include "platform/core/MessageSink.h"
#include "record/Iso2709FileReader.h"
#include "record/Iso2709Reader.h"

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
    s.openedrecord = copiedRecord(record, s.marcformat);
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
    s.openedrecord = emptyRecord(s.marcformat);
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
    s.openedrecord = emptyRecord(s.marcformat);
    m_views.showtemplate();
}

bool AuthorityOpening::openrecordfile(const QString& path)
{
    AuthorityState& s = m_ctx.state;
    const QChar letter = lastLetter(path);
    const QString charset = letter == QLatin1Char('u') ? QStringLiteral("ucs-2") : QStringLiteral("default");
    const bool usmarc = path.right(3).left(1).toLower() == QLatin1String("u");
    const QString family = usmarc ? QStringLiteral("usmarc") : QStringLiteral("cnmarc");
    Iso2709FileReader reader(path, charset);
    QByteArray bytes;
    ColfieldPtr record;
    if (reader.open() && reader.next(&bytes))
        record = readIso2709Now(charset, family, true, bytes);
    if (!record || record->count() == 0) {
        m_ctx.messages.show(QStringLiteral("不能读取记录文件：") + path, platform::Buttons::Ok,
                            platform::Icon::None, platform::kProductTitle);
        return false;
    }
    takehandover(*record, family);
    s.recordfilename = path;
    return true;
}

void AuthorityOpening::reset()
{
    AuthorityState& s = m_ctx.state;
    s.editrecord = copiedRecord(*s.openedrecord, s.marcformat);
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
    s.editrecord = emptyRecord(s.marcformat);
    m_views.showrecord();
    return true;
}

} // namespace authority
