// The record document's operation on a data field's text the window has read
// already (its split of a typed field row): taken as it stands.
#include "editing/RecordDocument.h"

#include "editing/ControlField.h"
#include "editing/TextNumbers.h"

namespace editing {

EditResult RecordDocument::setReadFieldText(ItemId id, const QString& text)
{
    const ItemPlace at = find(id);
    if (!at.field || at.subfield != 0 || !at.field->hasSubfieldCollection() || iscontrolfield(at.field->id()))
        return EditResult::refusal();
    if (!text.isEmpty() && !text.startsWith(QLatin1Char('|')))
        return EditResult::refusal(texts::kTypeSubfieldMark);
    return apply([&](DocumentState& state) {
        const FieldPtr f = state.find(id).field;
        setTextForm(state, *f, text);
        if (f->subfields()->count() == 0 && !text.trimmed().isEmpty())
            return EditResult::refusal(QStringLiteral("字段内容有误，无法识别子字段"));
        return EditResult::accepting();
    });
}

} // namespace editing
