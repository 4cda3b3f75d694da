#include "record/field.h"

field::field() : m_subfields(std::make_shared<colsubfield>())
{
}

void field::setPendingSubfields(ExchangeForm form)
{
    m_pending = std::make_unique<ExchangeForm>(std::move(form));
    m_pendingInContent = false;
}

void field::setContentSplitLater(QString textForm)
{
    m_pending.reset();
    m_content = std::move(textForm);
    m_pendingInContent = true;
}

void field::splitPending() const
{
    // The collection the field was made with takes the subfields when it is
    // still empty, so that a reference handed out before stays in use.
    if (!m_subfields || m_subfields->count() > 0)
        m_subfields = std::make_shared<colsubfield>();
    const ExchangeForm form = m_pendingInContent ? ExchangeForm{m_content, u'|', 1, false} : std::move(*m_pending);
    m_pending.reset();
    m_pendingInContent = false;
    form.fill(*m_subfields);
}

QString field::contentrefresh() const
{
    QString text;
    if (hasPending())
        splitPending();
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
