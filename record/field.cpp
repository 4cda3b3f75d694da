#include "record/field.h"

field::field()
    : m_subfields(std::make_shared<colsubfield>())
{
}

QString field::contentrefresh() const
{
    QString text;
    if (!m_subfields)
        return text;
    qsizetype length = 0;
    for (const SubfieldPtr& item : m_subfields->items())
        length += item->subid.size() + item->subcontent.size();
    text.reserve(length);
    for (const SubfieldPtr& item : m_subfields->items()) {
        text += item->subid;
        text += item->subcontent;
    }
    return text;
}
