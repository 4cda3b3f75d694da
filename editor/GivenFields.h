#pragma once
// A filler that gives the fields it was made with: a field the engine derives
// (a returned control number's 099, a publisher looked up by ISBN) is worked
// out first and handed to the record document as one fill, which replaces the
// first field of its tag in place or puts a new one at its ordered place.
// Holds the fields by value and trusts them as made.

#include "editing/DocumentRules.h"

namespace editor {

class GivenFields : public editing::RecordFiller
{
public:
    explicit GivenFields(QList<editing::FilledField> fields) : m_fields(std::move(fields)) {}
    QList<editing::FilledField> fill(const colfield&) const override { return m_fields; }

private:
    QList<editing::FilledField> m_fields;
};

} // namespace editor
