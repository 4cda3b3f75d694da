#include "record/colsubfield.h"

#include "platform/core/VbRuntime.h"

SubfieldPtr colsubfield::Item(int index) const
{
    if (index < 1 || index > count())
        throw vb::RuntimeError(vb::SubscriptOutOfRange);
    return m_items.at(index - 1);
}

SubfieldPtr colsubfield::insert(const QString& subid, const QString& subcontent, int subindex)
{
    if (subindex < 1 || subindex > count())
        return nullptr;
    SubfieldPtr item = makeSubfield(subid, subcontent);
    m_items.insert(subindex - 1, item);
    return item;
}

int colsubfield::remove(int index, bool realflag)
{
    if (index < 1 || index > count())
        return 0;
    if (realflag || count() > 1) {
        m_items.removeAt(index - 1);
        return 1;
    }
    // The last subfield of a field is replaced by a placeholder, so that the
    // field keeps one (empty) subfield for the editors to type into.
    m_items.insert(0, std::make_shared<subfield>());
    m_items.removeAt(1);
    return 2;
}

SubfieldPtr colsubfield::append(const QString& subid, const QString& subcontent)
{
    SubfieldPtr item = makeSubfield(subid, subcontent);
    m_items.append(item);
    return item;
}
