/*
 * Offers the terms an SQLite file lists for a field and subfield, and writes a chosen term into
 * the record. entries opens the file on first use, keeps that connection until the menu is
 * destroyed, and turns the rows it reads into menu entries. setmenuval is the other half: it works
 * on the current selection, writes the term through the edit engine, and then fills in the
 * matching code where one belongs. The halves share no state; the term and its code are handed
 * over by the caller.
 */
#include "editor/VocabularyMenu.h"

#include "editor/EditEngine.h"
#include "editor/EditorContext.h"
#include "editor/EditorTexts.h"
#include "editor/RdaTypeCodes.h"
#include "editor/TreeNavigator.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "platform/core/MessageSink.h"
#include "shell/SinkMessages.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace editor {

namespace {

const QString kFreeEntry = QStringLiteral("自拟");

// Qt keeps connections by name for the whole process, and adding one under a name in use replaces
// the old one. The counter gives each menu its own name; relaxed ordering is enough, since only
// uniqueness matters.
QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("editor-vocabulary-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

// The key is the tag and the last character of the code: 336 with "|a" gives "336a". Tags
// beginning with 1 share one list, so 100 and 110 with "|a" both give "1XXa".
QString vocabularyKey(const QString& tag, const QString& code)
{
    const QString field = tag.startsWith(QLatin1Char('1')) ? QStringLiteral("1XX") : tag;
    return field + code.right(1);
}

QList<VocabularyEntry> vocabularyEntries(const QList<QPair<QString, QString>>& rows)
{
    QList<VocabularyEntry> entries;
    for (const auto& [value, subvalue] : rows) {
        VocabularyEntry entry;
        entry.text = value;
        // A free entry gets no terms, even when its row has a subvalue.
        if (value == kFreeEntry)
            entry.freeEntry = true;
        else if (!subvalue.isEmpty())
            entry.terms = subvalue.split(QLatin1Char(','));
        entries << entry;
    }
    return entries;
}

namespace {

// Writes text into the selected subfield, whose row is row: the record document
// takes it and the row shows it; false (the row as it was) when it took nothing.
bool writeSubfieldRow(EditorContext& context, EditEngine& engine, int row, const QString& text)
{
    // A chosen term is data: a "|" in it is no delimiter.
    engine.boxes.contentbox = text;
    if (!engine.answerSubfieldData(context.state.selection.chosen.currentnode, text))
        return false;
    engine.setrowstatus(row, RowKind::Subfield, RowStatus::Updated);
    return true;
}

// The $b that pairs with the $a node (the first $b after it, before the next $a).
platform::TreeNode* pairedCodeNode(platform::TreeNode* termNode)
{
    platform::TreeNode* field = termNode->parent();
    // In the order a, a, b the first $a has no pair, because the search stops at the second $a,
    // which gets the $b.
    for (int i = termNode->row() + 1; i < field->childCount(); ++i) {
        const QString code = TreeNavigator::nodeTag(field->child(i)).right(1);
        if (code == QLatin1String("a"))
            return nullptr;
        if (code == QLatin1String("b"))
            return field->child(i);
    }
    return nullptr;
}

// A content, media or carrier term in $a brings its code into the paired $b.
void writePairedCode(EditorContext& context, EditEngine& engine, TreeNavigator& navigator,
                     platform::TreeNode* fieldNode, const QString& term, const QString& code)
{
    EditorState& s = context.state;
    const QString typeCode = rdaTypeCode(TreeNavigator::nodeTag(fieldNode), term);
    platform::TreeNode* codeNode = code.right(1) == QLatin1String("a") && !typeCode.isEmpty()
                                       ? pairedCodeNode(s.selection.chosen.currentnode)
                                       : nullptr;
    const int codeRow = codeNode ? navigator.getgridrow(codeNode->key()) : -1;
    // Covers three cases at once: no code to write or no $b (-1), a $b without a row (0), and a
    // row beyond the grid. A missing $b is not created.
    if (codeRow < 1 || codeRow >= context.grid.rows())
        return;
    // The code is written as its own row's edit, then the term's row is chosen again.
    const editing::ViewSelection termChosen = s.selection.chosen;
    s.selection.chosen.choose(codeNode, TreeNavigator::nodeKind(codeNode), codeRow);
    writeSubfieldRow(context, engine, codeRow, typeCode);
    // The copy taken above is needed because choose overwrites the selection in place. This runs
    // whether or not the $b took its code.
    s.selection.chosen.choose(termChosen.currentnode, termChosen.rowkind, termChosen.currentrow);
    // Writing the $b left the code in the content box; the term goes back to match the row chosen
    // again.
    engine.boxes.contentbox = term;
}

} // namespace

// True means the term was written; it says nothing about the paired code. When the term is
// refused, the code is not tried, so a $b does not change without its $a.
bool setmenuval(EditorContext& context, EditEngine& engine, TreeNavigator& navigator, const QString& term,
                const QString& code)
{
    EditorState& s = context.state;
    // The helpers use the node's parent without checking it, so a node without one must be turned
    // away here.
    if (s.selection.chosen.rowkind != RowKind::Subfield || !s.selection.chosen.currentnode
        || !s.selection.chosen.currentnode->parent() || s.selection.chosen.currentrow < 1
        || s.selection.chosen.currentrow >= context.grid.rows())
        return false;
    platform::TreeNode* fieldNode = s.selection.chosen.currentnode->parent();
    s.selection.chosen.cursorcol = ColContent;
    if (!writeSubfieldRow(context, engine, s.selection.chosen.currentrow, term))
        return false;
    writePairedCode(context, engine, navigator, fieldNode, term, code);
    return true;
}

VocabularyMenu::VocabularyMenu(QString file, platform::MessageSink& sink) : m_file(std::move(file)), m_sink(sink)
{
}

// An empty name means open was never called. Qt wants no database or query object in use when a
// connection is removed; the temporary on the close line is gone by then, and the queries in
// entries are local.
VocabularyMenu::~VocabularyMenu()
{
    if (m_connection.isEmpty())
        return;
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

bool VocabularyMenu::open()
{
    // A name that is set marks the first attempt as made. Later calls repeat its outcome without
    // trying again, so a failure is told once.
    if (!m_connection.isEmpty())
        return !m_failed;
    m_connection = nextConnectionName();
    if (!QFileInfo(m_file).isFile()) {
        m_failed = true;
        shell::tell(m_sink, editorString(texts::kFileNotFound) + QStringLiteral(": ") + m_file);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_file);
    // Read-only keeps SQLite from creating or changing the file; the timeout lets a query wait up
    // to 5 seconds for another process's lock.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    ++m_opened;
    if (!db.open()) {
        m_failed = true;
        shell::tell(m_sink, db.lastError().text());
        return false;
    }
    return true;
}

// An empty list can mean no terms, a file that did not open or a failed query; the difference
// shows only in what the sink was told.
QList<VocabularyEntry> VocabularyMenu::entries(const QString& tag, const QString& code)
{
    if (!open())
        return {};
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("SELECT value, subvalue FROM controlledvol WHERE field = ? ORDER BY rowid"));
    query.addBindValue(vocabularyKey(tag, code));
    if (!query.exec()) {
        shell::tell(m_sink, query.lastError().text());
        return {};
    }
    QList<QPair<QString, QString>> rows;
    while (query.next()) {
        // A row without a value offers nothing to choose.
        if (query.value(0).isNull())
            continue;
        // A null subvalue becomes an empty string here, which vocabularyEntries reads as an entry
        // without terms.
        rows.append({query.value(0).toString(), query.value(1).toString()});
    }
    return vocabularyEntries(rows);
}

} // namespace editor
