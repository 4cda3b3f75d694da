#include "record/colfield.h"

#include "record/RecordArena.h"
#include "record/SharedText.h"
#include "record/TagRules.h"
#include "platform/core/VbRuntime.h"

#include <algorithm>
#include <utility>

namespace {

bool isDataField(const QString& indicator, const QString& format, int number)
{
    return !indicator.isEmpty() && (!isUsmarc(format) || number >= 10);
}

// The second indicator character read as a number, as the 246 order needs it.
int secondIndicatorDigit(const field& f)
{
    const QString indicator = f.indicator();
    if (indicator.size() < 2)
        throw vb::RuntimeError(vb::TypeMismatch);
    return tagNumber(indicator.mid(1, 1));
}

} // namespace

FieldPtr colfield::Item(int index) const
{
    if (index < 1 || index > count())
        throw vb::RuntimeError(vb::SubscriptOutOfRange);
    return m_fields.at(index - 1);
}

void colfield::append_field(FieldPtr newfield)
{
    makePendingFields();
    m_fields.append(std::move(newfield));
}

void colfield::setFieldsLater(FieldSource source, FieldBuilder build)
{
    m_fields.clear();
    m_source = std::move(source);
    m_build = build;
}

void colfield::makeFields()
{
    // Taken out first: the builder adds the fields through the members that
    // would otherwise ask for them again.
    const FieldBuilder build = std::exchange(m_build, nullptr);
    const FieldSource source = std::exchange(m_source, FieldSource());
    // What the caller set on the record since it was read stays as it is.
    const int separator = subseparator;
    const int codeLength = submarclen;
    const QString type = marctype;
    const bool constraint = constraintflag;
    build(*this, source);
    subseparator = separator;
    submarclen = codeLength;
    marctype = type;
    constraintflag = constraint;
}

int colfield::firstNotBelow(const TagOrder& order) const
{
    int low = 1;
    int high = count();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (order.referenceKey() > order.key(tagAt(middle)))
            low = middle + 1;
        else
            high = middle;
    }
    return high;
}

void colfield::add(FieldPtr newfield, int findex)
{
    const int n = count();
    if (findex >= 0 && findex <= n - 1) {
        m_fields.insert(findex, std::move(newfield));
        return;
    }
    if (n == 0) {
        m_fields.append(std::move(newfield));
        return;
    }
    const QString tag = newfield->id();
    const TagOrder order(tag, marctype);
    const int key = order.referenceKey();
    int high = firstNotBelow(order);

    const int keyAtHigh = order.key(tagAt(high));
    int before; // 1-based position the new field takes
    if (key > keyAtHigh) {
        before = high + 1;
    } else if (order.byBlock() || key < keyAtHigh) {
        // A field added to a block goes in front of the fields already in it.
        before = high;
    } else if (key != 246) {
        // Behind the run of fields with the same tag.
        while (high < n) {
            ++high;
            if (tagNumber(tagAt(high)) != key)
                break;
        }
        before = (tagNumber(tagAt(high)) == key && high == n) ? n + 1 : high;
    } else {
        before = placeOf246(*newfield, high);
    }
    m_fields.insert(before - 1, std::move(newfield));
}

// Repeated 246 fields (formats whose 2XX are no block) are kept in the order of
// their second indicator; a new one goes behind those not greater than its own.
int colfield::placeOf246(const field& newfield, int h) const
{
    const int n = count();
    const int own = secondIndicatorDigit(newfield);
    if (own < secondIndicatorDigit(*Item(h)))
        return h;
    for (;;) {
        ++h;
        if (h > n)
            return n + 1;
        const field& next = *Item(h);
        if (tagNumber(next.id()) != 246)
            return h;
        if (secondIndicatorDigit(next) > own)
            return h;
    }
}

FieldPtr colfield::insert(const QString& id, const QString& indicator, const QString& content, int findex)
{
    auto newfield = std::make_shared<field>();
    newfield->setId(id);
    newfield->setIndicator(indicator);
    newfield->setContent(content);
    if (isDataField(indicator, marctype, tagNumber(id)))
        parsesubfields(*newfield, content);
    else
        newfield->setSubfields(nullptr);
    add(newfield, findex);
    return newfield;
}

