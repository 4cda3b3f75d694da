#pragma once
// What the duplicate record dialog shows and returns. When the union server
// refuses a new record because it holds the same one, the window fetches the
// server's record and asks: maintain the server's record (choice 1), or
// confirm that the edited record is a different one and send it again with
// field 997 (choice 0, with an e-mail address for the server's answer), or
// neither (-1, the dialog cancelled). Pure functions over the record and the
// grid model; the server's record is trusted for nothing but its texts, and
// the typed address must be an address before it can reach field 997.

#include "record/colfield.h"

#include <QList>
#include <QString>

#include <optional>

namespace platform {
class GridModel;
class MessageSink;
}

namespace submit {

enum DuplicateChoiceValue : int {
    DuplicateNoChoice = -1,
    DuplicateDifferent = 0, // not the same record: continue with 997
    DuplicateMaintain = 1,  // download and maintain the server's record
};

struct DuplicateRecordChoice
{
    int choice = DuplicateNoChoice;
    QString email; // with DuplicateDifferent only; empty is allowed
};

// What the dialog is asked: its question and the server's record.
struct DuplicateQuestion
{
    QString question;
    ColfieldPtr record;
};

// The question for the server's control number.
QString duplicatequestion(const QString& controlnumber);

// One grid row of the server's record.
struct DuplicateGridRow
{
    QString tag;
    QString indicators;
    QString content;
};

// The leader first (tag and content), then every later field whose content is
// not empty, in record order.
QList<DuplicateGridRow> duplicaterows(const colfield& record);

// Column widths in twips; the content column takes the rest of the grid.
inline constexpr int kDuplicateTagWidth = 500;
inline constexpr int kDuplicateIndicatorWidth = 400;
int duplicatecontentwidth(int gridWidthTwips);

// Fills the three-column grid without fixed rows: rows, widths and each row's
// height fitted to its content.
void fillduplicategrid(platform::GridModel& grid, const colfield& record, int gridWidthTwips);

// The OK button: option 0 maintains; option 1 confirms with the address typed
// (blanks around it dropped; an empty one is accepted). An address that is not
// one is refused with a message and nothing is returned: the dialog stays.
// Any other option leaves the choice unmade.
std::optional<DuplicateRecordChoice> duplicateok(int option, const QString& email,
                                                 platform::MessageSink& messages);

// Field 997's content for a record confirmed as different: "|au", with
// "|b" and the address when there is a valid one.
QString duplicate997(const QString& email);

} // namespace submit
