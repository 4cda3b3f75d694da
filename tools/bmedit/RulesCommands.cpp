/*
 * Runs one script line against the submit rules for the record in the context and prints the
 * outcome as plain lines. runRulesCommand chooses by verb: proof, keys and rights each go to a
 * helper that writes to the stream, while stamp passes the edit actions on and prints nothing
 * itself. A record must be in the context's state first, since each of the verbs dereferences
 * editrecord.
 */
#include "RulesCommands.h"

#include "editor/EditorContext.h"
#include "editor/RecordEdits.h"
#include "record/Iso2709Writer.h"
#include "record/MarcLines.h"
#include "shell/ShellState.h"
#include "submit/CatalogingSourceStamp.h"
#include "submit/FieldKeys.h"
#include "submit/SearchProof.h"
#include "submit/UpdateRights.h"

#include <QTextStream>

namespace bmedit {

namespace {

QString yesNo(bool yes)
{
    return yes ? QStringLiteral("yes") : QStringLiteral("no");
}

void proof(editor::EditorContext& ctx, int group, QTextStream& out)
{
    const editor::EditorState& s = ctx.state;
    submit::SearchProof p(*s.editrecord, s.marcformat, ctx.settings, shell::programLocalStore(), ctx.messages);
    out << "new " << yesNo(p.isnewunionrecord()) << Qt::endl;
    // The check runs before provedby() is read, so that the key printed belongs to this check.
    // With kind "isbn" and value V the line ends in "isbn V"; an empty kind prints "none" and no
    // value.
    const bool checked = p.isduplicatechecked(group);
    const submit::ProofKey& key = p.provedby();
    out << "checked " << yesNo(checked) << ' '
        << (key.kind.isEmpty() ? QStringLiteral("none") : key.kind + QLatin1Char(' ') + key.value) << Qt::endl;
}

void keys(const editor::EditorState& s, QTextStream& out)
{
    out << "changed " << yesNo(submit::collectfieldkeys(s)) << Qt::endl;
    const int group = int(s.kind.langgroup);
    // Takes the baseline's place when there is no submit copy. It is a named object because the
    // table below stores references, which must stay valid through the loop.
    const colfield empty;
    const struct
    {
        const char* name;
        const colfield& record;
    } records[] = {{"baseline", s.submitcopy ? *s.submitcopy : empty}, {"current", *s.editrecord}};
    for (const auto& r : records) {
        const submit::FieldKeySets sets = submit::collectkeys(r.record, s.marcformat, group);
        // Pointers into sets, which is collected anew for each record, so the table has to be
        // rebuilt on each pass as well.
        const QPair<const char*, const QStringList*> named[] = {{"title", &sets.title},
                                                                {"name", &sets.name},
                                                                {"subject", &sets.subject},
                                                                {"classification", &sets.classification},
                                                                {"standard", &sets.standard}};
        for (const auto& [set, list] : named) {
            for (const QString& key : *list)
                out << set << '\t' << r.name << '\t' << key << Qt::endl;
        }
    }
}

void rights(const editor::EditorContext& ctx, QTextStream& out)
{
    const editor::EditorState& s = ctx.state;
    // The two steps below change the record they are given, so they get a copy and the open record
    // keeps its fields. Removing empty fields comes second, so a field that the rights filter
    // leaves empty is dropped too.
    const ColfieldPtr copy = editor::copyRecord(*s.editrecord, s.marcformat);
    submit::applyupdaterights(*copy, s.marcformat, int(s.kind.langgroup), ctx.settings);
    submit::removeemptyfields(*copy);
    out << marcLines(writeIso2709(QStringLiteral("utf-8"), s.marcformat, *copy), QStringLiteral("utf-8"), nullptr,
                     s.marcformat);
}

} // namespace

bool runRulesCommand(editor::EditorContext& context, editor::EditActions& actions, const QString& verb,
                     const QString& rest, QTextStream& out)
{
    // toInt() yields 0 for text that is not a number, so "proof" alone checks group 0.
    if (verb == QLatin1String("proof"))
        proof(context, rest.toInt(), out);
    else if (verb == QLatin1String("keys") && rest.isEmpty())
        keys(context.state, out);
    else if (verb == QLatin1String("stamp"))
        submit::CatalogingSourceStamp(context, actions)
            .stampcatalogingsource(*context.state.editrecord, true, rest);
    else if (verb == QLatin1String("rights"))
        rights(context, out);
    else
        return false;
    out.flush();
    return true;
}

} // namespace bmedit
