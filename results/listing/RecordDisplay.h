#pragma once
// The lines of the record box beside the result grid: one line per field of
// the current record, label and text, with a header line naming the host,
// the database and the record level in a search window. Built as values; the
// window puts them into its two-column list and sets its column widths.
//
// Field explanations on: the label is the field's caption from the field
// definitions (configuration\<format>\<tag>, value "caption", below the
// installation key; gfusmarc/gfcnmarc in an authority find window), padded
// with tabs by its length in GBK bytes so that short and long captions line
// up. A text longer than 2040 characters is cut into pieces of 2040, each
// further piece on a line of its own labelled with two blanks. The record is
// trusted as parsed; a record without fields gives the header line and the
// closing empty line only.

#include "results/listing/GridLayout.h"
#include "record/colfield.h"

#include <QList>
#include <QString>

namespace platform {
class SettingsStore;
}

namespace results {

struct RecordLine
{
    QString label;
    QString text;
    bool operator==(const RecordLine&) const = default;
};

struct RecordShow
{
    QList<RecordLine> lines;
    int labelWidth = 0; // points; 30 when field explanations are off
    int textWidth = 0;
    // The list box's column widths as one text: "label;text".
    QString columnWidths() const;
};

struct MarcShowContext
{
    GridKind kind = GridKind::Search;
    QString format;          // "cnmarc" or another format name
    bool captionsOn = false; // field explanations
    QString server;          // the connection's host (search window)
    QString database;        // the row's database; empty: databases
    QString databases;       // the connection's database list
    QString level;           // the row's record level, may be empty
};

inline constexpr int kRecordPieceLength = 2040;

// The record's lines as marcshow writes them.
RecordShow marcshow(const colfield& record, const MarcShowContext& context,
                    const platform::SettingsStore& settings);

// The tooltip of a record line: its label followed directly by its text.
QString recordLineTip(const RecordLine& line);

// The tabs after a caption of so many GBK bytes: two up to 7, one up to 14.
QString captionPadding(const QString& caption);

} // namespace results
