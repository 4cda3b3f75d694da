/*
 * Holds a record's leader and coded fields against its document type and writes failed rules into
 * the caller's text. The language group picks the CNMARC or the MARC 21 set, the document type
 * picks a function in that set, and the language code check runs after it. They share one Rules
 * object, which reads the record and remembers whether a line was written; that flag decides the
 * return value. A type function joins its failures into one line, so a record gets at most two
 * lines: one for the type, one for the language.
 */
#include "validation/DocTypeRules.h"

#include "platform/core/VbRuntime.h"
#include "record/RecordLookup.h"
#include "validation/FieldFinder.h"
#include "validation/RecordSubfields.h"

namespace validation {

namespace {

// A detail assembled from parts: the first part as it stands, later ones
// with their connector.
class Detail
{
public:
    // Parts "A" and "B" with later forms ",A" and ",B" give "A,B", or plain "B" when A did not
    // fail. Callers pass an empty later form for a part that can only come first, so moving such a
    // call behind another would lose its text.
    void add(const QString& first, const QString& later) { m_text += m_text.isEmpty() ? first : later; }
    const QString& text() const { return m_text; }
    bool contains(const QString& s) const { return m_text.contains(s); }

private:
    QString m_text;
};

// Lives for one check. It keeps references to the record and to the caller's result text, so both
// must outlive it.
class Rules
{
public:
    Rules(const colfield& record, const QString& format, QString& text)
        : m_record(record), m_format(format), m_text(text)
    {
        // The first field's content is read as the leader from position 05 on: offset 1 is
        // position 06, 2 is 07 and 4 is 09. An empty record or a short content gives empty
        // strings, which equal neither a letter nor a blank, so the comparisons fail without a
        // special case.
        const QString leader = record.count() > 0 ? record.Item(1)->content() : QString();
        l06 = leader.mid(1, 1);
        l07 = leader.mid(2, 1);
        l09 = leader.mid(4, 1);
    }
    // A field with nothing but blank data counts as absent, because findfield looks for real
    // content.
    bool p(const char* tag) const { return findfield(m_record, QLatin1String(tag)) > 0; }
    void line(const QString& text)
    {
        m_text += text + QStringLiteral("\n\r");
        // The flag is needed beside the text because the caller's string may already hold lines
        // from earlier; testing it for emptiness would count those as failures of these rules.
        m_added = true;
    }
    bool added() const { return m_added; }
    // Positions count from 0. A record without 008 and an 008 that is too short both give an empty
    // string, so a test for a blank position fails on them. Each call searches the record again.
    QString c008(int position) const
    {
        const int at = findFieldIndex(m_record, QStringLiteral("008"), m_format, 1, false, TagMatch::Exact);
        return at > 0 ? m_record.Item(at)->content().mid(position, 1) : QString();
    }
    bool has008() const
    {
        return findFieldIndex(m_record, QStringLiteral("008"), m_format, 1, false, TagMatch::Exact) > 0;
    }
    QString s008() const
    {
        const int at = findFieldIndex(m_record, QStringLiteral("008"), m_format, 1, false, TagMatch::Exact);
        return at > 0 ? m_record.Item(at)->content() : QString();
    }
    // Whether a 245 $h is filled (and, with the phrase, says electronic resources).
    bool h245(bool electronic) const;
    const colfield& record() const { return m_record; }

