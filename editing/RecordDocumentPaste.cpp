// The record document's paste of a copied subfield as the cataloguing window
// pastes it: whether its code may come again is the copied field's
// definition's to say, and its data stays as it was copied.
#include "editing/RecordDocument.h"

#include "editing/ControlField.h"
#include "editing/TextNumbers.h"

namespace editing {

namespace {

// Whether the field holds a subfield of code ("|a"); a three-character code also
// meets its first two.
bool holdscode(const field& f, const QString& code)
{
    for (const SubfieldPtr& s : f.subfields()->items()) {
        if (s->subid == code || (code.size() == 3 && s->subid == code.left(2)))
            return true;
    }
    return false;
}

} // namespace

EditResult RecordDocument::refuseCopiedSubfield(const FieldClip& clip, ItemId fieldId) const
{
    const QString source = clip.cliptag.trimmed();
    if (clip.clipcode.isEmpty())
        return EditResult::refusal();
    if (!m_rules.subfieldDefined(source, clip.clipcode))
        return EditResult::refusal(texts::kNoFieldDefinition);
    const ItemPlace at = find(fieldId);
    if (!at.field || at.subfield != 0 || !at.field->hasSubfieldCollection() || iscontrolfield(at.field->id()))
        return EditResult::refusal();
    if (!m_rules.subfieldRepeatable(source, clip.clipcode) && holdscode(*at.field, clip.clipcode))
        return EditResult::refusal(texts::kRepeatedSubfield);
    return EditResult::accepting();
}

EditResult RecordDocument::pasteCopiedSubfield(const FieldClip& clip, ItemId fieldId, ItemId before)
{
    const EditResult refused = refuseCopiedSubfield(clip, fieldId);
    if (!refused.accepted)
        return refused;
    return apply([&](DocumentState& state) {
        const ItemPlace at = state.find(fieldId);
        const ItemPlace next = state.find(before);
        colsubfield& subs = *at.field->subfields();
        if (next.field == at.field && next.subfield >= 1)
            subs.insert(clip.clipcode, clip.clipcontent, next.subfield);
        else
            subs.append(clip.clipcode, clip.clipcontent);
        at.field->setContent(at.field->contentrefresh());
        return EditResult::accepting();
    });
}

} // namespace editing
