/*
 * Holds the edited record and runs its changes as transactions. An operation hands a function to
 * apply, which runs it on a clone of the state, names new items, works out the notice and only
 * then swaps the clone in, pushing the old state onto the undo list. Resets, restores and
 * templates go through apply too, so they can be undone; undo itself swaps states directly. New
 * fields are built by insertFieldIn, which shares setTextForm with fill and leaves the checks on
 * the tag to its callers.
 */
#include "editing/RecordDocument.h"

#include "editing/ControlField.h"
#include "editing/TextNumbers.h"

namespace editing {

namespace {

ColfieldPtr copiedrecord(const colfield& record)
{
    // The ids given here are dropped with the temporary state; the scratch counter keeps m_next
    // from advancing for them.
    ItemId scratch = 0;
    return std::make_shared<colfield>(DocumentState(std::make_shared<colfield>(record), scratch).clone().record());
}

} // namespace

void RecordDocument::putFieldAt(colfield& record, const FieldPtr& f, int at)
{
    // With five fields, at 3 becomes add(f, 2), at 6 appends, and at 0 becomes add(f, -1), the
    // place by tag.
    if (at > record.count())
        record.append_field(f); // add would take a place past the end for a place by tag
    else
        record.add(f, at > 0 ? at - 1 : -1);
}

EditResult EditResult::accepting()
{
    EditResult result;
    result.accepted = true;
    return result;
}

EditResult EditResult::refusal(int message)
{
    EditResult result;
    result.message = message;
    return result;
}

EditResult EditResult::refusal(const QString& text)
{
    EditResult result;
    result.text = text;
    return result;
}

// Only a reference to rules is kept, so they must outlive the document.
RecordDocument::RecordDocument(const FieldRules& rules, const QString& format)
    : m_rules(rules), m_family(formatfamily(format))
{
}

void RecordDocument::open(const colfield& record)
{
    // m_next runs on from the previous record, so old ids are not handed out again. The two clones
    // keep later edits of the current state out of the opened and original records.
    m_state = DocumentState(copiedrecord(record), m_next);
    m_opened = m_state.clone();
    m_original = m_state.clone();
    m_undo.clear();
}

void RecordDocument::markSaved()
{
    // The undo list stays, so undo can still step back past a save.
    m_opened = m_state.clone();
}

void RecordDocument::setOriginal(const colfield& original)
{
    m_original = DocumentState(copiedrecord(original), m_next);
}

void RecordDocument::takeInPlaceEdits()
{
    m_state.nameNew(m_next);
}

bool RecordDocument::follow(ColfieldPtr& record)
{
    // The same object means edits made in place: naming the new items is enough, and the undo
    // history survives.
    if (record == recordHandle()) {
        takeInPlaceEdits();
        return false;
    }
    open(*record);
    // Without this the next call would again see a foreign record, open it and clear the undo
    // history. A record that differs from the document's own must not be null.
    record = recordHandle();
    return true;
}

ItemId RecordDocument::leaderId() const
{
    for (const FieldPtr& f : record().fields()) {
        if (isleader(f->id()))
            return idOf(*f);
    }
    return 0;
}

EditResult RecordDocument::apply(const Change& change, bool readBack)
{
    // m_state stays untouched until the end, so each early return leaves the record as it was.
    DocumentState work = m_state.clone();
    EditResult result = change(work);
    if (!result.accepted)
        return result;
    if (readBack) {
        const EditResult folded = keepReadBack(work);
        if (!folded.accepted)
            return folded;
    }
    // Naming comes before the comparison, so that the notice can list added items by id.
    work.nameNew(m_next);
    result.notice = changesbetween(m_state, work);
    // The first inserted item replaces whatever item the change itself had set.
    if (!result.notice.inserted.isEmpty())
        result.item = result.notice.inserted.first();
    // An accepted change that altered nothing adds no undo step and keeps the current record
    // object.
    if (result.notice.isEmpty())
        return result;
    m_undo.append(std::move(m_state));
    m_state = std::move(work);
    return result;
}

EditResult RecordDocument::replaceWith(const DocumentState& other)
{
    return apply(
        [&](DocumentState& state) {
            // Cloned, so that later edits do not reach m_opened or m_original through the current
            // state.
            state = other.clone();
            return EditResult::accepting();
        },
        false);
}

EditResult RecordDocument::applyTemplate(const colfield& layout)
{
    const DocumentState laid(copiedrecord(layout), m_next);
    return replaceWith(laid);
}

EditResult RecordDocument::resetToOpened()
{
    return replaceWith(m_opened);
}

EditResult RecordDocument::restoreOriginal()
{
    return replaceWith(m_original);
}

EditResult RecordDocument::undo()
{
    // Refused with message 0: the window has nothing to show.
    if (m_undo.isEmpty())
        return EditResult::refusal(0);
    DocumentState previous = m_undo.takeLast();
    EditResult result = EditResult::accepting();
    // Compared before m_state is overwritten. The state undone is then dropped, so there is no
    // redo.
    result.notice = changesbetween(m_state, previous);
    m_state = std::move(previous);
    return result;
}

EditResult RecordDocument::fill(const RecordFiller& filler)
{
    const QList<FilledField> filled = filler.fill(record());
    return apply([&](DocumentState& state) {
        for (const FilledField& f : filled) {
            // The search runs afresh for each entry, so a replacing entry can also find a field
            // that an earlier one inserted. The first field of the tag wins.
            FieldPtr held;
            for (const FieldPtr& candidate : state.record().fields()) {
                if (f.replace && candidate->hasTag(f.tag)) {
                    held = candidate;
                    break;
                }
            }
            if (!held) {
                insertFieldIn(state, f.tag, f.indicators, f.content);
            } else if (!held->hasSubfieldCollection()) {
                held->setContent(f.content);
            } else {
                // Empty indicators from the filler leave the held ones in place.
                if (!f.indicators.isEmpty())
                    held->setIndicator(f.indicators);
                setTextForm(state, *held, f.content);
            }
        }
        return EditResult::accepting();
    });
}

// The tag a field may take: three digits, not the leader's, defined, not a
// second field of a tag that does not repeat; a bibliographic record takes no
// 099 from the cataloguer.
EditResult RecordDocument::refuseTag(const QString& tag) const
{
    if (isleader(tag))
        return EditResult::refusal(texts::kNotAllowed);
    if (tag == QLatin1String("099") && !m_family.authority)
        return EditResult::refusal(QStringLiteral("不可添加099字段!"));
    bool digits = tag.size() == 3;
    // isDigit also accepts digits of other scripts, such as full-width ones; the 0x80 bound leaves
    // just 0 to 9.
    for (QChar c : tag)
        digits = digits && c.isDigit() && c.unicode() < 0x80;
    if (!digits || !m_rules.fieldDefined(tag))
        return EditResult::refusal(texts::kNoFieldDefinition);
    if (!m_rules.fieldRepeatable(tag)) {
        for (const FieldPtr& f : record().fields()) {
            if (f->hasTag(tag))
                return EditResult::refusal(texts::kRepeatedField);
        }
    }
    return EditResult::accepting();
}

// Where the record reader would put a field of f's tag: behind the fields of
// its tag or block, so the saved file reads back in the record's order.
void RecordDocument::placeField(DocumentState& state, const FieldPtr& f) const
{
    colfield& record = state.record();
    // An empty marker field is appended to learn which place the record picks for the tag, then
    // removed. If it lands at 4, f goes in at 4; if it lands at 6 as the last of six, five fields
    // remain and putFieldAt appends. Without a marker, at is 0 and f is added by tag.
    const FieldPtr marker = record.append(f->id(), QString(), QString(), record.marctype, kTextContent);
    const int at = marker ? state.indexOf(*marker) : 0;
    if (at > 0)
        record.remove(at);
    putFieldAt(record, f, at);
}

void RecordDocument::setTextForm(DocumentState& state, field& f, const QString& text) const
{
    // The text is read in a scratch record with the same type and separators, so it splits as the
    // real record would split it. The blanks passed as indicators are dropped with it; f keeps its
    // own.
    colfield scratch;
    scratch.marctype = state.record().marctype;
    scratch.subseparator = state.record().subseparator;
    scratch.submarclen = state.record().submarclen;
    const FieldPtr read = scratch.append(f.id(), QStringLiteral("  "), text, scratch.marctype, kTextContent);
    const ColsubfieldPtr made = read && read->subfields() ? read->subfields() : std::make_shared<colsubfield>();
    // The subfields already there keep their objects, and with them their ids.
    const ColsubfieldPtr held = f.subfields() ? f.subfields() : std::make_shared<colsubfield>();
    auto kept = std::make_shared<colsubfield>();
    // Parts are matched to held subfields by position, not code. With three held and two parts
    // read, the first two objects take the new codes and data and the third is left out. An empty
    // part is skipped together with the held subfield at its place.
    for (int i = 1; i <= made->count(); ++i) {
        if (made->Item(i)->subid.isEmpty() && made->Item(i)->subcontent.isEmpty())
            continue;
        SubfieldPtr s = i <= held->count() ? held->Item(i) : std::make_shared<subfield>();
        s->subid = made->Item(i)->subid;
        s->subcontent = made->Item(i)->subcontent;
        kept->append_subfield(s);
    }
    // The subfields go in first, since the content is refreshed from the field after that.
    f.setSubfields(kept);
    f.setContent(f.contentrefresh());
}

EditResult RecordDocument::insertFieldIn(DocumentState& state, const QString& tag, const QString& indicators,
                                         const QString& content, const field* before) const
{
    FieldPtr f;
    // A control field gets no subfield collection, and indicators passed for it are ignored.
    if (iscontrolfield(tag)) {
        f = std::make_shared<field>(tag, QString(), ColsubfieldPtr());
        f->setContent(content);
    } else {
        f = std::make_shared<field>(tag, m_rules.newIndicators(tag, indicators), std::make_shared<colsubfield>());
        setTextForm(state, *f, content);
    }
    // before must be a field object of this state, not of the one it was cloned from. With another
    // tag it is ignored and the field is placed by tag.
    if (before && before->hasTag(tag) && state.indexOf(*before) > 0)
        putFieldAt(state.record(), f, state.indexOf(*before));
    else
        placeField(state, f);
    return EditResult::accepting();
}

EditResult RecordDocument::insertField(const QString& tag, const QString& indicators, const QString& content)
{
    // Judged on the current record before any clone is made.
    const EditResult refusal = refuseTag(tag);
    if (!refusal.accepted)
        return refusal;
    return apply([&](DocumentState& state) { return insertFieldIn(state, tag, indicators, content); });
}

EditResult RecordDocument::insertFieldBefore(ItemId before, const QString& tag, const QString& indicators,
                                             const QString& content)
{
    const EditResult refusal = refuseTag(tag);
    if (!refusal.accepted)
        return refusal;
    return apply([&](DocumentState& state) {
        // Looked up inside the change, because the clone has field objects of its own. An id that
        // names a subfield or nothing is not refused: the field is then placed by tag.
        const ItemPlace next = state.find(before);
        return insertFieldIn(state, tag, indicators, content, next.subfield == 0 ? next.field.get() : nullptr);
    });
}

} // namespace editing
