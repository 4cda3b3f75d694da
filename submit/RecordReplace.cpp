/*
 * Runs the overwrite command in two halves: refusals and questions that change nothing, then the
 * entries. The source's fields are first turned into a list of texts, which the editing actions
 * enter one by one. The record is then read back against that list, because an entry may fail
 * without an error. On failure a copy taken beforehand becomes the record again and the views are
 * rebuilt from it.
 */
#include "submit/RecordReplace.h"

#include "editor/EditActions.h"
#include "editor/EditorState.h"
#include "editor/RecordEdits.h"
#include "editor/RecordViews.h"
#include "editor/SubmitWorkflow.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "platform/core/VbRuntime.h"
#include "query/SearchHistory.h"
#include "record/colsubfield.h"
#include "record/field.h"
#include "shell/CatalogRecordSource.h"
#include "shell/ErrorMessages.h"

namespace submit {

namespace {

// The data of the field's first subfield with code ("|a"); empty when none.
QString firstSubfieldText(const field& f, const QString& code)
{
    const ColsubfieldPtr subfields = f.subfields();
    if (!subfields)
        return QString();
    for (int i = 1; i <= subfields->count(); ++i) {
        const SubfieldPtr sf = subfields->Item(i);
        if (sf && sf->subid == code)
            return sf->subcontent;
    }
    return QString();
}

// The content of the record's first field with tag ("|" form); empty when none.
QString fieldContent(const colfield& record, const QString& tag)
{
    for (int i = 1; i <= record.count(); ++i) {
        const FieldPtr f = record.Item(i);
        if (f && f->id() == tag)
            return f->content();
    }
    return QString();
}

QList<FieldPtr> fieldsOf(const colfield& record, const QString& tag)
{
    QList<FieldPtr> out;
    for (int i = 1; i <= record.count(); ++i) {
        const FieldPtr f = record.Item(i);
        if (f && f->id() == tag)
            out << f;
    }
    return out;
}

// The key is compared as plain text: "7-5013-0001-2 (pbk.)" becomes "7501300012(pbk.)", so a note
// in $a or a 10 against a 13 digit form makes two keys differ.
QString isbnKey(const field& f)
{
    QString isbn = firstSubfieldText(f, QStringLiteral("|a"));
    isbn.remove(QLatin1Char('-')).remove(QLatin1Char(' '));
    return isbn.trimmed();
}

QString titleKey(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? trimmed : query::stripPunctuation(trimmed, false).trimmed();
}

} // namespace

RecordReplace::RecordReplace(editor::SubmitContext& context) : m_ctx(context)
{
}

RecordReplace::WorkKeys RecordReplace::workKeys(const colfield& record, const QString& format)
{
    // Any format other than exactly "cnmarc" is read by the tags 020 and 245.
    const bool cnmarc = format == QLatin1String("cnmarc");
    const QString isbnTag = cnmarc ? QStringLiteral("010") : QStringLiteral("020");
    const QString titleTag = cnmarc ? QStringLiteral("200") : QStringLiteral("245");
    WorkKeys keys;
    QString title;
    for (int i = 1; i <= record.count(); ++i) {
        const FieldPtr f = record.Item(i);
        if (!f)
            continue;
        if (f->id() == isbnTag) {
            const QString isbn = isbnKey(*f);
            if (!isbn.isEmpty())
                keys.isbns << isbn;
        } else if (f->id() == titleTag) {
            // Several title fields are joined without a separator, and punctuation is taken out
            // once, from the whole. Both records must pass through here for their titles to be
            // comparable.
            title += firstSubfieldText(*f, QStringLiteral("|a")).trimmed();
        }
    }
    keys.title = titleKey(title);
    return keys;
}

bool RecordReplace::sameWork(const WorkKeys& own, const WorkKeys& source)
{
    // An own record with several ISBNs (volumes, bindings) is the same work
    // when any of them is the source's.
    for (const QString& isbn : source.isbns) {
        // Each ISBN of the source must be among the own ones: own A and B agree with source A, but
        // not with source A and C. A source without ISBNs passes.
        if (!own.isbns.isEmpty() && !own.isbns.contains(isbn))
            return false;
    }
    // A source without a title leaves the decision to the ISBNs, while an own record without a
    // title differs from a source that has one.
    return source.title.isEmpty() || source.title == own.title;
}

bool RecordReplace::ownLibraryAllows(const platform::SettingsStore& settings, const colfield& source,
                                     int recordclass)
{
    const QString region = platform::readValue(settings, platform::Setting::InstitutionRegion).trimmed();
    // Without a region in the settings there is nothing to compare, so each record is allowed.
    if (region.isEmpty())
        return true;
    QString submitter;
    // Searched from the end, and the search stops at the last 998 even when it has no subfields.
    // The submitter is then empty and cannot equal the region, which is not empty here.
    for (int i = source.count(); i >= 1; --i) {
        const FieldPtr f = source.Item(i);
        if (f && f->id() == QLatin1String("998")) {
            const ColsubfieldPtr subfields = f->subfields();
            if (subfields && subfields->count() > 0 && subfields->Item(1))
                submitter = subfields->Item(1)->subcontent;
            break;
        }
    }
    if (region.compare(submitter, Qt::CaseInsensitive) == 0)
        return true;
    const QString number = fieldContent(source, QStringLiteral("001"));
    // The second way to pass, when the submitter differs: a 16 character number ending in a small
    // "m" is allowed in class 5 but not in class 6.
    return number.size() >= 16 && number.endsWith(QLatin1Char('m')) && recordclass < 6;
}

QString RecordReplace::updated099(const QString& content)
{
    // Cuts at the first $b, so later subfields go as well: "|aMRV 12|bn|c3" becomes "|aMRV 12|bu".
    const int b = content.indexOf(QLatin1String("|b"));
    if (b >= 0)
        return content.left(b) + QStringLiteral("|bu");
    return content.trimmed() + QStringLiteral("|bu");
}

QList<RecordReplace::Entry> RecordReplace::identityFields(const colfield& own, const colfield& source,
                                                          const QString& format)
{
    Q_UNUSED(format);
    QList<Entry> entries;
    for (const char* tag : {"001", "003", "005"}) {
        const QString content = fieldContent(source, QLatin1String(tag));
        // A field the source lacks makes no entry, so the own record keeps the one it has.
        if (!content.isEmpty())
            entries << Entry{QLatin1String(tag), content, QString(), 1};
    }
    const QString number = fieldContent(source, QStringLiteral("099"));
    if (!number.isEmpty())
        entries << Entry{QStringLiteral("099"), updated099(number), QStringLiteral("  "), 1};
    // One own 920 is enough to leave out all of the source's, so the two records' holdings are
    // never mixed. Otherwise they keep their order and indicators and are numbered 2, 3 and so on.
    if (fieldsOf(own, QStringLiteral("920")).isEmpty()) {
        int occurrence = 2;
        for (const FieldPtr& f : fieldsOf(source, QStringLiteral("920")))
            entries << Entry{QStringLiteral("920"), f->content(), f->indicator(), occurrence++};
    }
    return entries;
}

// Checks that the entries arrived. The first 001, 003 and 005 must equal the source's text
// exactly, while 920 fields are only counted.
bool RecordReplace::received(const QList<Entry>& entries) const
{
    const colfield& own = *m_ctx.state.editrecord;
    int holdings = 0;
    for (const Entry& e : entries) {
        if (e.tag == QLatin1String("920")) {
            ++holdings;
        } else if (e.tag == QLatin1String("099")) {
            // The engine keeps the own record's other numbers beside the union one.
            const QString content = fieldContent(own, e.tag);
            // Takes the part before $b: from "|aMRV 12|bu" it looks for "|aMRV 12" and for "|bu"
            // separately, wherever they stand in the own 099.
            const QString number = e.content.section(QLatin1String("|b"), 0, 0);
            if (!content.contains(number.trimmed()) || !content.contains(QLatin1String("|bu")))
                return false;
        } else if (fieldContent(own, e.tag) != e.content) {
            return false;
        }
    }
    return fieldsOf(own, QStringLiteral("920")).size() >= holdings;
}

// Each way out of the command goes through here, so the focus returns to the grid after a refusal
// too.
void RecordReplace::end()
{
    if (m_ctx.focusGrid)
        m_ctx.focusGrid();
}

bool RecordReplace::mnu_replace_Click()
{
    editor::EditorState& s = m_ctx.state;
    // Comes before anything reads the record, so that the comparison and the copy work on its
    // state after the grid edit has ended.
    m_ctx.actions.finishgridedit();
    shell::CatalogRecordSource* window = m_ctx.replaceSource ? m_ctx.replaceSource() : nullptr;
    const ColfieldPtr source = window ? window->sourceRecord() : nullptr;
    // The window's own record is refused as its own source.
    if (!source || window->sourceRecord() == s.editrecord) {
        m_ctx.messages.show(QStringLiteral("没有选中记录!"), platform::Buttons::Ok, platform::Icon::None,
                            QString());
        return end(), false;
    }
    const QString sourceFormat = window->recordFormat();
    if (sourceFormat != s.marcformat) {
        m_ctx.messages.show(QStringLiteral("MARC类型不同!"), platform::Buttons::Ok, platform::Icon::None,
                            QString());
        return end(), false;
    }
    // The own-library test applies only while the level list is absent from the settings, and then
    // only to a source whose 099 has "|aMRV ".
    const bool guarded = !platform::listExists(m_ctx.settings, platform::SettingList::CataloguerLevel);
    if (guarded && fieldContent(*source, QStringLiteral("099")).contains(QLatin1String("|aMRV "))
        && !ownLibraryAllows(m_ctx.settings, *source, window->recordClass())) {
        m_ctx.messages.show(QStringLiteral("覆盖操作仅限于本馆提交的记录！"), platform::Buttons::Ok,
                            platform::Icon::None, QString());
        return end(), false;
    }
    if (s.origin.replaced
        && m_ctx.messages.show(QStringLiteral("当前已经做过覆盖，是否再做一次?"), platform::Buttons::OkCancel,
                               platform::Icon::Question, QString())
               != platform::Answer::Ok)
        return end(), false;
    if (!sameWork(workKeys(*s.editrecord, s.marcformat), workKeys(*source, sourceFormat))
        && m_ctx.messages.show(QStringLiteral("题名或ISBN不同，要覆盖吗?"), platform::Buttons::YesNo,
                               platform::Icon::Question, QString())
               != platform::Answer::Yes)
        return end(), false;

    const QList<Entry> entries = identityFields(*s.editrecord, *source, sourceFormat);
    // Taken before the first entry, as the only way back: a failure at the third entry would
    // otherwise leave two foreign fields in the record.
    const ColfieldPtr before = editor::copyRecord(*s.editrecord, s.marcformat);
    int error = 0;
    try {
        for (const Entry& e : entries)
            m_ctx.actions.addrelatedfields(e.tag, e.content, e.indicators, e.occurrence, QString());
    } catch (const vb::RuntimeError& e) {
        error = e.number();
    }
    if (error != 0 || !received(entries)) {
        // The record is put back before the views are rebuilt, since they would otherwise show the
        // half-changed one. The window holds a new object from here on, not the one it had before.
        s.editrecord = before;
        m_ctx.views.buildviews(false);
        if (error != 0)
            shell::showFixedError(m_ctx.messages, error);
        return end(), false;
    }
    // Set only once the fields are confirmed, so a failed attempt does not bring up the question
    // about a repeated overwrite.
    s.origin.replaced = true;
    end();
    return true;
}

} // namespace submit
