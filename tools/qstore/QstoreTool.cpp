/*
 * Runs one command on the local store of a folder. The words are checked first; "check" is then
 * answered from the record file alone, while the other verbs open the store, creating it when
 * needed, and log the user in before they do their work. The login state filled on the way
 * supplies the user id that export and list select by. Results and errors go to out, and messages
 * raised during import and export go through StreamSink to err.
 */
#include "tools/qstore/QstoreTool.h"

#include "platform/core/MessageSink.h"
#include "record/Iso2709Reader.h"
#include "results/local/LocalStoreExport.h"
#include "results/local/LocalView.h"
#include "results/local/RecordFileCheck.h"
#include "results/local/RecordFileImport.h"
#include "shell/LocalStore.h"
#include "shell/MainWindowLoad.h"
#include "shell/ShellState.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlError>

namespace qstore {

namespace {

// The store's messages, one line each on standard error, answered with the
// first button as nobody is there to choose.
class StreamSink : public platform::MessageSink
{
public:
    explicit StreamSink(QTextStream& err) : m_err(err) {}
    platform::Answer show(const QString& text, platform::Buttons buttons, platform::Icon, const QString&) override
    {
        // Line breaks become blanks, so that a message of several lines still takes one line of
        // the output.
        m_err << "message " << QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
        return platform::firstButton(buttons);
    }

private:
    QTextStream& m_err;
};

int fail(QTextStream& out, const QString& text)
{
    out << "error " << text << '\n';
    return 1;
}

// Creates the database only when isCreated denies it, then opens it and makes sure of the
// administrator on each opening, not just after creation. The steps depend on each other in this
// order, and the first failure ends them with its text in error.
bool openStore(shell::LocalStore& store, const QString& folder, QString& error)
{
    const QString file = QDir(folder).filePath(shell::LocalStore::kFileName);
    if (!shell::LocalStore::isCreated(file) && !shell::LocalStore::createDatabase(file, nullptr, &error))
        return false;
    if (!store.open(folder) || !store.users().seedAdministrator(shell::kDefaultAdminPassword)) {
        error = store.lastErrorText();
        return false;
    }
    return true;
}

// Fills login only when the user is verified; on failure it stays as it was. An unset
// QUILLON_PASSWORD is passed on as an empty password.
bool logIn(shell::LocalStore& store, const QString& user, shell::LoginState& login)
{
    const auto found = store.users().verifyLogin(user, qEnvironmentVariable("QUILLON_PASSWORD"));
    if (!found)
        return false;
    login.loginuser = found->username;
    login.loginuserid = found->userid;
    login.loginright = found->userright;
    return true;
}

bool isFormat(const QString& word)
{
    return word == QLatin1String("usmarc") || word == QLatin1String("cnmarc");
}

int runImport(shell::LocalStore& store, const shell::LoginState& login, const QStringList& c, QTextStream& out,
              platform::MessageSink& sink)
{
    results::RecordFileImport importer(store, login, sink);
    const results::ImportOutcome r = importer.importrecordfile(c[1], c[2]);
    if (!r.started)
        return fail(out, QStringLiteral("import did not start"));
    // The counts are printed for each import that started, also for one that did not complete;
    // only the exit code tells the two apart.
    out << "imported " << r.stored << " first " << r.first << " last " << r.last << " failed " << r.failed << '\n';
    return r.complete ? 0 : 1;
}

// Looks at the very last character of the name, in either case and whether or not it belongs to an
// extension: "books.ISU" gives UCS-2, "books.isf" UTF-8 and "books.iso" GBK. An empty name gives
// GBK.
QString exportLanguage(const QString& file)
{
    const QChar set = file.isEmpty() ? QChar() : file.back().toLower();
    if (set == QLatin1Char('u'))
        return QStringLiteral("UCS-2");
    return set == QLatin1Char('f') ? QStringLiteral("UTF-8") : QStringLiteral("GBK");
}

int runExport(shell::LocalStore& store, const shell::LoginState& login, const QStringList& c, QTextStream& out,
              platform::MessageSink& sink)
{
    shell::MarcSelection selection;
    selection.ownerId = login.loginuserid;
    // The format may be left out and is then cnmarc. wellFormed only counts the words of an
    // export, so a wrong format word has to be refused here.
    selection.marctype = c.value(3, QStringLiteral("cnmarc"));
    if (!isFormat(selection.marctype))
        return fail(out, QStringLiteral("format must be usmarc or cnmarc"));
    results::LocalStoreExport exporter(store, sink);
    const auto r = exporter.exportlocalstore(selection, exportLanguage(c[1]), false, c[1]);
    if (!r.written)
        return fail(out, QStringLiteral("nothing written to ") + c[1]);
    out << "exported " << r.exported.size() << '\n';
    return 0;
}

// The title a row lists: 245 for MARC 21, 200 for CNMARC, its subfield codes
// dropped.
QString titleOf(const results::LocalViewRow& row)
{
    const ColfieldPtr record = readIso2709Now(row.charset, row.marctype, false, row.record);
    const QString tag = row.marctype == QLatin1String("usmarc") ? QStringLiteral("245") : QStringLiteral("200");
    // Items count from 1. A record that could not be read is null, which ends the loop at once and
    // leaves the title empty. The first field with the tag wins: "|aWater|bA history" splits into
    // "aWater" and "bA history", loses the first character of each part and becomes "Water A
    // history".
    for (int i = 1; record && i <= record->count(); ++i) {
        if (record->Item(i)->id() == tag)
            return record->Item(i)
                ->content()
                .split(QLatin1Char('|'), Qt::SkipEmptyParts)
                .replaceInStrings(QRegularExpression(QStringLiteral("^.")), QString())
                .join(QLatin1Char(' '))
                .trimmed();
    }
    return QString();
}

int runList(shell::LocalStore& store, const shell::LoginState& login, const QStringList& c, QTextStream& out)
{
    if (c[2] != QLatin1String("edit") && c[2] != QLatin1String("check"))
        return fail(out, QStringLiteral("view must be edit or check"));
    bool ok = true;
    // A missing page means page 1; a word that is no number clears ok and is refused below
    // together with numbers under 1.
    const qint64 pageNumber = c.size() > 3 ? c[3].toLongLong(&ok) : 1;
    if (!ok || pageNumber < 1)
        return fail(out, QStringLiteral("page must be a number from 1"));
    results::LocalView view(store,
                            c[2] == QLatin1String("edit") ? results::LocalViewKind::Edit
                                                          : results::LocalViewKind::Proofread,
                            login.loginuserid);
    const qint64 total = view.total();
    // A negative total stands for a failed query, whose reason is taken from the database.
    if (total < 0)
        return fail(out, store.database().lastError().text());
    const int size = results::LocalView::kDefaultPageSize;
    // Must come before the page check: with no records there are 0 pages, and even page 1 would be
    // refused as too high.
    if (total == 0) {
        out << QStringLiteral("没有记录") << '\n';
        return 0;
    }
    // Rounds up, so a part page counts. With a size of 20 and 41 records, (41 + 19) / 20 gives 3
    // pages, and page 3 starts at record 41.
    const qint64 pages = (total + size - 1) / size;
    if (pageNumber > pages)
        return fail(out, QStringLiteral("没有第%1页：共%2条记录，%3页").arg(pageNumber).arg(total).arg(pages));
    const qint64 first = (pageNumber - 1) * size + 1;
    const auto rows = view.page(first, size, {}, total);
    // The end of the range comes from the rows really read, as the last page may be shorter than
    // the others.
    out << results::localPageText(first, first + rows.size() - 1, total) << '\n';
    for (const auto& row : rows)
        out << row.recordid << ' '
            << QStringLiteral("%1").arg(results::localStatusColour(row.status), 6, 16, QLatin1Char('0')).toUpper()
            << ' ' << titleOf(row) << '\n';
    return 0;
}

// Guards the fixed indexes into c used later: each verb gets here as many words as its function
// reads without a default. The view and page words of a list are checked in runList.
bool wellFormed(const QStringList& c)
{
    const QString verb = c.value(0);
    if (verb == QLatin1String("check"))
        return c.size() == 2;
    if (verb == QLatin1String("import"))
        return c.size() == 4 && isFormat(c[2]);
    if (verb == QLatin1String("export"))
        return c.size() == 3 || c.size() == 4;
    if (verb == QLatin1String("list"))
        return c.size() == 3 || c.size() == 4;
    return false;
}

} // namespace

int run(const QString& folder, const QStringList& c, QTextStream& out, QTextStream& err)
{
    // Done before the store is opened, so a mistyped command creates no database in the folder.
    if (!wellFormed(c))
        return fail(out, QStringLiteral("usage: check FILE | import FILE usmarc|cnmarc USER |"
                                        " export FILE USER [usmarc|cnmarc] |"
                                        " list USER edit|check [PAGE]"));
    if (c[0] == QLatin1String("check")) {
        out << "iso2709 " << (results::ToCheckFile(c[1]) ? "yes" : "no") << '\n';
        return 0;
    }
    shell::LocalStore store(QStringLiteral("qstore"));
    QString error;
    if (!openStore(store, folder, error))
        return fail(out, error);
    // The user's place depends on the verb: word 3 for import, 2 for export and 1 for list.
    const QString user = c[0] == QLatin1String("import") ? c[3] : c[c[0] == QLatin1String("export") ? 2 : 1];
    shell::LoginState login;
    if (!logIn(store, user, login))
        return fail(out, QStringLiteral("no such user or wrong password: ") + user);
    StreamSink sink(err);
    if (c[0] == QLatin1String("import"))
        return runImport(store, login, c, out, sink);
    if (c[0] == QLatin1String("export"))
        return runExport(store, login, c, out, sink);
    return runList(store, login, c, out);
}

} // namespace qstore
