#pragma once
// The codes of the RDA content, media and carrier terms (fields 336, 337 and
// 338: the term in $a, its code in $b). A term chosen from the controlled
// vocabulary brings its code along, so that $a and $b never disagree
// ("spoken word" with "txt").

#include <QString>

namespace editor {

// The code of term in the list of tag ("336", "337", "338"); empty for any
// other tag or a term not in the list (compared as written, letter case aside).
QString rdaTypeCode(const QString& tag, const QString& term);

} // namespace editor
