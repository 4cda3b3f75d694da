/*
 * Splits text into Chinese runs and the rest, and replaces the runs with readings from a SQLite
 * file. textpinyin finds the runs and hands them to lookuppinyin, which splits at blanks and asks
 * readWord for a whole-word reading before going character by character. One Lookup object owns
 * the connection during a lookuppinyin call and keeps the first error it meets. That error ends
 * the call and sets m_failed, which stays set until clearFailure.
 */
#include "aids/PinyinConverter.h"

#include "aids/AidsTexts.h"
#include "platform/core/CodePage.h"
#include "platform/core/MessageSink.h"
#include "platform/core/VbRuntime.h"
#include "shell/SinkMessages.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>
#include <vector>

namespace aids {

// One read-only connection for the words of one lookup.
class PinyinConverter::Lookup
{
public:
    // The counter gives each connection its own name, since Qt replaces an existing connection
    // when a name is added again.
    explicit Lookup(const QString& file) : m_name(QStringLiteral("aids_pinyin_%1").arg(++serial()))
    {
        // The check gives a missing file its own message, and no connection is registered in that
        // case.
        if (!QFileInfo(file).isFile()) {
            m_error = kMissingFileText;
            return;
        }
        // The file is read as SQLite despite its .mdb extension. This handle ends with the
        // constructor, as Qt wants no live copies when removeDatabase runs; later code fetches the
        // connection by name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=3000"));
        if (!db.open())
            m_error = db.lastError().text();
    }
    ~Lookup()
    {
        if (QSqlDatabase::contains(m_name)) {
            QSqlDatabase::database(m_name, false).close();
            QSqlDatabase::removeDatabase(m_name);
        }
    }
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // The readings of a word (two or more characters) or of one character.
    QStringList readings(const QString& zw)
    {
        QStringList out;
        if (!ok())
            return out;
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        // Size counts UTF-16 units: one unit goes to the table cell, two or more to word. A table
        // name cannot be bound as a parameter, so it is inserted as text, while the word itself is
        // bound.
        const QString table = zw.size() >= 2 ? QStringLiteral("word") : QStringLiteral("cell");
        q.prepare(QStringLiteral("SELECT py FROM %1 WHERE zw = ? ORDER BY rowid").arg(table));
        q.addBindValue(zw);
        if (!q.exec()) {
            // Once an error is stored, later calls return an empty list at once. An empty list
            // thus means "no reading" only while ok() holds.
            m_error = q.lastError().databaseText().contains(QLatin1String("no such table")) ? kMissingTableText
                                                                                            : q.lastError().text();
            return out;
        }
        while (q.next())
            out.append(q.value(0).toString());
        return out;
    }

private:
    static int& serial()
    {
        static int n = 0;
        return n;
    }
    QString m_name;
    QString m_error;
};

PinyinConverter::PinyinConverter(const QString& databaseFile, platform::MessageSink& sink, Chooser chooser)
    : m_file(databaseFile), m_sink(sink), m_chooser(std::move(chooser))
{
}

QString PinyinConverter::programDatabase(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("ZVQPY.mdb"));
}

bool PinyinConverter::isChinese(QChar c)
{
    // The answer per UTF-16 unit, worked out once through the code page.
    static std::vector<signed char> known(0x10000, -1);
    signed char& k = known[c.unicode()];
    if (k < 0) {
        QByteArray bytes;
        const bool encoded = platform::wideToMultiByte(platform::CP_GBK, QString(c), &bytes);
        k = encoded && bytes.size() == 2 ? 1 : 0;
    }
    return k == 1;
}

QString PinyinConverter::GetChineseFromWord(const QString& text, int start)
{
    if (start < 0 || start >= text.size())
        return QString();
    int end = start;
    while (end < text.size() && isChinese(text.at(end)))
        ++end;
    return text.mid(start, end - start);
}

int PinyinConverter::GetNextChinesePos(const QString& text, int start)
{
    // A negative start counts as 0 here, while GetChineseFromWord returns an empty string for it.
    for (int i = qMax(0, start); i < text.size(); ++i) {
        if (isChinese(text.at(i)))
            return i;
    }
    return int(text.size());
}

QString PinyinConverter::textpinyin(const QString& text)
{
    QString out;
    int pos = 0;
    while (pos < text.size()) {
        const int next = GetNextChinesePos(text, pos);
        out += text.mid(pos, next - pos);
        pos = next;
        if (pos >= text.size())
            break;
        // The character at pos is Chinese, so the run has at least one character and the loop
        // moves on. If "中文" were read as "zhong wen", "A中文B" would become "A ZHONG WEN B": the
        // blank before B comes from lookuppinyin, and text outside the runs keeps its case.
        const QString run = GetChineseFromWord(text, pos);
        out += QLatin1Char(' ') + lookuppinyin(run);
        pos += int(run.size());
    }
    return out;
}

QString PinyinConverter::choose(const QString& run, const QString& item, const QStringList& readings)
{
    // The list must not be empty, as first() is called on it; readWord checks this before both
    // calls.
    if (readings.size() == 1 || !m_chooser)
        return readings.first();
    return m_chooser({run, item, readings});
}

QString PinyinConverter::readWord(Lookup& db, const QString& run, const QString& word)
{
    const QStringList found = db.readings(word);
    if (!found.isEmpty())
        return choose(run, word, found);
    if (word.size() < 2)
        return word;
    QString reading;
    // No reading for the whole word: each character is read alone and stands for itself if it has
    // none. The leading blank is trimmed by lookuppinyin.
    for (const QChar c : word) {
        const QStringList cell = db.readings(QString(c));
        reading += QLatin1Char(' ') + (cell.isEmpty() ? QString(c) : choose(run, QString(c), cell));
    }
    return reading;
}

QString PinyinConverter::lookuppinyin(const QString& text)
{
    QString out;
    std::unique_ptr<Lookup> db;
    for (const QString& part : vb::trim(text).split(QLatin1Char(' '))) {
        const QString word = vb::trim(part);
        if (word.isEmpty() || word == QString(QChar(0)))
            continue;
        QString reading;
        const ushort first = word.at(0).unicode();
        // A word that starts with an ASCII character is just put in upper case, so text made of
        // such words needs no database.
        if (first >= 1 && first <= 127) {
            reading = word.toUpper();
        } else {
            if (!db)
                db = std::make_unique<Lookup>(m_file);
            reading = readWord(*db, text, word);
            // A failed query looks like a missing reading to readWord, so the state is checked
            // before its result is used. The message appears once until clearFailure, even if
            // textpinyin goes on to further runs.
            if (!db->ok()) {
                if (!m_failed)
                    shell::tell(m_sink, db->error());
                m_failed = true;
                return out.toUpper();
            }
            // This answer from the chooser means that no reading was picked, so the original word
            // is kept.
            if (reading == kNoReading)
                reading = word;
        }
        out += vb::trim(reading) + QLatin1Char(' ');
    }
    return out.toUpper();
}

} // namespace aids
