#pragma once
// The text rules of the insertion engine (EditEngine::insertfield) that need no
// views: where a pinyin subfield goes among the subfields of its field, and
// the content a new authority-controlled field starts with. Pure functions
// over the texts and codes handed in.

#include <QString>
#include <QStringList>

namespace editor {

// Where the pinyin subfield pinyinCode ("|A") of the subfield at position p
// (1-based) goes among a field's subfield codes: its position, and whether a
// subfield already stands there (replace) or it is to be added. A pinyin
// subfield "|X" goes behind the transcribed subfield's next sibling.
struct PinyinSlot
{
    int position = 0; // 0: no place (the anchor is not the transcribed subfield)
    bool exists = false;
};
PinyinSlot pinyinslot(const QStringList& codes, int p, const QString& pinyinCode);

// The lower-case code a pinyin code transcribes ("|A" -> "|a").
QString transcribedcode(const QString& pinyinCode);

// A new authority-controlled field keeps its text up to its last "|7", and up to
// the "|7" before that one when there is another.
QString cutatlinks(const QString& content);

} // namespace editor

namespace editor {

// A replacing record's 099 keeps the number the record had under the union
// catalogue's other prefix ("mrvs"): that $a of current goes in front of the
// new content's first $b, or at its end.
QString keepothernumber(const QString& current, const QString& content);

// The names of a statement of responsibility: split at commas (full-width
// ones too), at most the first three, untrimmed.
QStringList responsibilitynames(const QString& data);

} // namespace editor
