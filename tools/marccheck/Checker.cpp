#include "tools/marccheck/Checker.h"

#include "editor/RecordClassifier.h"
#include "platform/core/SettingsStore.h"
#include "validation/CheckMarc.h"
#include "validation/CheckResultList.h"
#include "validation/DataCheck.h"
#include "validation/DocTypeRules.h"
#include "validation/FieldFinder.h"
#include "validation/HeadlessGrid.h"

#include <QStringTokenizer>

Checker::Checker(const Options& options, const platform::SettingsStore& settings, OutputStreams& streams)
    : sink(streams.err), m_o(options), m_settings(settings), m_out(streams.out)
{
}

int Checker::groupOf(const colfield& record) const
{
    if (m_o.group >= 0)
        return m_o.group;
    // One state for every record: the classification reads only these three.
    editor::EditorState& state = m_classification;
    state.marcformat = m_o.format;
    state.kind.langgroup = m_o.format == QLatin1String("usmarc") ? 1 : 0;
    // Borrowed for the classification, which only reads it.
    state.editrecord = ColfieldPtr(ColfieldPtr(), const_cast<colfield*>(&record));
    if (m_o.format == QLatin1String("cnmarc"))
        editor::langgroupcnmarc(state);
    else
        editor::langgroupusmarc(state);
    state.editrecord.reset();
    return int(state.kind.langgroup);
}

namespace {

// The non-empty parts of text between separators, as QStringTokenizer with
// SkipEmptyParts gives them, found by the separator's first character (Qt's
// search for a two-character needle costs more than the lines it finds).
template <class Visit>
void forEachPart(QStringView text, QStringView separator, Visit&& visit)
{
    if (separator.isEmpty()) {
        for (const QStringView part : QStringTokenizer(text, separator, Qt::SkipEmptyParts))
            visit(part);
        return;
    }
    // The rest of the separator after its first character, compared in place.
    const auto restMatches = [&](qsizetype at) {
        if (text.size() - at < separator.size())
            return false;
        for (qsizetype i = 1; i < separator.size(); ++i) {
            if (text[at + i] != separator[i])
                return false;
        }
        return true;
    };
    qsizetype from = 0;
    while (from <= text.size()) {
        qsizetype at = text.indexOf(separator.front(), from);
        while (at >= 0 && !restMatches(at))
            at = text.indexOf(separator.front(), at + 1);
        const qsizetype end = at < 0 ? text.size() : at;
        if (end > from)
            visit(text.sliced(from, end - from));
        if (at < 0)
            return;
        from = at + separator.size();
    }
}

} // namespace

void Checker::print(qint64 number, const QString& text, QStringView separator, bool* clean)
{
    forEachPart(text, separator, [&](QStringView line) {
        m_out.begin("", number, "\t");
        m_out.text(line);
        m_out.end(LineWriter::NulEnds::Line);
        *clean = false;
    });
}

bool Checker::check(colfield& record, qint64 number)
{
    using namespace validation;
    sink.number = number;
    bool clean = true;
    // One split of the subfields serves every check of the record: nothing
    // changes the record before the data check.
    m_split.reset(record);
    const int group = groupOf(record);
    DataCheckPlan plan = planDataCheck(record, m_o.format, m_o.doctype, group, group, m_settings, &m_split);
    if (!m_o.level.isEmpty())
        plan = {true, m_o.level, isnewunionrecord(record, m_o.format), group};
    // The document-type rules and the configurable checks judge the record as
    // read, so they run before the data check normalises it; the lines are
    // printed in the window's order all the same.
    const QString level = plan.run ? plan.level
                          : hasUnionControlNumber(record, m_o.format)
                              ? QStringLiteral("X")
                              : cataloginglevel(m_split, m_o.format, m_o.doctype, group, m_settings);
    QString doctypeText;
    checkdoctype(record, m_o.format, plan.run ? plan.langgroup : group, m_o.doctype, m_o.subtype, level,
                 doctypeText);
    // One state for every record: it keeps the compiled rules between them.
    ValidatorState& state = m_state;
    state.checkInit();
    if (!m_o.selection.isEmpty())
        CheckMarc(0, m_o.selection, record, m_o.format, m_settings, sink, state, &m_split);
    if (plan.run) {
        // The record is not used after this check, so it serves as the window's copy.
        // The rows are counted only when a finding is placed on them.
        HeadlessGrid grid;
        grid.reset(m_split);
        // One text for every record's lines, its memory kept between them.
        QString& text = m_dataText;
        text.truncate(0);
        const DataCheckInput input{m_o.format, plan.langgroup, m_o.doctype, -1,
                                   plan.level, plan.newRecord, true,        &sink};
        if (!checkdata(record, input, m_settings, grid, text, &m_split) && text.isEmpty())
            clean = false; // at level "S" only a leader finding writes a line
        print(number, text, validation::kCheckResultLineEnd, &clean);
    }
    print(number, doctypeText, validation::kCheckResultLineEnd, &clean);
    print(number, state.checkMessage, u"\n", &clean);
    return clean;
}
