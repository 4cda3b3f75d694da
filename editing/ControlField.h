#pragma once
// Which fields of a record are not made of indicators and subfields, the one
// rule both editor windows ask: the leader (000) and the control fields 001
// to 009 hold fixed-length data, take no indicators, are never split at a
// "|" and keep every blank (a blank is a position). The coded-data fields of
// CNMARC (100, 105, 110) have subfields but their data is positions too, so
// their typed blanks stay. Pure functions of a tag and a format name.

#include <QString>

namespace editing {

bool isleader(const QString& tag);
// The refusal of a tag typed over the leader's: the leader is no field to retag.
QString leaderretagrefusal();
// Whether text may stand in the leader (printable ASCII, the blank included).
bool leaderaccepts(const QString& text);
// The refusal shown when it may not.
QString leaderrefusal();
// 000 to 009: the leader and the control fields.
bool iscontrolfield(const QString& tag);
// 001 to 009: the control fields without the leader.
bool iscontroldata(const QString& tag);
// Whether tag takes indicators at all (not a control field).
bool takesindicators(const QString& tag);
// Whether typed blanks of the whole field's text are content: the control fields and
// the leader in every format, CNMARC 100, 105, 110 and MARC 21 008.
bool keepstypedblanks(const QString& format, const QString& tag);

} // namespace editing
