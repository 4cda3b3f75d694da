#pragma once
// bmedit's commands for the submit rules on the current window's record:
//   proof GROUP   "new yes|no", then "checked yes|no KIND VALUE" (KIND isbn,
//                 issn, title, author, or none when no key was needed or found)
//   keys          "changed yes|no", then "SET<TAB>baseline|current<TAB>KEY"
//                 for every field key of the submit copy and of the record
//   stamp LEVEL   the cataloguing-source stamp on the record and its views
//   rights        the upload copy after the update-rights filter and the
//                 empty-field removal, in dump's format
// The proof reads the program's local store (its search history).

#include <QString>

class QTextStream;

namespace editor {
class EditActions;
struct EditorContext;
}

namespace bmedit {

// False when the line is none of these commands ("keys TEXT" types keys).
bool runRulesCommand(editor::EditorContext& context, editor::EditActions& actions, const QString& verb,
                     const QString& rest, QTextStream& out);

} // namespace bmedit
