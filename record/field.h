#pragma once
// One field of a record: tag, indicator pair, content in text form ("|a"data)
// and the subfields. A control field has an empty indicator and, when built by
// the record, no subfield collection. Content and subfields are independent:
// writing one never updates the other; contentrefresh rebuilds the text form.

#include "record/ExchangeForm.h"
#include "record/colsubfield.h"

#include <QString>
#include <memory>

class field
{
public:
    field();
    // A field that starts with the given (empty) subfield collection.
    explicit field(ColsubfieldPtr subfields) : m_subfields(std::move(subfields)) {}
    // A field with its tag and indicator pair and the given subfield collection.
    field(const QString& id, const QString& indicator, ColsubfieldPtr subfields)
        : m_id(id), m_indicator(indicator), m_subfields(std::move(subfields))
    {
    }

    ColsubfieldPtr subfields() const
    {
        if (hasPending())
            splitPending();
        return m_subfields;
    }
    void setSubfields(ColsubfieldPtr subfields)
    {
        m_pending.reset();
        m_pendingInContent = false;
        m_subfields = std::move(subfields);
    }
    // Subfields to be split from the exchange form when they are first asked
    // for (most records read are only shown or passed on).
    void setPendingSubfields(ExchangeForm form);
    // The content in text form, with "|" before each one-character code and
    // none in the data: its subfields are split from it when first asked for.
    void setContentSplitLater(QString textForm);

    // True while the subfields are still the ones the content shows in text form
    // (set by setContentSplitLater and not yet split): then they are exactly the
    // content's "|"-separated parts, and a writer may use the content instead.
    bool subfieldsAreInContent() const { return m_pendingInContent; }

    // Whether subfields() gives a collection (a control field built by the
    // record has none), without splitting anything.
    bool hasSubfieldCollection() const { return hasPending() || m_subfields; }
    // Walks the subfields subfields() would give, in order, as visit(code,
    // data) views; stops at the first visit that answers true and then answers
    // true itself. Subfields still waiting in the content are read from it
    // without making their objects: most reads only look for one code. The
    // views last while the field is left alone.
    template <class Visit>
    bool visitSubfields(Visit&& visit) const;

    const QString& content() const { return m_content; }
    void setContent(const QString& content)
    {
        keepPendingSubfields();
        m_content = content;
    }
    void setContent(QString&& content)
    {
        keepPendingSubfields();
        m_content = std::move(content);
    }

    const QString& indicator() const { return m_indicator; }
    void setIndicator(const QString& indicator) { m_indicator = indicator; }

    const QString& id() const { return m_id; }
    // id() == tag, without a library call for the usual three-character tag:
    // the checks ask it of every field of every record.
    bool hasTag(const QString& tag) const
    {
        if (m_id.size() != tag.size())
            return false;
        if (tag.size() != 3)
            return m_id == tag;
        const QChar* a = m_id.constData();
        const QChar* b = tag.constData();
        return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
    }
    void setId(const QString& id) { m_id = id; }

    // The text form rebuilt from the subfields (each code followed by its data);
    // empty when there is no subfield. Not stored in content.
    QString contentrefresh() const;

private:
    bool hasPending() const { return m_pending || m_pendingInContent; }
    void splitPending() const;
    // The subfields waiting in the content are split before it changes.
    void keepPendingSubfields()
    {
        if (m_pendingInContent)
            splitPending();
    }

    QString m_id;
    QString m_indicator;
    QString m_content;
    mutable ColsubfieldPtr m_subfields;
    mutable std::unique_ptr<ExchangeForm> m_pending; // rare: most fields wait in their content
    mutable bool m_pendingInContent = false;
};

template <class Visit>
bool field::visitSubfields(Visit&& visit) const
{
    if (!m_pendingInContent) {
        // Split already, or (rarely) waiting in an exchange form: the objects.
        const ColsubfieldPtr subs = subfields();
        if (!subs)
            return false;
        for (const SubfieldPtr& s : subs->items()) {
            if (visit(QStringView(s->subid), QStringView(s->subcontent)))
                return true;
        }
        return false;
    }
    // The split of the text form (ExchangeForm::walk with "|" and one-character
    // codes): a code is "|" and the character after the "|" passed over, its
    // data runs to the next "|".
    const QStringView all(m_content);
    const qsizetype n = all.size();
    if (n < 2)
        return visit(QStringView(), QStringView());
    qsizetype p = 1;
    while (p < n) {
        QString own;
        QStringView code = all.mid(p - 1, 2);
        if (all[p - 1] != QLatin1Char('|')) {
            own = sharedtext::subfieldCode(all.mid(p, 1));
            code = own;
        }
        ++p;
        const qsizetype q = ExchangeForm::nextShown(all, p);
        if (visit(code, p < q ? all.mid(p, q - p) : QStringView()))
            return true;
        p = q + 1;
    }
    return false;
}

using FieldPtr = std::shared_ptr<field>;
// A shared reference moves as its bytes (it points at no part of itself): the
// record's list of them is filled field by field for every record read.
Q_DECLARE_TYPEINFO(FieldPtr, Q_RELOCATABLE_TYPE);