FieldPtr colfield::append(const QString& id, const QString& indicator, QString content, const QString& format,
                          const QString& contentflag)
{
    if (!isDigitsOnly(id))
        return nullptr;
    FieldPtr newfield = newField(id, indicator);
    if (isDataField(indicator, format, tagNumber(id))) {
        if (contentflag != kExchangeContent) {
            parsesubfields(*newfield, content);
            newfield->setContent(std::move(content));
        } else {
            ExchangeForm form{std::move(content), char16_t(subseparator), submarclen, isEmbeddingTag(id, format)};
            if (form.becomeTextForm()) {
                newfield->setContentSplitLater(std::move(form.text));
            } else {
                newfield->setContent(form.textForm());
                newfield->setPendingSubfields(std::move(form));
            }
        }
    } else {
        newfield->setSubfields(nullptr);
        newfield->setContent(std::move(content));
    }
    placeFromEnd(newfield, format);
    return newfield;
}

bool colfield::appendTextForm(const QString& id, const QString& indicator, QString textForm, const QString& format)
{
    const int number = threeDigitNumber(id);
    if (number < 0 && !isDigitsOnly(id))
        return false;
    FieldPtr newfield = newField(id, indicator);
    newfield->setContentSplitLater(std::move(textForm));
    // A reader appends field after field in tag order: the usual one goes at
    // the end, as placeFromEnd would put it, without a second reading of its tag.
    if (number >= 0 && !m_build && !m_fields.isEmpty()) {
        const int last = threeDigitNumber(m_fields.constLast()->id());
        if (last >= 0 && number >= last) {
            m_fields.append(std::move(newfield));
            return true;
        }
    }
    placeFromEnd(std::move(newfield), format);
    return true;
}

// The subfield collection is made when the subfields are first asked for.
FieldPtr colfield::newField(const QString& id, const QString& indicator) const
{
    if (m_arena)
        return RecordArena::make<field>(m_arena, id, indicator, nullptr);
    return std::make_shared<field>(id, indicator, nullptr);
}

void colfield::placeFromEnd(FieldPtr newfield, const QString& format)
{
    const int n = count();
    if (n == 0) {
        m_fields.append(std::move(newfield));
        return;
    }
    // Read records come in tag order: a three-digit tag not below the last one
    // goes at the end whether tags are ordered by number or by block.
    const int number = threeDigitNumber(newfield->id());
    const int last = threeDigitNumber(tagAt(n));
    if (last >= 0 && number >= last) {
        m_fields.append(std::move(newfield));
        return;
    }
    const TagOrder order(newfield->id(), format);
    const int key = order.referenceKey();
    int i = n;
    while (i > 0 && key < order.key(tagAt(i)))
        --i;
    ++i;
    if (i > n) {
        m_fields.append(std::move(newfield));
    } else if (i == n) {
        if (tagNumber(newfield->id()) >= tagNumber(tagAt(n)))
            m_fields.append(std::move(newfield));
        else
            m_fields.insert(n - 1, std::move(newfield));
    } else {
        m_fields.insert(i - 1, std::move(newfield));
    }
}

bool colfield::remove(int findex)
{
    if (findex < 1 || findex > count())
        return false;
    m_fields.removeAt(findex - 1);
    return true;
}

void colfield::sort()
{
    // A stable bubble sort: fields with equal numbers keep their order, and the
    // exchanges made before a failing tag stay made.
    for (int last = count(); last >= 2; --last) {
        for (int j = 2; j <= last; ++j) {
            if (tagNumber(m_fields.at(j - 2)->id()) > tagNumber(m_fields.at(j - 1)->id()))
                m_fields.swapItemsAt(j - 2, j - 1);
        }
    }
}

void colfield::parsesubfields(field& target, const QString& content) const
{
    auto subs = std::make_shared<colsubfield>();
    target.setSubfields(subs);
    if (content.isEmpty()) {
        subs->append(QString(), QString());
        return;
    }
    const bool embedded = isEmbeddingTag(target.id(), marctype);
    const QString delimiter = embedded ? QStringLiteral("|1") : QStringLiteral("|");
    const qsizetype n = content.size();
    // A code is at least one character, so that every step moves on.
    const qsizetype width = std::max(1, submarclen + 1);
    qsizetype p = 0; // 0-based here
    while (p < n - 1) {
        const QString code = content.mid(p, width);
        const qsizetype q = p + width;
        const qsizetype r = q < n ? content.indexOf(delimiter, q) : -1;
        if (r < 0) {
            subs->append(code, content.mid(q));
            return;
        }
        subs->append(code, content.mid(q, r - q));
        p = r;
    }
}
