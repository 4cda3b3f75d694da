#pragma once
// One field of a record: tag, indicator pair, content in text form ("|a"data)
// and the subfields. A control field has an empty indicator and, when built by
// the record, no subfield collection. Content and subfields are independent:
// writing one never updates the other; contentrefresh rebuilds the text form.

#include "record/colsubfield.h"

#include <QString>
#include <memory>

class field
{
public:
    field();
    // A field that starts with the given (empty) subfield collection.
    explicit field(ColsubfieldPtr subfields) : m_subfields(std::move(subfields)) {}

    ColsubfieldPtr subfields() const { return m_subfields; }
    void setSubfields(ColsubfieldPtr subfields) { m_subfields = std::move(subfields); }

    const QString& content() const { return m_content; }
    void setContent(const QString& content) { m_content = content; }
    void setContent(QString&& content) { m_content = std::move(content); }

    const QString& indicator() const { return m_indicator; }
    void setIndicator(const QString& indicator) { m_indicator = indicator; }

    const QString& id() const { return m_id; }
    void setId(const QString& id) { m_id = id; }

    // The text form rebuilt from the subfields (each code followed by its data);
    // empty when there is no subfield. Not stored in content.
    QString contentrefresh() const;

private:
    QString m_id;
    QString m_indicator;
    QString m_content;
    ColsubfieldPtr m_subfields;
};

using FieldPtr = std::shared_ptr<field>;
