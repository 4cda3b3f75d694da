#pragma once
// Romanises Chinese text with the pinyin database ZVQPY.mdb (tables `word` and
// `cell`, columns `zw` and `py`), which lies in the program folder and is only
// read. A character is Chinese when it is double-byte in code page 936, so
// full-width marks and letters such as "é" count too. When a word or character
// has several readings the chooser picks one; the default takes the first.
// The database is opened for each lookup and closed after it; a failure to
// open or read it is reported once per lookup through the sink and marks the
// converter failed (the text converted so far is still returned).

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {
class MessageSink;
}

namespace aids {

// What the choice dialog shows: the run being converted, the word or character
// being read, and its readings in table order.
struct PinyinChoice
{
    QString run;
    QString item;
    QStringList readings;
};

class PinyinConverter
{
public:
    using Chooser = std::function<QString(const PinyinChoice&)>;

    PinyinConverter(const QString& databaseFile, platform::MessageSink& sink, Chooser chooser = {});

    // <program folder>/ZVQPY.mdb
    static QString programDatabase(const QString& programFolder);

    static bool isChinese(QChar c);
    // The run of Chinese characters that begins at start (0-based); empty when
    // the character there is not Chinese or start is past the end.
    static QString GetChineseFromWord(const QString& text, int start);
    // The first Chinese position at or after start, or the text's length.
    static int GetNextChinesePos(const QString& text, int start);

    // The text with each Chinese run replaced by a blank, its reading and a blank.
    QString textpinyin(const QString& text);
    // The readings of the blank-separated words, each followed by a blank, upper case.
    QString lookuppinyin(const QString& text);

    bool failed() const { return m_failed; }
    void clearFailure() { m_failed = false; }

private:
    class Lookup;
    QString readWord(Lookup& db, const QString& run, const QString& word);
    QString choose(const QString& run, const QString& item, const QStringList& readings);

    QString m_file;
    platform::MessageSink& m_sink;
    Chooser m_chooser;
    bool m_failed = false;
};

inline const QString kNoReading = QStringLiteral("#False#");

} // namespace aids
