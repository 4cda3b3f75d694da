// The record document's rule for CNMARC linking fields (4XX, 604): a saved
// file of one is read back split at "|1" only, the embedded fields keeping their
// own "|"s, so a subfield of another code behind a "|1" comes back inside that
// embedded field. The document holds each such field as it reads back, so that
// window, record and file show one thing.
#include "editing/RecordDocument.h"

#include "editing/ControlField.h"
#include "editing/TextNumbers.h"
#include "record/TagRules.h"

namespace editing {

namespace {

// A linking field of the window's format that the record's own reader reads so.
bool islinking(const QString& format, const colfield& record, const field& f)
{
    return f.hasSubfieldCollection() && !iscontrolfield(f.id())
           && subfielddelimiter(format, f.id()) == QLatin1String("|1") && isEmbeddingTag(f.id(), record.marctype);
}

// Whether the state holds f (by its id) with the same tag and text: untouched.
bool unchanged(const DocumentState& work, const DocumentState& current, const field& f, const QString& text)
{
    const ItemPlace was = current.find(work.idOf(f));
    return was.field && was.subfield == 0 && was.field->id() == f.id() && was.field->contentrefresh() == text;
}

// The subfields text reads back as in a record like record.
QList<SubfieldPtr> readback(const colfield& record, const QString& tag, const QString& text)
{
    colfield scratch;
    scratch.marctype = record.marctype;
    scratch.subseparator = record.subseparator;
    scratch.submarclen = record.submarclen;
    const FieldPtr read = scratch.append(tag, QStringLiteral("  "), text, scratch.marctype, kTextContent);
    return read && read->subfields() ? read->subfields()->items() : QList<SubfieldPtr>();
}

// Where each subfield starts in the field's text form.
QList<qsizetype> starts(const QList<SubfieldPtr>& subs)
{
    QList<qsizetype> at;
    qsizetype p = 0;
    for (const SubfieldPtr& s : subs) {
        at << p;
        p += s->subid.size() + s->subcontent.size();
    }
    return at;
}

} // namespace

EditResult RecordDocument::keepReadBack(DocumentState& work) const
{
    for (const FieldPtr& f : work.record().fields()) {
        if (!islinking(m_family.format, work.record(), *f))
            continue;
        const QString text = f->contentrefresh();
        if (unchanged(work, m_state, *f, text))
            continue;
        const QList<SubfieldPtr> held = f->subfields()->items();
        const QList<SubfieldPtr> read = readback(work.record(), f->id(), text);
        const QList<qsizetype> heldAt = starts(held);
        const QList<qsizetype> readAt = starts(read);
        // A subfield read where a held one starts, with its code, is that subfield
        // (and keeps its id); a held one no subfield starts at is folded into the
        // one before it.
        auto kept = std::make_shared<colsubfield>();
        bool differs = read.size() != held.size();
        for (qsizetype i = 0; i < read.size(); ++i) {
            const SubfieldPtr& r = read.at(i);
            if (r->subid.isEmpty() && r->subcontent.isEmpty())
                continue;
            const qsizetype h = heldAt.indexOf(readAt.at(i));
            SubfieldPtr s = h >= 0 && held.at(h)->subid == r->subid ? held.at(h) : std::make_shared<subfield>();
            differs = differs || s->subcontent != r->subcontent || s->subid != r->subid;
            s->subid = r->subid;
            s->subcontent = r->subcontent;
            kept->append_subfield(s);
        }
        if (!differs)
            continue;
        for (const SubfieldPtr& s : held) {
            const bool empty = s->subid.isEmpty() && s->subcontent.isEmpty();
            if (!empty && work.idOf(*s) && !kept->items().contains(s))
                return EditResult::refusal(texts::kNoSubfieldDefinition);
        }
        f->setSubfields(kept);
        f->setContent(f->contentrefresh());
    }
    return EditResult::accepting();
}

} // namespace editing