    QString l06, l07, l09;

private:
    const colfield& m_record;
    QString m_format;
    QString& m_text;
    bool m_added = false;
};

bool Rules::h245(bool electronic) const
{
    const int at = findFieldIndex(m_record, QStringLiteral("245"), m_format, 1, false, TagMatch::Exact);
    if (at <= 0)
        return false;
    // Read without making the subfields: the rules run for every record checked.
    return m_record.Item(at)->visitSubfields([&](QStringView code, QStringView data) {
        // Returning false moves on to the next subfield, so a blank $h does not hide a filled one
        // behind it. The phrase is compared in lower case and must be the plural form.
        if (code != QLatin1String("|h"))
            return false;
        return electronic ? data.toString().toLower().contains(QLatin1String("electronic resources"))
                          : !isBlank(data);
    });
}

bool mOrS(const QString& c)
{
    return c == QLatin1String("m") || c == QLatin1String("s");
}

void cnmarcBook(Rules& r, int subtype)
{
    QString msg;
    // A record that breaks both rules gets one line with both sentences and a single "ERROR: " in
    // front.
    if (!r.p("105"))
        msg = QStringLiteral("ERROR: 文献类型(图书)记录缺少105字段！");
    if (subtype == 0 && r.p("135"))
        msg += (msg.isEmpty() ? QStringLiteral("ERROR: ") : QString())
               + QStringLiteral("文献类型(图书-纸本图书)记录不应存在135字段！");
    if (!msg.isEmpty())
        r.line(msg);
}

void cnmarcSerial(Rules& r, int subtype)
{
    QString msg;
    if (!r.p("110"))
        msg = QStringLiteral("ERROR: 文献类型(连续出版物)记录缺少110字段！");
    auto add = [&](const QString& text) { msg += (msg.isEmpty() ? QStringLiteral("ERROR: ") : QString()) + text; };
    // Subtype 0 must have 326 and must not have 135; subtype 1 only must not have 135. Since 326
    // is tested first, its part needs no connector form.
    if (subtype == 0 && (r.p("135") || !r.p("326"))) {
        Detail d;
        if (!r.p("326"))
            d.add(QStringLiteral("缺少326字段"), QString());
        if (r.p("135"))
            d.add(QStringLiteral("不应存在135字段"), QStringLiteral("，且不应存在135字段"));
        add(QStringLiteral("文献类型(连续出版物-纸本期刊)记录") + d.text() + QStringLiteral("！"));
    } else if (subtype == 1 && r.p("135")) {
        add(QStringLiteral("文献类型(连续出版物-纸本年鉴、丛刊等)记录不应存在135字段！"));
    }
    if (!msg.isEmpty())
        r.line(msg);
}

void cnmarcMusic(Rules& r)
{
    // One of the three fields is enough; the error is raised only when all are absent.
    const bool found = r.p("125") || r.p("128") || r.p("208");
    if (r.l06 == QLatin1String("c") && mOrS(r.l07) && r.l09 == QLatin1String(" ") && found)
        return;
    // Past the return at least one condition has failed, so the detail cannot stay empty. The
    // conditions below must mirror the one above, or a line without a reason could be written.
    Detail d;
    if (r.l06 != QLatin1String("c"))
        d.add(QStringLiteral("头标/06位取值有误"), QString());
    if (!mOrS(r.l07))
        d.add(QStringLiteral("头标/07位应为m或s"), QStringLiteral("，头标/07位应为m或s"));
    if (r.l09 != QLatin1String(" "))
        d.add(QStringLiteral("头标/09位应为空位"), QStringLiteral("，头标/09位应为空位"));
    if (!found)
        d.add(QStringLiteral("缺少125或128或208字段"), QStringLiteral("，且缺少125或128或208字段"));
    r.line(QStringLiteral("ERROR: 文献类型(音乐-印刷乐谱)记录") + d.text() + QStringLiteral("！"));
}

void cnmarcMap(Rules& r)
{
    const bool has120 = r.p("120"), has123 = r.p("123"), has135 = r.p("135"), has230 = r.p("230");
    if (r.l06 == QLatin1String("e") && mOrS(r.l07) && r.l09 == QLatin1String(" ") && has120 && has123 && !has135
        && !has230)
        return;
    Detail d;
    if (r.l06 != QLatin1String("e"))
        d.add(QStringLiteral("头标/06位取值有误"), QString());
    if (!mOrS(r.l07))
        d.add(QStringLiteral("头标/07位应为m或s"), QStringLiteral("，头标/07位应为m或s"));
    if (r.l09 != QLatin1String(" "))
        d.add(QStringLiteral("头标/09位应为空位"), QStringLiteral("，头标/09位应为空位"));
    // Missing tags are joined first so that they share one phrase: without 120 and 123 the list
    // reads "120和123", without 123 alone it reads "123".
    QString missing = has120 ? QString() : QStringLiteral("120");
    if (!has123)
        missing += missing.isEmpty() ? QStringLiteral("123") : QStringLiteral("和123");
    if (!missing.isEmpty())
        d.add(QStringLiteral("缺少") + missing + QStringLiteral("字段"),
              QStringLiteral("，同时缺少") + missing + QStringLiteral("字段"));
    QString extra = has135 ? QStringLiteral("135") : QString();
    if (has230)
        extra += extra.isEmpty() ? QStringLiteral("230") : QStringLiteral("和230");
    if (!extra.isEmpty()) {
        // Keeps "同时" from appearing twice. With a wrong 06, no 120 and a 135 present, the missing
        // part already carries the word, so the extra part uses the plain connector. If the
        // missing part comes first it lacks the word, and the extra part brings it.
        const QString connector = d.contains(QStringLiteral("同时")) ? QStringLiteral("，不应存在")
                                                                     : QStringLiteral("，同时不应存在");
        d.add(QStringLiteral("不应存在") + extra + QStringLiteral("字段"),
              connector + extra + QStringLiteral("字段"));
    }
    r.line(QStringLiteral("ERROR: 文献类型(地图-印刷地图集)记录") + d.text() + QStringLiteral("！"));
}

void cnmarcLanguage(Rules& r)
{
    const int i = findfield(r.record(), QStringLiteral("100"));
    if (i == 0) {
        r.line(QStringLiteral("ERROR: 缺少必备字段100，因而缺语种代码！"));
        return;
    }
    // The first subfield's data.
    QString s;
    r.record().Item(i)->visitSubfields([&](QStringView, QStringView data) {
        s = data.toString();
        return true;
    });
    // The code sits at offsets 22 to 24, so 25 characters are the least that hold it whole.
    if (s.size() < 25) {
        r.line(QStringLiteral("ERROR: 100/22-24缺语种代码！"));
        return;
    }
    const QString code = s.mid(22, 3);
    // This runs for the CNMARC groups only, where "eng" is refused along with a blank code; other
    // codes pass unchecked.
    if (code == QLatin1String("eng") || vb::trim(code).isEmpty())
        r.line(QStringLiteral("ERROR: 100/22-24语种代码有误！"));
}

void cnmarcRules(Rules& r, int langgroup, int doctype, int subtype)
{
    switch (doctype) {
    case 0: cnmarcBook(r, subtype); break;
    // Group 2 serials are judged as subtype 1 whatever was chosen, so 326 is not demanded of them.
    case 1: cnmarcSerial(r, langgroup == 2 ? 1 : subtype); break;
    case 2:
        if (subtype == 0)
            cnmarcMusic(r);
        break;
    case 3:
        if (subtype == 0)
            cnmarcMap(r);
        break;
    default: r.line(QStringLiteral("ERROR: 文献类型有误！")); break;
    }
    // Stands after the switch so that the language is checked even for a subtype without rules of
    // its own or an unknown document type.
    cnmarcLanguage(r);
}

void marc21Book(Rules& r, int subtype)
{
    if (subtype != 0)
        return;
    const bool p210 = r.p("210"), p222 = r.p("222"), p362 = r.p("362");
    // Both signs are needed together: a filled 245 $h without "s" at 008/23, or the reverse, is
    // not reported.
    const bool hs = r.h245(false) && r.c008(23) == QLatin1String("s");
    if (!p210 && !p222 && !p362 && !hs)
        return;
    // Builds the list in tag order, for example "210、222和362" for all three or "210和362" without
    // 222.
    QString list = p210 ? QStringLiteral("210") : QString();
    if (p222)
        list += list.isEmpty() ? QStringLiteral("222") : QStringLiteral("、222");
    if (p362)
        list += list.isEmpty() ? QStringLiteral("362") : QStringLiteral("和362");
    Detail d;
    if (!list.isEmpty())
        d.add(QStringLiteral("不应存在") + list + QStringLiteral("字段"), QString());
    if (hs)
        d.add(QStringLiteral("不应存在245$h，008/23位取值有误"),
              QStringLiteral("，且不应存在245$h，008/23位取值有误"));
    r.line(QStringLiteral("ERROR: 文献类型(图书-纸本图书)记录") + d.text() + QStringLiteral("！"));
}

void marc21Serial(Rules& r, int subtype)
{
    const QString c21 = r.c008(21);
    const bool s23 = r.c008(23) == QLatin1String("s");
    const bool periodical = c21 == QLatin1String("p") || c21 == QLatin1String("n");
    const bool yearbook = c21 == QLatin1String("m") || c21 == QLatin1String(" ");
    const bool er = r.h245(true);
    Detail d;
    // Subtypes 0 and 2 share the periodical codes at 008/21, 1 and 3 the yearbook codes. A record
    // without 008 gives an empty code, which fits neither pair and is reported.
    if (subtype == 0 || subtype == 2) {
        if (!periodical)
            d.add(QStringLiteral("008/21应为n或p"), QString());
    } else if (subtype == 1 || subtype == 3) {
        if (!yearbook)
            d.add(QStringLiteral("008/21应为空位或m"), QString());
    } else {
        return;
    }
    if (subtype == 0 && er && s23)
        d.add(QStringLiteral("245$h=Electronic resources且008/23=s"),
              QStringLiteral("，245$h=Electronic resources且008/23=s"));
    if (subtype == 1 && r.h245(false) && s23)
        d.add(QStringLiteral("不应存在245$h且008/23＝s"), QStringLiteral("，不应存在245$h且008/23＝s"));
    // For the electronic subtypes either sign is enough, so this fails only when both are absent.
    // Subtype 0 above is the opposite case and fails only when both are present.
    if ((subtype == 2 || subtype == 3) && !er && !s23)
        d.add(QStringLiteral("应为245$h=Electronic resources或008/23=s"),
              QStringLiteral("，应为245$h=Electronic resources或008/23=s"));
    if (d.text().isEmpty())
        return;
    static const char* const heads[] = {
        "ERROR: 文献类型(连续出版物-纸本期刊、报纸)有误，",
        "ERROR: 文献类型(连续出版物-纸本年鉴、丛刊等)有误，",
        "ERROR: 文献类型(连续出版物-电子期刊、报纸)有误，",
        "ERROR: 文献类型(连续出版物-电子年鉴、丛刊等)有误，",
    };
    // The index stays within the four heads because other subtypes have returned above; a new
    // subtype needs a head as well as a branch.
    r.line(QString::fromUtf8(heads[subtype]) + d.text() + QStringLiteral("！"));
}

void marc21Music(Rules& r)
{
    const bool p254 = r.p("254");
    if (r.l06 == QLatin1String("c") && mOrS(r.l07) && p254)
        return;
    Detail d;
    if (r.l06 != QLatin1String("c"))
        d.add(QStringLiteral("头标/06位取值有误"), QString());
    if (!mOrS(r.l07))
        d.add(QStringLiteral("头标/07位应为m或s"), QStringLiteral("，头标/07位应为m或s"));
    if (!p254)
        d.add(QStringLiteral("缺少254字段"), QStringLiteral("，且缺少254字段"));
    r.line(QStringLiteral("ERROR: 文献类型(音乐-印刷乐谱)记录") + d.text() + QStringLiteral("！"));
}

void marc21Map(Rules& r)
{
    const bool p255 = r.p("255");
    const QString c25 = r.c008(25), c29 = r.c008(29);
    // 008/29 is tested for not being "s", so an absent 008 passes that part but still fails at
    // 008/25.
    if (r.l06 == QLatin1String("e") && mOrS(r.l07) && c25 == QLatin1String("e") && c29 != QLatin1String("s")
        && p255)
        return;
    Detail d;
    if (r.l06 != QLatin1String("e"))
        d.add(QStringLiteral("头标/06位取值有误"), QString());
    if (!mOrS(r.l07))
        d.add(QStringLiteral("头标/07位应为m或s"), QStringLiteral("，头标/07位应为m或s"));
    if (c25 != QLatin1String("e"))
        d.add(QStringLiteral("008/25位应为e"), QStringLiteral("，008/25位应为e"));
    if (c29 == QLatin1String("s"))
        d.add(QStringLiteral("008/29=s"), QStringLiteral("，008/29=s"));
    if (!p255)
        d.add(QStringLiteral("缺少255字段"), QStringLiteral("，同时缺少255字段"));
    r.line(QStringLiteral("ERROR: 文献类型(地图-印刷地图集)记录") + d.text() + QStringLiteral("！"));
}

void marc21Integrating(Rules& r)
{
    const QString c21 = r.c008(21);
    const bool c21ok = c21 == QLatin1String("w") || c21 == QLatin1String("d") || c21 == QLatin1String("l");
    if (r.l06 == QLatin1String("a") && r.l07 == QLatin1String("i") && c21ok)
        return;
    // The head is always written first here, so every part can start with its comma and no Detail
    // is needed.
    QString text = QStringLiteral("ERROR: 文献类型(集成性资源)记录有误");
    if (r.l06 != QLatin1String("a"))
        text += QStringLiteral("，头标/06位应为a");
    if (r.l07 != QLatin1String("i"))
        text += QStringLiteral("，头标/07位应为i");
    if (!c21ok)
        text += QStringLiteral("，008/21位应为l或d或w");
    r.line(text + QStringLiteral("！"));
}

void marc21Language(Rules& r)
{
    // Tested apart from the length so that an absent 008 and one too short for the code get
    // different messages.
    if (!r.has008()) {
        r.line(QStringLiteral("ERROR: 缺少必备字段008，因而缺语种代码！"));
        return;
    }
    const QString s = r.s008();
    // Offsets 35 to 37 hold the code, so 38 characters are needed.
    if (s.size() < 38) {
        r.line(QStringLiteral("ERROR: 008/35-37缺语种代码！"));
        return;
    }
    const QString code = s.mid(35, 3);
    if (code == QLatin1String("chi") || code == QLatin1String("jpn") || vb::trim(code).isEmpty())
        r.line(QStringLiteral("ERROR: 008/35-37语种代码有误！"));
}

void marc21Rules(Rules& r, int langgroup, int doctype, int subtype)
{
    switch (doctype) {
    case 0: marc21Book(r, subtype); break;
    // Group 3 serials are judged as subtype 1, as group 2 is on the CNMARC side.
    case 1: marc21Serial(r, langgroup == 3 ? 1 : subtype); break;
    case 2:
        if (subtype == 0)
            marc21Music(r);
        break;
    case 3:
        if (subtype == 0)
            marc21Map(r);
        break;
    case 11:
        if (subtype == 0)
            marc21Integrating(r);
        break;
    // Unlike the CNMARC switch, an unknown document type writes nothing here and goes on to the
    // language check.
    default: break;
    }
    marc21Language(r);
}

} // namespace

bool doctyperules(const colfield& record, const QString& format, int langgroup, int doctype, int subtype,
                  QString& resultText)
{
    Rules rules(record, format, resultText);
    // The group number alone picks the rule set; the format only serves the field lookups. Any
    // other group runs no rule and the result is true.
    if (langgroup == 0 || langgroup == 2)
        cnmarcRules(rules, langgroup, doctype, subtype);
    else if (langgroup == 1 || langgroup == 3)
        marc21Rules(rules, langgroup, doctype, subtype);
    return !rules.added();
}

bool checkdoctype(const colfield& record, const QString& format, int langgroup, int doctype, int subtype,
                  const QString& level, QString& resultText)
{
    if (level != QLatin1String("X"))
        return true;
    return doctyperules(record, format, langgroup, doctype, subtype, resultText);
}

} // namespace validation
