#pragma once
// The subfields of every field of a record, split once for the checks that
// look at them and kept as views: a field whose subfields still wait in its
// text form is split here without making the record's subfield objects (its
// code and data are views of the content, which shows each delimiter as "|"); a
// field already split is viewed through its own objects. The views last as
// long as the record's contents and subfields are left alone: build it after
// any change to them. Trusts the record's own shape only.
#include "record/colfield.h"

#include <QString>
#include <QStringView>

#include <bitset>
#include <deque>
#include <span>
#include <vector>

namespace validation {

struct SubfieldView
{
    QStringView code; // with its delimiter ("|a"); empty for the placeholder
    QStringView data;
};

class RecordSubfields
{
public:
    // Each split takes the buffers the last one of this thread gave back: the
    // checks make a split or three for every record they check.
    RecordSubfields() { takeSpareBuffers(); }
    explicit RecordSubfields(const colfield& record)
    {
        takeSpareBuffers();
        reset(record);
    }
    ~RecordSubfields();
    RecordSubfields(const RecordSubfields&) = default;
    RecordSubfields(RecordSubfields&&) = default;
    RecordSubfields& operator=(const RecordSubfields&) = default;
    RecordSubfields& operator=(RecordSubfields&&) = default;
    // Splits the record anew, reusing the memory of the last split.
    void reset(const colfield& record);

    int fieldCount() const { return int(m_fields.size()); }
    const colfield& record() const { return *m_record; }
    // Field index (0-based, as in colfield::fields()): whether it has a
    // subfield collection (a control field built by the record has none).
    bool hasSubfields(int index) const { return m_fields[size_t(index)].present; }
    // False when no field has the tag, whatever it holds: the checks ask for
    // dozens of tags a record that it does not have.
    bool mayHold(const QString& tag) const;
    // The field's tag as a number when it is three digits, else -1: the
    // checks look tags up by number dozens of times a record.
    int tagNumberOf(int index) const { return m_fields[size_t(index)].tagNumber; }
    // Whether a field has the three-digit tag of this number.
    bool holdsNumber(int number) const { return m_tags[size_t(number)]; }
    std::span<const SubfieldView> of(int index) const
    {
        const Range& r = m_fields[size_t(index)];
        return {m_views.data() + r.begin, size_t(r.end - r.begin)};
    }

private:
    struct Range
    {
        qsizetype begin = 0, end = 0;
        int tagNumber = -1;
        bool present = false;
    };
    struct SpareBuffers;
    static SpareBuffers& spareBuffers();
    void takeSpareBuffers();
    void splitTextForm(const QString& text);
    // Inline: called for every subfield of every record checked.
    void add(QStringView code, QStringView data)
    {
        if (size_t(m_used) == m_views.size())
            m_views.push_back({code, data});
        else
            m_views[size_t(m_used)] = {code, data};
        ++m_used;
    }

    const colfield* m_record = nullptr;
    qsizetype m_used = 0;
    // Codes the content cannot show (a first one not after a "|"), kept here.
    std::deque<QString> m_ownCodes;
    std::vector<Range> m_fields;
    std::vector<SubfieldView> m_views;
    std::bitset<1000> m_tags; // the three-digit tags the record holds
};

// a == b, inline for the usual code of a delimiter and a letter: codes are
// compared for every subfield of every record checked.
inline bool sameCode(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    if (a.size() != 2)
        return a == b;
    return a[0] == b[0] && a[1] == b[1];
}

// Blank as the checks mean it: empty or blanks (U+0020) only. Inline: asked
// of most subfields of every record checked, and most answer at the first character.
inline bool isBlank(QStringView text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

} // namespace validation
