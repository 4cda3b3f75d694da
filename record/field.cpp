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
    const int n = m_subfields->count();
    qsizetype length = 0;
    for (int i = 1; i <= n; ++i) {
        const SubfieldPtr item = m_subfields->Item(i);
        length += item->subid.size() + item->subcontent.size();
    }
    text.reserve(length);
    for (int i = 1; i <= n; ++i) {
        const SubfieldPtr item = m_subfields->Item(i);
        text += item->subid;
        text += item->subcontent;
    }
    return text;
}
