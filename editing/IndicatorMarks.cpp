/*
 * Swaps the marks in its own copy: "1_" gives "1 ".
 */
#include "editing/IndicatorMarks.h"

namespace editing {

QString blanksFromMarks(QString text)
{
    return text.replace(QLatin1Char('_'), QLatin1Char(' '));
}

} // namespace editing
