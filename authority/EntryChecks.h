#pragma once
// Checks and tidying of what is typed into the authority window before it is
// committed: the indicator pair against the field's configured ranges (the
// authority window refuses a single typed character, and three or more, on
// every tag), and the blanks around each subfield delimiter of a content text,
// as the window shows it and as the record holds it: the one display rule of a
// field's content, for its row, the content box and what a commit reads back.

#include "authority/AuthorityContext.h"
#include "record/colfield.h"

#include <QString>

namespace authority {

// One indicator position (one character or empty) against one range value:
// "UN" a blank only, else a character list ("0-9", "0,1,2", "!..."), or empty
// for an empty position only. A comma is never an indicator.
bool indicatorinrange(const QString& ch, const QString& ranges);

// kind "indicator" checks the pair typed for the tag; a refusal shows the
// three-line range message. An accepted pair is written back where it was
// typed when that place still holds the tag: the edited row's indicator cell
// in the grid-only view, the typed indicator box otherwise. Other kinds pass.
bool checkindicator(AuthorityContext& ctx, const QString& kind, const QString& tag, const QString& value);
// The tag of the field a field row shows: the record's field its node stands for
// (a template's, its row's); empty for any other row.
QString fieldtagofrow(AuthorityContext& ctx, int row);

// One blank before each "|" (none at the very start), its code, one blank,
// then the data without blanks at its edges. A "|" at the very end stays as typed.
QString normalizecontent(const QString& text);

// The same text as the record holds it: the data without the blanks the window
// shows around each delimiter ("|a data |b data" holds "|adata|bdata").
QString recordcontent(const QString& text);

// A field's content as the window shows it: a data field's spaced at its
// delimiters (normalizecontent), with the blanks it ends with where the field
// keeps typed blanks; the leader's and a control field's as they are.
QString showncontent(const QString& marcformat, const QString& tag, const QString& content);
// The same of a field the record holds (heldcontent).
QString showncontent(const QString& marcformat, const field& f);
// A field's whole text as the record holds it: its subfields' text where the
// field keeps no text of its own.
QString heldcontent(const field& f);

} // namespace authority
