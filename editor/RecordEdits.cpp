#include "editor/RecordEdits.h"

#include "record/RecordLookup.h"

namespace editor {

ColfieldPtr copyRecord(const colfield& source, const QString& format)
{
    auto copy = std::make_shared<colfield>();
    copy->submarclen = 1;
    copy->marctype = format;
    for (const FieldPtr& f : source.fields()) {
        const FieldPtr added = copy->append(f->id(), f->indicator(), f->content(), format,
                                            QStringLiteral("nothing"));
        // The subfields are the data; the text form cannot tell a "|" in the data
        // from a delimiter, so while the content is their text form they are copied
        // as they are, not split again. A content set on its own is split as typed.
        const ColsubfieldPtr subs = f->hasSubfieldCollection() ? f->subfields() : nullptr;
        if (!added || !subs || !added->subfields() || f->contentrefresh() != f->content())
            continue;
        auto same = std::make_shared<colsubfield>();
        same->reserve(subs->count());
        for (const SubfieldPtr& s : subs->items())
            same->append_subfield(makeSubfield(s->subid, s->subcontent));
        added->setSubfields(std::move(same));
    }
    return copy;
}

QString recordImage(const colfield& record)
{
    // Separators no text of a record holds: the ISO 2709 field and subfield marks.
    QString image;
    for (const FieldPtr& f : record.fields()) {
        image += f->id() + QChar(0x1E) + f->indicator() + QChar(0x1E);
        const ColsubfieldPtr subs = f->hasSubfieldCollection() ? f->subfields() : nullptr;
        if (!subs) {
            image += f->content();
            continue;
        }
        for (const SubfieldPtr& sub : subs->items())
            image += QChar(0x1F) + sub->subid + QChar(0x1F) + sub->subcontent;
    }
    return image;
}

bool mark099AsUpdate(colfield& record, const QString& format)
{
    const int index = findFieldIndex(record, QStringLiteral("099"), format, 1, false, TagMatch::Exact);
    if (index < 1 || record.Item(index)->id() != QLatin1String("099"))
        return false;
    const FieldPtr f = record.Item(index);
    ColsubfieldPtr subs = f->subfields();
    if (!subs) {
        subs = std::make_shared<colsubfield>();
        f->setSubfields(subs);
    }
    for (int i = 1; i <= subs->count();) {
        if (subs->Item(i)->subid == QLatin1String("|b"))
            subs->remove(i, true);
        else
            ++i;
    }
    subs->append(QStringLiteral("|b"), QStringLiteral("u"));
    f->setContent(f->contentrefresh());
    return true;
}

} // namespace editor
