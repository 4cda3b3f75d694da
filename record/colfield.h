#pragma once
// A MARC record: the ordered fields and four values stamped by whoever made it.
// Fields enter through insert (placed like add) or append (placed by a scan from
// the end); both keep the record in tag order: block tags by block digit, other
// tags by number, equal tags side by side. The lookup helpers rely on it.
//
// Errors (an index outside 1 to count, a tag that is not a number) are thrown as
// vb::RuntimeError; the record is then as it was before the failing call.
//
// A record read from ISO 2709 may keep its bytes and make its fields when they
// are first asked for (setFieldsLater): most records read are only counted,
// stored or passed on. Every member that touches the fields makes them first,
// the const ones too, so a record is used by one thread at a time, as the
// field's own split on first use already asks.

#include "record/field.h"

class RecordArena;
class TagOrder;
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

// The content flags of colfield::append: the exchange form, and the text form
// (any other flag reads as text; the readers pass "nothing").
inline const QString kExchangeContent = QStringLiteral("org");
inline const QString kTextContent = QStringLiteral("nothing");

class colfield
{
public:
    int subseparator = 0; // code that starts a subfield in the exchange form (31)
    int submarclen = 0;   // length of a subfield identifier (1)
    QString marctype;     // "usmarc", "cnmarc" or another format name
    bool constraintflag = false;

    FieldPtr Item(int index) const;
    int count() const
    {
        makePendingFields();
        return int(m_fields.size());
    }

    // Adds the field at the end without any ordering.
    void append_field(FieldPtr newfield);

    // findex 0 to count - 1 puts the field at that 0-based position; any other
    // value places it in tag order, in front of the fields of its block.
    void add(FieldPtr newfield, int findex);

    // Builds a field from its text form and places it with add.
    FieldPtr insert(const QString& id, const QString& indicator, const QString& content, int findex);

    // Builds a field from the text form, or from the exchange form (0x1F before each
    // subfield) when contentflag is "org", and places it behind the fields of its
    // tag or block. Returns no object for a tag with anything but digits.
    FieldPtr append(const QString& id, const QString& indicator, QString content, const QString& marctype,
                    const QString& contentflag);

    // A data field whose exchange form the caller has already shown in text form
    // (every delimiter "|", one-character codes, no "|" in the data, nothing
    // embedded): placed like append, its subfields split when first asked for.
    // False, and nothing added, for a tag with anything but digits.
    bool appendTextForm(const QString& id, const QString& indicator, QString textForm, const QString& format);

    // By bisection, the first field (1-based) whose key is not below the
    // order's reference key; count() when every key is below it. For a record
    // of at least one field in tag order.
    int firstNotBelow(const TagOrder& order) const;

    // The record's delete: removes the field at findex; false when out of range.
    bool remove(int findex);

    // Stable reordering by tag number.
    void sort();

    void reserve(int n)
    {
        makePendingFields();
        m_fields.reserve(n);
    }
    // The fields in order, for walking them without index checks.
    const QList<FieldPtr>& fields() const
    {
        makePendingFields();
        return m_fields;
    }

    // The record's fields are to be made from source by build when first asked
    // for; build gets the record with no field and source moved out of it.
    struct FieldSource
    {
        QByteArray bytes;
        QString charset;
        QString format;
        bool constraintflag = false;
    };
    using FieldBuilder = void (*)(colfield& record, const FieldSource& source);
    void setFieldsLater(FieldSource source, FieldBuilder build);
    // True while the fields wait in the bytes.
    bool fieldsPending() const { return m_build != nullptr; }

    // While set, append takes the memory of new fields and subfields from the
    // arena (the reader sets it for the record it builds).
    void setArena(std::shared_ptr<RecordArena> arena) { m_arena = std::move(arena); }

private:
    void makePendingFields() const
    {
        if (m_build)
            const_cast<colfield*>(this)->makeFields();
    }
    void makeFields();

    FieldPtr newField(const QString& id, const QString& indicator) const;
    void parsesubfields(field& target, const QString& content) const;
    void placeFromEnd(FieldPtr newfield, const QString& format);
    int placeOf246(const field& newfield, int h) const;
    const QString& tagAt(int index) const { return m_fields.at(index - 1)->id(); }

    QList<FieldPtr> m_fields;
    std::shared_ptr<RecordArena> m_arena;
    FieldSource m_source;
    FieldBuilder m_build = nullptr;
};

using ColfieldPtr = std::shared_ptr<colfield>;
