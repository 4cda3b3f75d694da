#include "editing/PasteRule.h"

#include "editing/RepeatRule.h"
#include "editing/TextNumbers.h"

namespace editing {

ClipHolds clipholds(const FieldClip& clip)
{
    if (!clip.cliprows.isEmpty())
        return ClipHolds::Rows;
    if (clip.clipcode.isEmpty())
        return ClipHolds::Field;
    // A subfield is copied without indicators: a clip holding both is none of the forms.
    return clip.clipindicators.isEmpty() ? ClipHolds::Subfield : ClipHolds::Nothing;
}

int fieldpasterefusal(bool atSubfield, const QString& repeat, const std::function<bool()>& held)
{
    if (atSubfield)
        return texts::kFieldNotASubfield;
    if (repeat.isEmpty())
        return texts::kNoFieldDefinition;
    if (nonrepeatable(repeat) && held())
        return texts::kRepeatedField;
    return 0;
}

} // namespace editing
