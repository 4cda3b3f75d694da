#include "validation/ValidatorState.h"

#include "validation/CompiledRules.h"
#include "validation/ValidationTexts.h"

#include "platform/core/StringTable.h"
#include "shell/InterfaceTexts.h"

#include <algorithm>
#include <array>

namespace validation {

namespace {

// The pieces of each kind's sentence: "#nnnn" a string-table entry, "#len" the
// too-long (n not 0) or too-short (n 0) entry, "@f" the field, "@n" the number
// n, "@1".."@9" the texts s1..s9; anything else stands as written.
const std::array<const char*, 28>& kindPieces()
{
    static const std::array<const char*, 28> pieces = {
        "",
        "#8000|#8001|@f| |#8002",
        "#8001|@f| |#8003",
        "#8001|@f| |#8004|@n|,|#8005|@1| |#8006",
        "#8001|@f|#8007|@n| |#8008|,|#8005|@1| |#8009",
        "#8001|@f|#8007|@n| |#8010| |@2|,|#8005|@1| |#8006",
        "#8001|@f|#len| |@1",
        "#8001|@f| |#8013",
        "#8001|@f|#8014| |@1| |#8002",
        "#8001|@f| |#8015",
        "#8001|@f| |#8016",
        "#8001|@f|#8017| |@n| |#8018| |@1|#8019| |#8020",
        "#8001|@f|#8021| |@1|#8020",
        "#8001|@f|#8017| |@n| |#8018| |@1| |#8013",
        "#8001|@f|#8017| |@n| |#8018| |@1| |#8003",
        "#8001|@f|#8017| |@1| |#8018| |@2|#len| |@3",
        "#8001|@f| |#8022| |@n| |#8023| |@1| |#8024| |@2",
        "#8001|@f|#8017| |@n| |#8018| |@1| |#8022| |@2| |#8023| |@3|#8024| |@4",
        "#8001|@f| |#8022| |@n| |#8023| |@1| |#8025| |@2|,|#8005|#8022| |@3| |#8023| |@4|#8024| |@5",
        "#8001|@f|#8026|@2| |#8022| |@n| |#8023| |@1| |#8025| |@3|,|#8005|#8022| |@4| |#8023| |@5|#8024| |@6",
        "#8001|@f| |#8022| |@1| |#8023| |@2| |#8025| |@3|,|#8005|#8001|@4| |#8022| |@5| |#8023| |@6|#8024| |@7",
        "#8001|@f| |#8022| |@1| |#8023| |@2| |#8025| |@3|,|#8005|#8001|@4|#8026|@5| |#8022| |@6| |#8023| |@7|#8024| |@8",
        "#8001|@f|#8026|@1| |#8022| |@2| |#8023| |@3| |#8025| |@4|,|#8005|#8001|@5| |#8022| |@6| |#8023| |@7|#8024| |@8",
        "#8001|@f|#8026|@1| |#8022| |@2| |#8023| |@3| |#8025| |@4|,|#8005|#8001|@5|#8026|@6| |#8022| |@7| |#8023| |@8|#8024| |@9",
        "#8027|@f|#8028|@1|#8029",
        "#8027|@f|#8028|@1|#8026|@2|#8029",
        "#8027|@f|#8026|@1|#8028|#8001|@2|#8029",
        "#8027|@f|#8026|@1|#8028|#8001|@2|#8026|@3|#8029",
    };
    return pieces;
}

// A piece read once: what it stands for and its number (string id, text index).
struct Token
{
    enum Kind { Text, String, Length, Field, Number, Argument } kind = Text;
    int value = 0;
    QString text;
};

Token tokenOf(const QString& text)
{
    if (text == QLatin1String("#len"))
        return {Token::Length, 0, {}};
    if (text.size() > 1 && text.at(0) == QLatin1Char('#'))
        return {Token::String, text.mid(1).toInt(), {}};
    if (text == QLatin1String("@f"))
        return {Token::Field, 0, {}};
    if (text == QLatin1String("@n"))
        return {Token::Number, 0, {}};
    if (text.size() == 2 && text.at(0) == QLatin1Char('@'))
        return {Token::Argument, text.at(1).digitValue() - 1, {}};
    return {Token::Text, 0, text};
}

// Each kind's pieces, read once: sentences are worded by the thousand.
const QList<Token>& kindTokens(int kind)
{
    static const std::array<QList<Token>, 28> tokens = [] {
        std::array<QList<Token>, 28> out;
        for (size_t k = 0; k < out.size(); ++k) {
            for (const QString& text : QString::fromUtf8(kindPieces()[k]).split(QLatin1Char('|')))
                out[k].append(tokenOf(text));
        }
        return out;
    }();
    return tokens[size_t(kind)];
}

// A kind's pieces with the string-table entries looked up in one language:
// the fixed text between two variable pieces is one string.
struct WordedPiece
{
    Token::Kind kind = Token::Text;
    int value = 0;
    QString text;
};
using WordedKind = QList<WordedPiece>;

WordedKind wordKind(int kind, int language)
{
    WordedKind out;
    for (const Token& token : kindTokens(kind)) {
        QString fixed;
        if (token.kind == Token::String)
            fixed = platform::loadString(token.value, language);
        else if (token.kind == Token::Text)
            fixed = token.text;
        else {
            out.append({token.kind, token.value, {}});
            continue;
        }
        if (!out.isEmpty() && out.last().kind == Token::Text)
            out.last().text += fixed;
        else
            out.append({Token::Text, 0, fixed});
    }
    return out;
}

// Each kind worded in the interface language, again when the language changes:
// sentences are worded by the hundred thousand, from texts that never change.
struct Worded
{
    int language = -1;
    std::array<WordedKind, 28> kinds;
    QString tooShort, tooLong;
};

const Worded& worded()
{
    thread_local Worded worded;
    registerValidationStrings();
    const int language = shell::uiLanguage();
    if (worded.language != language) {
        for (size_t k = 1; k < worded.kinds.size(); ++k)
            worded.kinds[k] = wordKind(int(k), language);
        worded.tooShort = platform::loadString(8011, language);
        worded.tooLong = platform::loadString(8012, language);
        worded.language = language;
    }
    return worded;
}

// The digits QString::number(n) gives, written back from end; their start.
char16_t* writeNumber(int n, char16_t* end)
{
    char16_t* p = end;
    unsigned magnitude = n < 0 ? 0u - unsigned(n) : unsigned(n);
    do {
        *--p = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (n < 0)
        *--p = u'-';
    return p;
}

QStringView pieceText(const Worded& w, const WordedPiece& piece, const QString& field, int n, QStringView number,
                      const QStringList& s)
{
    switch (piece.kind) {
    case Token::Length: return n != 0 ? w.tooLong : w.tooShort;
    case Token::Field: return field;
    case Token::Number: return number;
    case Token::Argument:
        return piece.value >= 0 && piece.value < s.size() ? QStringView(s.at(piece.value)) : QStringView();
    case Token::String:
    case Token::Text: break;
    }
    return piece.text;
}

// The sentence's pieces are measured, then copied into the message in one
// go: sentences are worded by the hundred thousand.
void appendSentence(QString& out, int kind, const QString& field, int n, const QStringList& s)
{
    const Worded& w = worded();
    const WordedKind& pieces = w.kinds[size_t(kind)];
    char16_t digits[12];
    const QStringView number(writeNumber(n, digits + 12), digits + 12);
    qsizetype total = 0;
    for (const WordedPiece& piece : pieces)
        total += pieceText(w, piece, field, n, number, s).size();
    if (total == 0)
        return;
    const qsizetype at = out.size();
    out.resize(at + total);
    QChar* to = out.data() + at;
    for (const WordedPiece& piece : pieces) {
        const QStringView text = pieceText(w, piece, field, n, number, s);
        std::copy(text.begin(), text.end(), to);
        to += text.size();
    }
}

} // namespace

void ValidatorState::checkInit()
{
    checkErrorCount = 1;
    // Emptied, its memory kept: a run of checks words a few sentences into it.
    checkMessage.resize(0);
    checkErrorLimit = 40;
    checkRuleRoot = QStringLiteral("QuillcatClient\\myapp\\configuration");
}

QString ValidatorState::sentence(int kind, const QString& field, int n, const QStringList& s)
{
    if (kind < 1 || kind > 27)
        return QString();
    QString out;
    appendSentence(out, kind, field, n, s);
    return out;
}

void ValidatorState::addCheckError(int kind, const QString& field, int, int n, const QStringList& s)
{
    ++checkErrorCount;
    if (kind < 1 || kind > 27)
        return;
    appendSentence(checkMessage, kind, field, n, s);
    checkMessage += QLatin1String(".\n");
}

RuleCache& ValidatorState::ruleCache()
{
    if (!m_ruleCache)
        m_ruleCache = std::make_shared<RuleCache>();
    return *m_ruleCache;
}

} // namespace validation
