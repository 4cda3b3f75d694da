#include "validation/RecordSubfields.h"

#include "record/ExchangeForm.h"
#include "record/SharedText.h"
#include "record/TagRules.h"

namespace validation {

struct RecordSubfields::SpareBuffers
{
    std::vector<Range> fields;
    std::vector<SubfieldView> views;
};

RecordSubfields::SpareBuffers& RecordSubfields::spareBuffers()
{
    thread_local SpareBuffers spare;
    return spare;
}

void RecordSubfields::takeSpareBuffers()
{
    SpareBuffers& spare = spareBuffers();
    m_fields.swap(spare.fields);
    m_views.swap(spare.views);
}

RecordSubfields::~RecordSubfields()
{
    // The larger buffers are kept for the next split.
    SpareBuffers& spare = spareBuffers();
    if (m_views.capacity() > spare.views.capacity()) {
        m_fields.swap(spare.fields);
        m_views.swap(spare.views);
    }
}

// The split the record makes of a text form (ExchangeForm::walk with "|" and
// one-character codes), with each code shown by the "|" before it.
void RecordSubfields::splitTextForm(const QString& text)
{
    const qsizetype n = text.size();
    const QStringView all(text);
    if (n < 2) {
        add({}, {});
        return;
    }
    // Views made from the characters directly: p < n holds at each code and
    // p <= q <= n at each data run, so no bounds need clamping.
    const QChar* const chars = text.constData();
    qsizetype p = 1; // the leading delimiter is skipped
    while (p < n) {
        QStringView code(chars + p - 1, 2);
        if (chars[p - 1] != QLatin1Char('|'))
            code = m_ownCodes.emplace_back(sharedtext::subfieldCode(QStringView(chars + p, 1)));
        ++p;
        const qsizetype q = ExchangeForm::nextShown(all, p);
        add(code, p < q ? QStringView(chars + p, q - p) : QStringView());
        p = q + 1;
    }
}

void RecordSubfields::reset(const colfield& record)
{
    m_record = &record;
    m_used = 0;
    m_ownCodes.clear();
    m_tags.reset();
    const QList<FieldPtr>& fields = record.fields();
    m_fields.resize(size_t(fields.size()));
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const field& f = *fields.at(i);
        Range& range = m_fields[size_t(i)];
        range.tagNumber = threeDigitNumber(f.id());
        if (range.tagNumber >= 0)
            m_tags.set(size_t(range.tagNumber));
        range.begin = m_used;
        range.present = true;
        if (f.subfieldsAreInContent()) {
            splitTextForm(f.content());
        } else if (const ColsubfieldPtr subs = f.subfields()) {
            for (const SubfieldPtr& s : subs->items())
                add(s->subid, s->subcontent);
        } else {
            range.present = false;
        }
        range.end = m_used;
    }
}

bool RecordSubfields::mayHold(const QString& tag) const
{
    const int number = threeDigitNumber(tag);
    return number < 0 || m_tags[size_t(number)];
}

} // namespace validation
