#pragma once
// The reference database mervodata.mdb: the value lists of the coded-field
// editor, the ISBN publisher prefixes and places of publication, the library
// codes and the controlled vocabulary. Each user opens its own connection for
// as long as it needs it and closes it; nothing is cached, so a row one dialog
// adds is seen by the next lookup of another.
//
// The program folder is read-only, so the file users open is a working copy in
// the user's data folder, made from the shipped file on first use. When the
// shipped file changes (an update delivered a new one), the copy's delivered
// rows are replaced by the new file's in one transaction; rows users added
// (`edit` 1) stay. Only user rows of Table_ISBN and Table_cbd are ever written.
//
// The database runs in WAL mode with a busy timeout, so the table window and
// the dialogs may hold connections at once. Every value is bound. A missing
// file or table is reported through the sink with the program's fixed texts,
// any other failure with the database's own text; the failed call changes
// nothing and answers false or an empty result. Input is trusted only as text.

#include "shell/LocalStoreConnection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace shell {
struct ProgramFolders;
}

namespace platform {
class MessageSink;
}

namespace aids {

struct IsbnRow
{
    QString isbn;
    QString cbd;   // place of publication
    QString cbs;   // publisher
    QString pubN;  // publisher's short name
    QString webAd; // web address
    int edit = 0;  // 1: a row a user added
};

struct PlaceRow
{
    QString cbd;
    QString province;
    QString cbdcode;
    int edit = 0;
};

struct SpecialFieldRow
{
    QString selValue; // "code explanation" items joined by ","
    QString scope;    // "|n|" no list, "$n$" free typing, else the allowed characters
};

struct VocabularyRow
{
    QString value;
    QString subvalue; // empty for a plain term
};

// Where the shipped file and the user's working copy live.
struct ReferenceFiles
{
    QString shipped; // <program folder>/mervodata.mdb
    QString working; // <user data folder>/mervodata.mdb

    // The files for the program folders given (the running program's are in
    // the shell state).
    static ReferenceFiles forProgram(const shell::ProgramFolders& folders);
    static ReferenceFiles inFolders(const QString& programFolder, const QString& userDataFolder);
};

class ReferenceDatabase
{
public:
    // The Table_ISBN columns the table window edits, by the column's name.
    enum class IsbnColumn { Cbd, Cbs, PubN, WebAd };
    enum class PlaceColumn { Province, Cbdcode };

    ReferenceDatabase(const ReferenceFiles& files, platform::MessageSink& sink);
    ~ReferenceDatabase();
    ReferenceDatabase(const ReferenceDatabase&) = delete;
    ReferenceDatabase& operator=(const ReferenceDatabase&) = delete;

    // Opens the working copy, making or refreshing it from the shipped file
    // first. False (reported) when neither exists or the file is no database.
    bool open();
    void close();
    bool isOpen() const;

    // Table_ISBN
    QList<IsbnRow> isbnRows(const QString& prefix);
    QList<IsbnRow> userIsbnRows();
    bool appendIsbn(const IsbnRow& row);
    bool updateUserIsbn(const QString& isbn, IsbnColumn column, const QString& text);
    bool deleteUserIsbn(const QString& isbn);
    bool hasUserIsbnForPlace(const QString& place);

    // Table_cbd
    QList<PlaceRow> placeRows(const QString& place);
    QStringList placeNames();                            // distinct, in table order
    QStringList placesStartingWith(const QString& text); // literal prefix match
    bool placeExists(const QString& place, const QString& province);
    bool hasUserPlace(const QString& place);
    bool appendPlace(const PlaceRow& row);
    bool updateUserPlace(const QString& place, PlaceColumn column, const QString& text);
    bool deleteUserPlace(const QString& place);

    // specialfield, libcode, controlledvol
    std::optional<SpecialFieldRow> specialField(const QString& fieldKey, const QString& positionKey);
    QString libraryName(const QString& numcode);
    QList<VocabularyRow> vocabulary(const QString& fieldKey);

    // False after a failed call (already reported).
    bool lastCallFailed() const { return m_failed; }

    // Creates the five tables in an empty file (fixtures, the data tool).
    static bool createTables(const QString& file, QString* error = nullptr);

private:
    bool prepareWorkingCopy();
    bool refreshDeliveredRows(const QString& stamp);
    bool check(bool ok);
    template <typename Read>
    auto rows(const QString& sql, const QVariantList& values, Read read);
    bool anyRow(const QString& sql, const QVariantList& values);

    ReferenceFiles m_files;
    platform::MessageSink& m_sink;
    std::unique_ptr<shell::LocalStoreConnection> m_db;
    bool m_failed = false;
};

} // namespace aids
