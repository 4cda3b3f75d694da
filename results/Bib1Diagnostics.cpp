/*
 * Words a target's diagnostics for display. The three message functions build on each other: an
 * upload error wraps a search error, which wraps the diagnostic text, which looks its meaning up
 * in a table loaded from the program's resources.
 */
#include "results/Bib1Diagnostics.h"

#include <QFile>
#include <QHash>
#include <QStringList>

// Kept outside the namespaces, because Q_INIT_RESOURCE cannot be used inside one.
static void initBib1Resource()
{
    Q_INIT_RESOURCE(results_strings);
}

namespace results {

namespace {

const QString kNoneProvided = QStringLiteral("None provided");

QHash<int, QString> readTable()
{
    initBib1Resource();
    QHash<int, QString> table;
    QFile file(QStringLiteral(":/data/bib1-diagnostics.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return table;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        bool ok = false;
        const int number = line.left(tab).toInt(&ok);
        // Without a tab, left(-1) gives the whole line, so a bare number would convert; the test
        // on tab keeps it out.
        if (tab > 0 && ok)
            table.insert(number, line.mid(tab + 1).trimmed());
    }
    return table;
}

} // namespace

QString bib1Meaning(int condition)
{
    // Read once, at the first call. If the resource does not open, the table stays empty and each
    // condition reads as unknown.
    static const QHash<int, QString> table = readTable();
    return table.value(condition);
}

QString diagnosticText(int condition, const QString& addinfo)
{
    const QString meaning = bib1Meaning(condition);
    QString text = QStringLiteral("错误代码") + QString::number(condition) + QStringLiteral("：")
                   + (meaning.isEmpty() ? QStringLiteral("未知的错误") : meaning);
    const QString extra = addinfo.trimmed();
    if (!extra.isEmpty() && extra != kNoneProvided)
        text += QStringLiteral("；附加信息：") + extra;
    return text;
}

QString searchErrorText(const QString& server, int condition, const QString& addinfo)
{
    return server + QStringLiteral("返回错误消息：\r") + diagnosticText(condition, addinfo);
}

QString uploadErrorText(const QString& server, int condition, std::initializer_list<QString> texts)
{
    QString addinfo;
    for (const QString& text : texts) {
        if (!text.isEmpty()) {
            addinfo = text;
            break;
        }
    }
    return QStringLiteral("上载失败\r") + searchErrorText(server, condition, addinfo);
}

} // namespace results
