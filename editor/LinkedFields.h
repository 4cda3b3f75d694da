#pragma once
// The rules for heading fields that an authority record controls: a linked
// field (its definition names `guifan_attr` and its text holds the link
// subfield "|3MRV  " in CNMARC, "|0MRV  " in MARC 21) keeps its heading
// subfields as stored whatever is typed over them; an unlinked one loses a
// typed link and script subfield; a trailing script subfield "|7" is hidden
// from the grid while the record keeps it. Pure text functions: they trust
// nothing and keep no state.

#include <QString>

#include <optional>

namespace editor {

// The link subfield's opening for a record format.
QString linkPrefix(const QString& format);
// Whether a field text carries the link of its format.
bool hasLink(const QString& content, const QString& format);

// The order in which a linked field's subfields are rebuilt; empty for other tags.
QString linkedOrderList(const QString& format, const QString& tag);

// An unlinked field's typed text without the first link and the first script
// subfield, for the tags that take them; other tags keep the text.
QString stripUnlinked(const QString& format, const QString& tag, const QString& typed);

// A linked field's typed text rebuilt: heading subfields from stored, the others
// from typed, in the tag's order. No value when that gives the stored field again.
std::optional<QString> mergeLinked(const QString& format, const QString& tag, const QString& stored,
                                   const QString& typed);

// The grid's text of an authority-controlled field: a trailing "|7" with up to four
// characters of data, or with exactly 8, 10 or 11 (two of those), cut off.
QString hideTrailingScript(QString text);

// content without its first link subfield (used when a field loses its authority control).
QString cutLink(const QString& content, const QString& format);

// An embedded title ("200" + indicators + "|a...") typed into a series' "|1" row:
// shown appends each of typed's "v" subfields; shown unchanged when typed is not one.
QString withEmbeddedVolumes(const QString& shown, const QString& typed);
bool isEmbeddedTitle(const QString& text);

} // namespace editor
