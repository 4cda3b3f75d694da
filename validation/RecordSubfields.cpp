#include "validation/RecordSubfields.h"

namespace validation {

void RecordSubfields::reset(const colfield& record)
{
    m_record = &record;
    const QList<FieldPtr>& fields = record.fields();
    m_fields.resize(size_t(fields.size()));
    qsizetype used = 0;
    auto add = [&](const QString& code, QStringView data) {
        if (size_t(used) == m_views.size())
            m_views.push_back({code, data});
        else
            m_views[size_t(used)] = {code, data};
        ++used;
    };
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const field& f = *fields.at(i);
        Range& range = m_fields[size_t(i)];
        range.begin = used;
        if (f.subfieldsAreInContent()) {
            // The split the record would make of its text form, by the same walk.
            range.present = true;
            const ExchangeForm form{f.content(), u'|', 1, false};
            form.walk(add);
        } else if (const ColsubfieldPtr subs = f.subfields()) {
            range.present = true;
            for (const SubfieldPtr& s : subs->items())
                add(s->subid, s->subcontent);
        } else {
            range.present = false;
        }
        range.end = used;
    }
}

bool isBlank(QStringView text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

} // namespace validation
