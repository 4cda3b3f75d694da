/*
 * Checks and stores new publisher prefixes and places, and lists places for the entry dialogs. An
 * add trims its fields, refuses with a message at the first failing check, and writes only after
 * the last. An empty return means nothing was added, whether through a refusal or a database
 * failure.
 */
#include "aids/IsbnEntryLogic.h"

#include "aids/ReferenceDatabase.h"
#include "platform/core/MessageSink.h"
#include "platform/core/VbRuntime.h"
#include "shell/SinkMessages.h"

namespace aids {

// Both are kept as references, so the files and the sink must outlive this object.
IsbnEntryLogic::IsbnEntryLogic(const ReferenceFiles& files, platform::MessageSink& sink)
    : m_files(files), m_sink(sink)
{
}

QStringList IsbnEntryLogic::placeList()
{
    ReferenceDatabase db(m_files, m_sink);
    // A database that does not open gives the same empty list as a table without places.
    return db.open() ? db.placeNames() : QStringList();
}

QStringList IsbnEntryLogic::placesStartingWith(const QString& typed)
{
    ReferenceDatabase db(m_files, m_sink);
    return db.open() ? db.placesStartingWith(typed) : QStringList();
}

QString IsbnEntryLogic::addisbnprefix(const QString& prefix, const QString& place, const QString& publisher,
                                      const QString& shortName, const QString& webAddress)
{
    const QString cbd = vb::trim(place);
    const QString cbs = vb::trim(publisher);
    if (cbd.isEmpty()) {
        shell::tell(m_sink, QStringLiteral("请选择出版地!"));
        return QString();
    }
    ReferenceDatabase db(m_files, m_sink);
    if (!db.open())
        return QString();
    // Only a place of the place table gives the lookup its code afterwards.
    if (db.placeRows(cbd).isEmpty()) {
        // An empty answer also follows a failed query, and then the place must not be blamed.
        if (!db.lastCallFailed())
            shell::tell(m_sink, QStringLiteral("请选择出版地!"));
        return QString();
    }
    if (cbs.isEmpty()) {
        shell::tell(m_sink, QStringLiteral("请输入出版社!"));
        return QString();
    }
    IsbnRow row;
    // The prefix is stored as handed over, neither trimmed nor checked here.
    row.isbn = prefix;
    row.cbd = cbd;
    row.cbs = cbs;
    row.pubN = vb::trim(shortName).left(kShortNameLength);
    row.webAd = vb::trim(webAddress).left(kWebAddressLength);
    if (!db.appendIsbn(row))
        return QString();
    return cbd + QStringLiteral("||") + cbs;
}

QString IsbnEntryLogic::addplace(const QString& province, const QString& place, const QString& code)
{
    const QString pr = vb::trim(province);
    const QString cbd = vb::trim(place);
    // Cut to six characters before the empty test, so only blanks or nothing count as missing.
    const QString zip = vb::trim(code).left(kPlaceCodeLength);
    if (pr.isEmpty()) {
        shell::tell(m_sink, QStringLiteral("请输入出版地所在省份!"));
        return QString();
    }
    if (cbd.isEmpty()) {
        shell::tell(m_sink, QStringLiteral("请输入出版地!"));
        return QString();
    }
    if (zip.isEmpty()) {
        shell::tell(m_sink, QStringLiteral("请输入出版地的邮政编码!"));
        return QString();
    }
    ReferenceDatabase db(m_files, m_sink);
    if (!db.open())
        return QString();
    // Name and province are compared together, so the same name under another province is not
    // refused by this test.
    if (db.placeExists(cbd, pr)) {
        shell::tell(m_sink, QStringLiteral("你输入的出版地库中已存在!"));
        return QString();
    }
    // false from placeExists() can also mean the query failed, so this is asked before
    // appendPlace() makes a further call.
    if (db.lastCallFailed() || !db.appendPlace({cbd, pr, zip, 1}))
        return QString();
    return cbd;
}

} // namespace aids
