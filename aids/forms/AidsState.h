#pragma once
// The program-wide hand-over texts of the aids' dialogs: what the ISBN entry
// dialogs hand back to the prefix lookup, and the last reading chosen in the
// pinyin choice dialog. Touched from the GUI thread only.

#include <QString>

namespace aids {

struct AidsState
{
    QString isbndialogtext;    // in: the prefix; out: place "||" publisher, or empty
    QString placedialogtext;   // the place added or chosen, empty after a cancel
    QString choice_py;         // the reading last chosen in frmpyts
};

AidsState& aidsState();

} // namespace aids
