#pragma once
// How the grids show indicators: a blank position reads "_" so that it can be
// seen and typed over. Whatever the record or a rule is given has blanks as
// blanks again. Pure function on text.

#include <QString>

namespace editing {

// text with every "_" a blank.
QString blanksFromMarks(QString text);

} // namespace editing
