/*
 * Edits the fixed-length data of the selected row through a dialog and writes the answer into the
 * record. edit() maps the row to an element, fetches its text, stamps a new record's date, runs
 * the dialog, checks the date of the answer and then hands it to the writer for that kind of
 * element. Each writer passes the answer to the engine first and then refills the content box from
 * the stored row. The language group or material type is derived again last, because it depends on
 * the data just written.
 */
#include "editor/FixedLengthEditing.h"

#include "aids/CatalogAids.h"
#include "editor/EditEngine.h"
#include "editor/EditorContext.h"
#include "editor/RecordClassifier.h"
#include "editor/RecordViews.h"
#include "editor/TreeNavigator.h"
#include "platform/core/MessageSink.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "record/RecordLookup.h"
#include "shell/SinkMessages.h"

namespace editor {

using platform::TreeNode;

namespace {


bool isAnyOf(const QString& tag, std::initializer_list<const char*> tags)
{
    for (const char* t : tags)
        if (tag == QLatin1String(t))
            return true;
    return false;
}

// The subfield letter a coded subfield row of tag edits; empty when none.
QString codedSubfieldLetter(const QString& tag, const QString& code)
{
    if (code == QLatin1String("|a")
        && isAnyOf(tag,
                   {"100", "105", "106", "110", "115", "116", "120", "121", "125", "126", "128", "130", "192"}))
        return QStringLiteral("a");
    if (code == QLatin1String("|b") && isAnyOf(tag, {"115", "121", "125", "126", "128", "130", "192"}))
        return QStringLiteral("b");
    if (code == QLatin1String("|c") && isAnyOf(tag, {"128", "192"}))
        return QStringLiteral("c");
    return QString();
}

// Overwrites the first characters of text, as far as it reaches, with date.
QString stamped(const QString& text, const QString& date)
{
    // The length of text never changes: "ab" stamped with "240315" gives "24", and an empty text
    // stays empty.
    const qsizetype n = std::min(text.size(), date.size());
    return date.left(n) + text.mid(n);
}

} // namespace

FixedElement fixedLengthElement(RowKind rowkind, const QString& tag, const QString& code, const QString& format)
{
    const bool cnmarc = format == QLatin1String("cnmarc");
    if (rowkind == RowKind::Field) {
        if (tag == QLatin1String("008") && format == QLatin1String("usmarc"))
            return {FixedElement::Field008, QStringLiteral("008")};
        // 115, 121, 125, 126, 128 and 192 are not in this list: their field rows yield None, and
        // they are edited from their subfield rows through codedSubfieldLetter().
        if (cnmarc && isAnyOf(tag, {"100", "105", "106", "110", "116", "120", "130"}))
            return {FixedElement::CodedField, tag + QLatin1Char('a')};
        if (tag == QLatin1String("000"))
            return {FixedElement::Leader, QString()};
    } else if (rowkind == RowKind::Subfield && cnmarc) {
        const QString letter = codedSubfieldLetter(tag, code);
        if (!letter.isEmpty())
            return {FixedElement::CodedSubfield, tag + letter};
    }
    return {};
}

QString withEntryDate(const FixedElement& element, const QString& text, const QDate& today)
{
    if (element.kind == FixedElement::Field008 && text.size() >= 40)
        return stamped(text, today.toString(QStringLiteral("yyMMdd")));
    const bool coded = element.kind == FixedElement::CodedField || element.kind == FixedElement::CodedSubfield;
    // A 100 field row and its $a row share the key "100a", so both are stamped. The date replaces
    // whatever stands there, unlike defaultEntryDate(), which fills only a blank date area.
    if (coded && element.key == QLatin1String("100a") && !text.isEmpty())
        return stamped(text, today.toString(QStringLiteral("yyyyMMdd")));
    return text;
}

std::optional<QString> defaultEntryDate(const QString& tag, const QString& text, const QDate& today)
{
    const bool field008 = tag == QLatin1String("008");
    const int width = field008 ? 6 : 8;
    const QString date = today.toString(field008 ? QStringLiteral("yyMMdd") : QStringLiteral("yyyyMMdd"));
    // A text too short for the date is replaced whole, not padded: 6 + 34 gives an 008 of 40
    // characters, 8 + 28 a 100 $a of 36.
    if (text.size() < width)
        return date + QString(field008 ? 34 : 28, QLatin1Char(' '));
    // One character other than a blank is enough to keep the text: an 008 beginning "24" and four
    // blanks counts as dated.
    if (!text.left(width).trimmed().isEmpty())
        return std::nullopt;
    return date + text.mid(width);
}

QString droppedEntryText(const QString& tag, const QString& text)
{
    const int width = tag == QLatin1String("008") ? 6 : 8;
    // The width test must match the one in defaultEntryDate(). For an 008, "2403" is returned as
    // lost, while four blanks give an empty text because nothing of worth goes.
    return text.size() < width && !text.trimmed().isEmpty() ? text : QString();
}

bool askEntryDate(EditorContext& context, const QString& tag, QString& text)
{
    const std::optional<QString> dated = defaultEntryDate(tag, text, context.today());
    if (!dated)
        return true;
    const QString question = tag + QStringLiteral("的定长数据没有录入日期,将填入当天日期,是否继续?");
    // Declining leaves text untouched; it is assigned only after the answer Ok.
    if (shell::tell(context.messages, question, platform::Buttons::OkCancel, platform::Icon::Question)
        != platform::Answer::Ok)
        return false;
    text = *dated;
    return true;
}

FixedLengthEditing::FixedLengthEditing(EditorContext& context, EditEngine& engine, TreeNavigator& navigator)
    : m_ctx(context), m_engine(engine), m_nav(navigator)
{
}

QString FixedLengthEditing::fieldTag() const
{
    const TreeNode* node = m_ctx.state.selection.chosen.currentnode;
    // Coded subfields are known by the tag of the field above them, so a subfield row steps up to
    // its parent first.
    if (node && TreeNavigator::nodeKind(node) == RowKind::Subfield)
        node = node->parent();
    return TreeNavigator::nodeTag(node);
}

QString FixedLengthEditing::elementText(const FixedElement& element, const QString& contentbox) const
{
    const EditorState& s = m_ctx.state;
    // Tested before the layout, because a field row shows the whole field while the dialog takes
    // just the data of its $a. Other elements come from the stored row in full screen and from the
    // content box otherwise.
    if (element.kind == FixedElement::CodedField)
        return codedData(s.selection.chosen.currentnode);
    if (s.layout.fullscreen)
        return shownContent(s.selection.chosen.currentrow);
    return contentbox;
}

QString FixedLengthEditing::codedData(const TreeNode* fieldNode) const
{
    // The dialog edits the field's first $a, the one its answer goes to, wherever
    // that subfield stands among the field's rows.
    const editing::ItemPlace at = m_engine.document().find(m_engine.fieldIdAt(fieldNode));
    if (!at.field || !at.field->subfields())
        return QString();
    for (const SubfieldPtr& sub : at.field->subfields()->items()) {
        if (sub->subid == QLatin1String("|a"))
            return displaySubfieldText(sub->subcontent, m_ctx.state.marcformat, at.field->id());
    }
    return QString();
}

QString FixedLengthEditing::shownContent(int row) const
{
    return m_engine.storedContent(row).value_or(QString());
}

bool FixedLengthEditing::edit(QWidget* parent, aids::CatalogAids& aids, QString& contentbox, bool newRecord)
{
    EditorState& s = m_ctx.state;
    if (!s.selection.chosen.currentnode || s.selection.chosen.currentrow < 1
        || s.selection.chosen.currentrow >= m_ctx.grid.rows())
        return false;
    const QString code = s.selection.chosen.rowkind == RowKind::Subfield
                             ? TreeNavigator::nodeTag(s.selection.chosen.currentnode)
                             : QString();
    const FixedElement element = fixedLengthElement(s.selection.chosen.rowkind, fieldTag(), code, s.marcformat);
    if (element.kind == FixedElement::None)
        return false;
    QString text = elementText(element, contentbox);
    // The stamp is put on the dialog's copy only; cancelling the dialog leaves the record without
    // it.
    if (newRecord)
        text = withEntryDate(element, text, m_ctx.today());
    // This name is for the dialog alone. The state's marcformat stays "usmarc" and is what the
    // classification below receives.
    const QString format = s.marcformat == QLatin1String("usmarc") && s.kind.langgroup == 3
                               ? QStringLiteral("usmarc-rus")
                               : s.marcformat;
    const QString result = element.kind == FixedElement::Leader
                               ? aids.editLeader(parent, text, format)
                               : aids.editCodedField(parent, {element.key, text, int(s.kind.doctype), format});
    if (result == aids::kDialogCancelled)
        return false;
    QString answer = result;
    // Both ways of editing 100 $a carry the key "100a", and left(3) turns it into the tag
    // askEntryDate() expects. The leader's key is empty, so it is never asked about a date.
    const bool dated = element.key == QLatin1String("008") || element.key == QLatin1String("100a");
    if (dated && !askEntryDate(m_ctx, element.key.left(3), answer))
        return false;
    switch (element.kind) {
    case FixedElement::Field008: writeField(answer, contentbox, false); break;
    case FixedElement::Leader: writeField(answer, contentbox, true); break;
    case FixedElement::CodedField: writeCodedField(answer, contentbox); break;
    default: writeCodedSubfield(answer, contentbox); break;
    }
    return true;
}

void FixedLengthEditing::writeField(const QString& result, QString& contentbox, bool leader)
{
    EditorState& s = m_ctx.state;
    // The engine's copy of the box is set twice: to the answer before the change, then to what the
    // row holds after it.
    m_engine.boxes.contentbox = result;
    m_engine.changeFieldText(s.selection.chosen.currentnode, result, true);
    // The box shows what the record holds.
    contentbox = shownContent(s.selection.chosen.currentrow);
    m_engine.boxes.contentbox = contentbox;
    // The second and third characters of the answer are passed on: for one that starts "nam" these
    // are "a" and "m".
    if (leader)
        materialtypeindex(s, result.mid(1, 1), result.mid(2, 1), s.marcformat);
    else
        langgroupusmarc(s);
}

void FixedLengthEditing::writeCodedField(const QString& result, QString& contentbox)
{
    // The answer is the coded $a whole: its "|" are fill characters, not delimiters,
    // so it is the subfield's data, and the rows are shown from the record.
    EditorState& s = m_ctx.state;
    TreeNode* node = s.selection.chosen.currentnode;
    // A refused answer leaves the box and the language group as they were.
    if (!m_engine.answerCodedField(node, result))
        return;
    const QString content = shownContent(m_nav.getgridrow(node->key()));
    contentbox = content;
    m_engine.boxes.contentbox = content;
    if (fieldTag() == QLatin1String("100"))
        langgroupcnmarc(s);
}

void FixedLengthEditing::writeCodedSubfield(const QString& result, QString& contentbox)
{
    EditorState& s = m_ctx.state;
    // The field node and the code are read before the answer is written, so the test at the end
    // does not depend on what the engine does to the selection.
    TreeNode* fieldNode = s.selection.chosen.currentnode->parent();
    const QString code = TreeNavigator::nodeTag(s.selection.chosen.currentnode);
    s.selection.chosen.cursorcol = ColContent;
    m_engine.answerSubfieldData(s.selection.chosen.currentnode, result);
    contentbox = shownContent(s.selection.chosen.currentrow);
    m_engine.boxes.contentbox = contentbox;
    if (code == QLatin1String("|a") && TreeNavigator::nodeTag(fieldNode) == QLatin1String("100"))
        langgroupcnmarc(s);
}

} // namespace editor
