// The record document's operations on one field or subfield.
#include "editing/RecordDocument.h"

#include "editing/ControlField.h"
#include "editing/TextNumbers.h"
#include "editing/WrittenRecord.h"

namespace editing {

namespace {

// A typed code with its delimiter ("a" and "|a" are "|a"); empty when it is not one character.
QString subfieldcode(const QString& typed)
{
    // The delimiter is taken off first so both typed forms meet one test: "a" and "|a" leave "a"
    // and give "|a". "|" alone leaves nothing, "||" leaves "|", and "ab" is too long, so all three
    // give an empty string, which callers treat as an undefined code.
    const QString code = typed.startsWith(QLatin1Char('|')) ? typed.mid(1) : typed;
    return code.size() == 1 && code != QLatin1String("|") && code != QLatin1String(" ") ? QLatin1Char('|') + code
                                                                                        : QString();
}

// The tag is tested as well as the collection, so a control field counts as plain data even if it
// carries a collection object. Callers read subfields() only after this holds.
bool holdssubfields(const field& f)
{
    return f.hasSubfieldCollection() && !iscontrolfield(f.id());
}

// Matches the stored form exactly, delimiter included: pass "|a", since "a" would count nothing.
// The field must have a subfield collection.
int codecount(const field& f, const QString& code)
{
    int n = 0;
    for (const SubfieldPtr& s : f.subfields()->items())
        n += s->subid == code ? 1 : 0;
    return n;
}

// The field's content is stored apart from its subfields, so an operation that changes a subfield
// in place calls this afterwards; without it content would still hold the old text.
void refreshcontent(field& f)
{
    f.setContent(f.contentrefresh());
}

// Builds one five-cell row whose first cell stays empty. A field's row leaves code empty, and a
// subfield's row leaves tag and indicators empty.
QStringList cliprow(const QString& tag, const QString& indicators, const QString& code, const QString& content)
{
    return {QString(), tag, indicators, code, content};
}

} // namespace

EditResult RecordDocument::setSubfieldData(ItemId id, const QString& data)
{
    return apply([&](DocumentState& state) {
        const ItemPlace at = state.find(id);
        // In an ItemPlace, subfield is a position counted from 1, and 0 means the id names the
        // field itself. A null field means the id was not found.
        if (!at.field || at.subfield == 0)
            return EditResult::refusal();
        const SubfieldPtr s = at.field->subfields()->Item(at.subfield);
        // The data passes through the rules for this tag and code before it is stored, as
        // insertSubfieldIn does for a new subfield, so what is kept may differ from what was
        // typed.
        s->subcontent = m_rules.subfieldData(at.field->id(), s->subid, data);
        refreshcontent(*at.field);
        return EditResult::accepting();
    });
}

EditResult RecordDocument::setSubfieldCode(ItemId id, const QString& typed)
{
    return apply([&](DocumentState& state) {
        const ItemPlace at = state.find(id);
        if (!at.field || at.subfield == 0)
            return EditResult::refusal();
        const QString code = subfieldcode(typed);
        const SubfieldPtr s = at.field->subfields()->Item(at.subfield);
        // Tested before the rules, so retyping the present code is accepted even where it is
        // undefined or not repeatable. It also means that codecount below can only count other
        // subfields, as this one still has its old code.
        if (code == s->subid)
            return EditResult::accepting();
        if (code.isEmpty() || !m_rules.subfieldDefined(at.field->id(), code))
            return EditResult::refusal(texts::kNoSubfieldDefinition);
        if (!m_rules.subfieldRepeatable(at.field->id(), code) && codecount(*at.field, code) > 0)
            return EditResult::refusal(texts::kRepeatedSubfield);
        s->subid = code;
        refreshcontent(*at.field);
        return EditResult::accepting();
    });
}

// The first part overwrites the chosen subfield in place, and the others follow it in order. Codes
// and data are stored as given, so each code must already carry its "|".
EditResult RecordDocument::splitSubfield(ItemId id, const QList<QPair<QString, QString>>& parts)
{
    return apply([&](DocumentState& state) {
        const ItemPlace at = state.find(id);
        if (!at.field || at.subfield == 0 || parts.isEmpty())
            return EditResult::refusal();
        colsubfield& subs = *at.field->subfields();
        const SubfieldPtr s = subs.Item(at.subfield);
        s->subid = parts.first().first;
        s->subcontent = parts.first().second;
        for (int i = 1; i < parts.size(); ++i) {
            // count() grows with each part added. Splitting subfield 2 of 3 into three parts
            // inserts at 3, then at 4 while count is 4; splitting the last one appends each
            // further part instead.
            if (at.subfield + i <= subs.count())
                subs.insert(parts.at(i).first, parts.at(i).second, at.subfield + i);
            else
                subs.append(parts.at(i).first, parts.at(i).second);
        }
        refreshcontent(*at.field);
        return EditResult::accepting();
    });
}

EditResult RecordDocument::setIndicators(ItemId id, const QString& typed)
{
    return apply([&](DocumentState& state) {
        const ItemPlace at = state.find(id);
        // Only a data field has indicators: the leader's and a control field's are refused unshown.
        if (!at.field || at.subfield != 0 || !takesindicators(at.field->id()) || !holdssubfields(*at.field))
            return EditResult::refusal();
        // Brings the typed text to exactly two characters, with "_" standing for a blank: "1_" and
        // "1" both become "1" and a blank, "_12" becomes a blank and "1", and empty text becomes
        // two blanks.
        const QString value = QString(typed.left(2)).replace(QLatin1Char('_'), QLatin1Char(' ')).leftJustified(2);
        const IndicatorAnswer answer = m_rules.indicators(at.field->id(), value);
        if (!answer.allowed)
            return EditResult::refusal(answer.message);
        at.field->setIndicator(value);
        return EditResult::accepting();
    });
}

EditResult RecordDocument::setControlData(ItemId id, const QString& data)
{
    return apply([&](DocumentState& state) {
        const ItemPlace at = state.find(id);
        if (!at.field || at.subfield != 0 || !iscontroldata(at.field->id()))
            return EditResult::refusal();
        at.field->setContent(data);
        return EditResult::accepting();
    });
}

EditResult RecordDocument::setLeader(const QString& leader)
{
    // Checked before apply, so a leader that is not accepted never reaches the record. The first
    // leader field found takes the text; a record without one gets a new "000" field with no
    // subfield collection.
    if (!leaderaccepts(leader))
        return EditResult::refusal(leaderrefusal());
    return apply([&](DocumentState& state) {
        for (const FieldPtr& f : state.record().fields()) {
            if (isleader(f->id())) {
                f->setContent(leader);
                return EditResult::accepting();
            }
        }
        auto made = std::make_shared<field>(QStringLiteral("000"), QString(), ColsubfieldPtr());
        made->setContent(leader);
        state.record().add(made, 0);
        return EditResult::accepting();
    });
}

// Sends the text where the field's kind needs it: the leader to setLeader, plain data to
// setControlData, and the rest through the rules' reading. The choice is made outside apply
// because those two methods call apply themselves.
EditResult RecordDocument::setFieldText(ItemId id, const QString& typed)
{
    const ItemPlace at = find(id);
    if (!at.field || at.subfield != 0)
        return EditResult::refusal();
    if (isleader(at.field->id()))
        return setLeader(typed);
    if (!holdssubfields(*at.field))
        return setControlData(id, typed);
    const TypedFieldText entry = m_rules.fieldText(at.field->id(), typed);
    if (!entry.accepted)
        return EditResult::refusal(texts::kTypeSubfieldMark);
    return apply([&](DocumentState& state) {
        // Looked up again by id, because the place found above came from the document and not from
        // the state that apply hands over.
        const FieldPtr f = state.find(id).field;
        setTextForm(state, *f, entry.text);
        // Empty text may leave the field without subfields; other text that yields none is
        // refused. The field has already been changed by then, so this relies on apply not keeping
        // a refused state.
        if (f->subfields()->count() == 0 && !entry.text.isEmpty())
            return EditResult::refusal(QStringLiteral("字段内容有误，无法识别子字段"));
        return EditResult::accepting();
    });
}

// Changes the tag and puts the field where the new tag belongs, converting its data when it
// crosses between plain data and subfields. Between two tags of the same kind the data stays as it
// is.
EditResult RecordDocument::retag(ItemId id, const QString& tag)
{
    const ItemPlace at = find(id);
    if (!at.field || at.subfield != 0)
        return EditResult::refusal();
    if (isleader(at.field->id()))
        return EditResult::refusal(leaderretagrefusal());
    // Comes before refuseTag, so that giving a field its own tag is accepted without being checked
    // as a new one.
    if (at.field->id() == tag)
        return EditResult::accepting();
    const EditResult refused = refuseTag(tag);
    if (!refused.accepted)
        return refused;
    // Must be taken before setId, since holdssubfields judges by the tag the field has at that
    // moment.
    const bool wasdata = holdssubfields(*at.field);
    // Plain data under a tag that takes subfields is read as typed for it.
    TypedFieldText reread{true, at.field->content()};
    if (!wasdata && !iscontrolfield(tag)) {
        reread = m_rules.fieldText(tag, at.field->content());
        if (!reread.accepted)
            return EditResult::refusal(texts::kTypeSubfieldMark);
    }
    return apply([&](DocumentState& state) {
        const FieldPtr f = state.find(id).field;
        // The field leaves the record under its old tag and placeField puts it back under the new
        // one; f holds it in between.
        state.record().remove(state.indexOf(*f));
        f->setId(tag);
        if (iscontrolfield(tag) && wasdata) {
            // The text is built from the subfields, so it has to be stored before they are dropped
            // on the next line.
            f->setContent(f->contentrefresh());
            f->setSubfields(ColsubfieldPtr());
            f->setIndicator(QString());
        } else if (!iscontrolfield(tag) && !wasdata) {
            // A former control field gets two blanks, as the rules adjust them for the tag, and an
            // empty collection that setTextForm then fills from the text read before apply.
            f->setIndicator(m_rules.newIndicators(tag, QStringLiteral("  ")));
            f->setSubfields(std::make_shared<colsubfield>());
            setTextForm(state, *f, reread.text);
            // No data to read subfields from (a template's empty 005): a data field of
            // no subfield is one no file holds.
            if (f->subfields()->count() == 0)
                return EditResult::refusal(texts::kTypeSubfieldMark);
        }
        placeField(state, f);
        return EditResult::accepting();
    });
}

// Shared by insertSubfield and paste. It is const because it changes the field through at, so at
// must come from the state being edited, inside apply. The checks all run before the field is
// touched.
EditResult RecordDocument::insertSubfieldIn(const ItemPlace& at, int before, const QString& typed,
                                            const QString& data) const
{
    if (!at.field || !holdssubfields(*at.field))
        return EditResult::refusal(texts::kNoSubfieldsHere);
    const QString tag = at.field->id();
    const QString code = subfieldcode(typed);
    if (code.isEmpty() || !m_rules.subfieldDefined(tag, code))
        return EditResult::refusal(texts::kNoSubfieldDefinition);
    if (!m_rules.subfieldRepeatable(tag, code) && codecount(*at.field, code) > 0)
        return EditResult::refusal(texts::kRepeatedSubfield);
    const QString kept = m_rules.subfieldData(tag, code, data);
    colsubfield& subs = *at.field->subfields();
    // before is a position counted from 1. With three subfields, 3 inserts ahead of the last one,
    // while 0 or 4 appends.
    if (before >= 1 && before <= subs.count())
        subs.insert(code, kept, before);
    else
        subs.append(code, kept);
    refreshcontent(*at.field);
    return EditResult::accepting();
}

EditResult RecordDocument::insertSubfield(ItemId fieldId, ItemId before, const QString& code, const QString& data)
{
    return apply([&](DocumentState& state) {
        const ItemPlace at = state.find(fieldId);
        if (!at.field || at.subfield != 0)
            return EditResult::refusal(QStringLiteral("请选择添加子字段的位置"));
        const ItemPlace next = state.find(before);
        // If before is unknown, lies in another field or names the field itself, the index is 0
        // and the subfield goes to the end.
        const int index = next.field == at.field ? next.subfield : 0;
        return insertSubfieldIn(at, index, code, data);
    });
}

EditResult RecordDocument::remove(ItemId id)
{
    return apply([&](DocumentState& state) {
        const ItemPlace at = state.find(id);
        if (!at.field)
            return EditResult::refusal();
        if (at.subfield == 0 && isleader(at.field->id()))
            return EditResult::refusal(texts::kNotAllowed);
        // A field left without data is no field a file could carry: it goes too.
        if (at.subfield == 0 || holdsnothingwithout(*at.field, at.subfield))
            state.record().remove(state.indexOf(*at.field));
        else
            at.field->subfields()->remove(at.subfield, true);
        // The whole field may just have been removed along with its last data; indexOf above 0
        // shows that it is still in the record and needs its content rebuilt.
        if (at.subfield != 0 && state.indexOf(*at.field) > 0)
            refreshcontent(*at.field);
        return EditResult::accepting();
    });
}

EditResult RecordDocument::moveField(ItemId id, ItemId before)
{
    return apply([&](DocumentState& state) {
        const ItemPlace at = state.find(id);
        const ItemPlace next = state.find(before);
        if (!at.field || at.subfield != 0 || isleader(at.field->id())
            || (before && (!next.field || next.subfield)))
            return EditResult::refusal();
        const QString tag = at.field->id();
        // A field may move only within its own group of tags, so a target in another group is
        // refused before anything is removed.
        if (next.field && !samegroup(m_family.format, tag, next.field->id()))
            return EditResult::refusal();
        colfield& record = state.record();
        record.remove(state.indexOf(*at.field));
        // Asked after the removal because positions have shifted: moving field 2 ahead of field 5
        // finds the target at 4.
        int place = next.field ? state.indexOf(*next.field) : 0;
        if (!next.field) {
            // Behind the last field of its group.
            for (int i = 1; i <= record.count(); ++i) {
                // The last match wins: with group members left at 4 and 5, place ends as 6.
                if (samegroup(m_family.format, tag, record.Item(i)->id()))
                    place = i + 1;
            }
        }
        putFieldAt(record, at.field, place);
        return EditResult::accepting();
    });
}

EditResult RecordDocument::moveSubfield(ItemId id, ItemId before)
{
    return apply([&](DocumentState& state) {
        const ItemPlace at = state.find(id);
        const ItemPlace next = state.find(before);
        if (!at.field || at.subfield == 0 || (before && next.field != at.field) || before == id)
            return EditResult::refusal();
        QList<SubfieldPtr> items = at.field->subfields()->items();
        // Positions count from 1 but the list counts from 0, hence the minus one.
        const SubfieldPtr moving = items.takeAt(at.subfield - 1);
        qsizetype place = items.size();
        // With no before the loop is skipped and place stays at the end. Moving c ahead of a in a,
        // b, c leaves a, b, finds a at 0 and gives c, a, b.
        for (qsizetype i = 0; before && i < items.size(); ++i) {
            if (state.idOf(*items.at(i)) == before)
                place = i;
        }
        items.insert(place, moving);
        // The same subfield objects go into a new collection, so only their order changes.
        auto reordered = std::make_shared<colsubfield>();
        for (const SubfieldPtr& s : items)
            reordered->append_subfield(s);
        at.field->setSubfields(reordered);
        refreshcontent(*at.field);
        return EditResult::accepting();
    });
}

EditResult RecordDocument::sortFields()
{
    return apply([](DocumentState& state) {
        state.record().sort();
        return EditResult::accepting();
    });
}

// The parts filled in tell paste what was copied: a subfield sets the code and leaves the tag
// empty, plain data sets the tag, and a data field gives rows, first the whole field and then one
// for each subfield. An unknown id gives an empty clip.
FieldClip RecordDocument::copy(ItemId id) const
{
    FieldClip clip;
    const ItemPlace at = find(id);
    if (!at.field)
        return clip;
    const field& f = *at.field;
    if (at.subfield != 0) {
        const SubfieldPtr s = f.subfields()->Item(at.subfield);
        clip.clipcode = s->subid;
        clip.clipcontent = s->subcontent;
    } else if (!holdssubfields(f)) {
        clip.cliptag = f.id();
        clip.clipcontent = f.content();
    } else {
        clip.cliprows.append(cliprow(f.id(), f.indicator(), QString(), f.contentrefresh()));
        for (const SubfieldPtr& s : f.subfields()->items())
            clip.cliprows.append(cliprow(QString(), QString(), s->subid, s->subcontent));
    }
    return clip;
}

EditResult RecordDocument::cut(ItemId id, FieldClip& clip)
{
    // Copied before the removal, while the item still exists. The caller's clip is replaced only
    // once the removal is accepted, so a refused cut leaves the earlier clip as it was.
    const FieldClip taken = copy(id);
    const EditResult result = remove(id);
    if (result.accepted)
        clip = taken;
    return result;
}

EditResult RecordDocument::paste(const FieldClip& clip, ItemId target)
{
    const ItemPlace at = find(target);
    // Rows or a tag mean a field, even if a code is present too; a clip with neither is pasted as
    // a subfield.
    const bool holdsfield = !clip.cliprows.isEmpty() || !clip.cliptag.trimmed().isEmpty();
    if (holdsfield) {
        if (at.field && at.subfield != 0)
            return EditResult::refusal(texts::kFieldNotASubfield);
        const PastedFieldText pasted = m_rules.pastedField(clip);
        if (pasted.tag == QLatin1String("099") && !m_family.authority)
            return EditResult::refusal(QStringLiteral("不可粘贴099字段!"));
        if (pasted.tag.isEmpty())
            return EditResult::refusal();
        // Runs after the rules have read the clip, as the tag to check is the one they give, not
        // cliptag.
        const EditResult refused = refuseTag(pasted.tag);
        if (!refused.accepted)
            return refused;
        return apply([&](DocumentState& state) {
            return insertFieldIn(state, pasted.tag, pasted.indicators, pasted.content);
        });
    }
    if (clip.clipcode.isEmpty())
        return EditResult::refusal();
    if (!at.field)
        return EditResult::refusal(QStringLiteral("请选择添加子字段的位置"));
    return apply([&](DocumentState& state) {
        // Behind the chosen subfield, or at the end of the chosen field.
        return insertSubfieldIn(state.find(target), at.subfield ? at.subfield + 1 : 0, clip.clipcode,
                                clip.clipcontent);
    });
}

} // namespace editing
