// The record model: subfield splitting in both forms, control fields, CNMARC
// embedded fields, placement by tag blocks, and the collection operations.

#include "RecordTestSupport.h"

#include "record/ExchangeForm.h"
#include "record/RecordTextBuffer.h"
#include "platform/core/VbRuntime.h"

#include <gtest/gtest.h>

#include <random>

using namespace recordtest;

namespace {

// The last argument of append says how the content is written. In these tests kOrg goes with text
// delimited by 0x1F, and kNothing with text that is plain or already shows "|" as its delimiter.
const QString kOrg = QStringLiteral("org");
const QString kNothing = QStringLiteral("nothing");

// Runs the call and gives back the number of the vb::RuntimeError it throws, or 0 if it returns
// normally. Any other exception type passes through and fails the test instead of being mistaken
// for an error number.
int errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const vb::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

// Builds a new record on each call, so a test can change one and start again. The two 2XX fields,
// 245 and 260, lie on either side of 250, which lets the placement tests tell block order from
// numeric order.
ColfieldPtr usmarcBook()
{
    return makeRecord(kUsmarc, {{"000", "", "nam a"},
                                {"001", "", "1"},
                                {"008", "", "x"},
                                {"245", "10", "|aTitle"},
                                {"260", "  ", "|aPlace"},
                                {"650", " 0", "|aSubject"}});
}

} // namespace

// Neither call sorts by number inside a block. insert puts 250 ahead of 245 although 245 is lower,
// and append puts it behind 260 although 260 is higher.
TEST(RecordPlacement, InsertGoesInFrontOfItsBlockAppendBehindIt)
{
    auto record = usmarcBook();
    record->insert("250", "  ", "|aEd.", -1);
    EXPECT_EQ(tags(*record).join(' '), "000 001 008 250 245 260 650");

    record = usmarcBook();
    record->append("250", "  ", "|aEd.", kUsmarc, kNothing);
    EXPECT_EQ(tags(*record).join(' '), "000 001 008 245 260 250 650");
}

TEST(RecordPlacement, OrderedPlacementCases)
{
    // findex is the zero-based place for the new field, while Item counts from 1. The value -1
    // leaves the place to the tag order.
    struct Case
    {
        const char* name;
        QString format;
        std::initializer_list<FieldSpec> fields;
        const char* tag;
        int findex;
        const char* expected;
    };
    // From 0 to count - 1, findex wins over the tag order: 650 goes ahead of 000 with findex 0. A
    // findex equal to count does not mean "at the end": with three fields and findex 3, 005 still
    // lands between 001 and 245. In USMARC a new 2XX field would go in front of its block, but in
    // CNMARC 101 goes behind 100.
    const Case cases[] = {
        {"cnmarc 1XX is no block",
         kCnmarc,
         {{"000", "", "x"}, {"001", "", "1"}, {"100", "  ", "|a1"}, {"200", "1 ", "|aT"}},
         "101",
         -1,
         "000 001 100 101(new) 200"},
        {"equal tags: behind the run",
         kUsmarc,
         {{"000", "", "x"}, {"001", "", "1"}, {"035", "  ", "|a1"}, {"035", "  ", "|a2"}, {"100", "1 ", "|aN"}},
         "035",
         -1,
         "000 001 035 035 035(new) 100"},
        {"findex 0 puts it first",
         kUsmarc,
         {{"000", "", "x"}, {"245", "10", "|aT"}},
         "650",
         0,
         "650(new) 000 245"},
        {"findex count-1",
         kUsmarc,
         {{"000", "", "x"}, {"001", "", "1"}, {"245", "10", "|aT"}},
         "100",
         2,
         "000 001 100(new) 245"},
        {"findex count: ordered",
         kUsmarc,
         {{"000", "", "x"}, {"001", "", "1"}, {"245", "10", "|aT"}},
         "005",
         3,
         "000 001 005(new) 245"},
        {"empty record", kUsmarc, {}, "245", -1, "245(new)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = makeRecord(c.format, c.fields);
        auto added = record->insert(c.tag, "  ", "|anew", c.findex);
        QStringList got;
        // The new field is recognised by pointer identity, not by tag. That is the only way to see
        // which of three 035 fields was added, and it also requires insert to return the very
        // object the record holds.
        for (int i = 1; i <= record->count(); ++i)
            got << record->Item(i)->id() + (record->Item(i) == added ? "(new)" : "");
        EXPECT_EQ(got.join(' ').toStdString(), c.expected);
    }
}

TEST(RecordPlacement, Repeated246FollowSecondIndicatorInOtherFormats)
{
    const QString format = QStringLiteral("gfusmarc");
    // Only the second indicator counts. "13" goes behind the run ending in "03", because both end
    // in 3, and ahead of "15", so it becomes item 5. "19" is higher than all of them and becomes
    // item 6.
    for (auto [indicator, expected] : {std::pair{"13", 5}, std::pair{"19", 6}}) {
        auto record = makeRecord(format, {{"001", "", "1"},
                                          {"246", "10", "|a0"},
                                          {"246", "13", "|a3"},
                                          {"246", "03", "|a3b"},
                                          {"246", "15", "|a5"}});
        record->insert("246", indicator, "|anew", -1);
        // Stops here if the insert added nothing, since Item(6) would then throw instead of
        // reporting a plain mismatch.
        ASSERT_EQ(record->count(), 6);
        EXPECT_EQ(record->Item(expected)->content(), "|anew") << indicator;
    }
}

TEST(RecordPlacement, AppendScansFromTheEnd)
{
    // 040 first lands between 000 and 100. 001, appended after it, still goes in front of it and
    // behind 000, so the order of the calls does not decide the order of the fields.
    auto record = makeRecord(kUsmarc, {{"000", "", "x"}, {"100", "1 ", "|aN"}, {"650", " 0", "|aS"}});
    record->append("040", "  ", "|aDLC", kUsmarc, kNothing); // in front of every block
    record->append("001", "", "1", kUsmarc, kNothing);
    record->append("700", "1 ", "|aA", kUsmarc, kNothing);
    EXPECT_EQ(tags(*record).join(' '), "000 001 040 100 650 700");

    // A field in text form is placed as append places it, at the end or not.
    for (const QString& format : {kUsmarc, kCnmarc}) {
        auto byAppend = makeRecord(format, {{"000", "", "x"}, {"100", "1 ", "|aN"}, {"650", " 0", "|aS"}});
        auto byTextForm = makeRecord(format, {{"000", "", "x"}, {"100", "1 ", "|aN"}, {"650", " 0", "|aS"}});
        // The tags mix places at the end (700, 999) with places further forward (040, 245, 010),
        // and 700 comes twice to cover an equal tag. The records are compared after every step, so
        // a failure names the first tag that was placed differently.
        for (const char* tag : {"650", "700", "040", "700", "245", "999", "010"}) {
            byAppend->append(tag, "  ", "|aA", format, kNothing);
            ASSERT_TRUE(byTextForm->appendTextForm(tag, "  ", "|aA", format));
            EXPECT_EQ(tags(*byTextForm), tags(*byAppend)) << tag;
        }
    }
}

// The two calls treat a bad tag differently: append answers null for "24a" but raises a type
// mismatch for an empty tag, while insert raises it for "2x5". Callers of append must therefore
// check the result as well as expect an error.
TEST(RecordModel, RefusedAndFailingTags)
{
    auto record = usmarcBook();
    const QStringList before = describe(*record);
    EXPECT_EQ(record->append("24a", "10", "|aT", kUsmarc, kNothing), nullptr);
    EXPECT_EQ(errorOf([&] { record->append("", "10", "|aT", kUsmarc, kNothing); }), vb::TypeMismatch);
    EXPECT_EQ(errorOf([&] { record->insert("2x5", "10", "|aT", -1); }), vb::TypeMismatch);
    // Neither a refusal nor an error may leave a half-added field behind.
    EXPECT_EQ(describe(*record), before);
    EXPECT_EQ(errorOf([&] { record->Item(0); }), vb::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { record->Item(record->count() + 1); }), vb::SubscriptOutOfRange);
    // Out of range, remove answers false where Item throws. A successful remove moves the later
    // fields down by one, so after 000 is gone, 001 is item 1.
    EXPECT_FALSE(record->remove(0));
    EXPECT_FALSE(record->remove(record->count() + 1));
    EXPECT_TRUE(record->remove(1));
    EXPECT_EQ(record->Item(1)->id(), "001");
}

TEST(RecordModel, ExchangeFormSplitsAtTheDelimiter)
{
    auto record = makeRecord(kUsmarc, {});
    // The literals are cut after each \x1f because a hex escape takes in every hex digit that
    // follows. Written in one piece, the "aABC" would become part of the escape.
    auto f = record->append("245", "10",
                            u("\x1f"
                              "aABC\x1f"
                              "bDEF"),
                            kUsmarc, kOrg);
    ASSERT_EQ(f->subfields()->count(), 2);
    // The stored code includes the bar: "|a", not "a", even when the text came in with 0x1F.
    EXPECT_EQ(f->subfields()->Item(1)->subid, "|a");
    EXPECT_EQ(f->subfields()->Item(2)->subcontent, "DEF");
    EXPECT_EQ(f->content(), "|aABC|bDEF");

    // Content and subfields stay independent whenever the subfields are first used.
    auto later = record->append("246", "10",
                                u("\x1f"
                                  "aA|B\x1f"
                                  "bC"),
                                kUsmarc, kOrg);
    EXPECT_EQ(later->content(), "|aA|B|bC");
    later->setContent("|zchanged");
    // contentrefresh builds its text from the subfields and only returns it. The content set just
    // above must still be there afterwards.
    EXPECT_EQ(later->contentrefresh(), "|aA|B|bC");
    ASSERT_EQ(later->subfields()->count(), 2);
    EXPECT_EQ(later->subfields()->Item(1)->subcontent, "A|B");
    EXPECT_EQ(later->content(), "|zchanged");

    // A lone delimiter still gives one subfield, with an empty code, while the shown content is
    // empty.
    auto tiny = record->append("500", "  ", u("\x1f"), kUsmarc, kOrg);
    ASSERT_EQ(tiny->subfields()->count(), 1);
    EXPECT_TRUE(tiny->subfields()->Item(1)->subid.isEmpty());
    EXPECT_EQ(tiny->content(), "");
}

TEST(RecordModel, FieldsSplitLaterKeepTheirSubfieldsWhenTheContentChanges)
{
    auto record = makeRecord(kUsmarc, {});
    auto f = record->append("245", "10",
                            u("\x1f"
                              "aABC\x1f"
                              "bDEF"),
                            kUsmarc, kOrg);
    // The content is replaced before anything has asked for the subfields. If they were split from
    // the current content on first use, "ABC" and "DEF" would be lost here.
    f->setContent("|zchanged");
    ASSERT_EQ(f->subfields()->count(), 2);
    EXPECT_EQ(f->subfields()->Item(2)->subcontent, "DEF");
    EXPECT_EQ(f->contentrefresh(), "|aABC|bDEF");
    EXPECT_EQ(f->content(), "|zchanged");

    ASSERT_TRUE(record->appendTextForm("500", "  ", "|aNote|bMore", kUsmarc));
    EXPECT_FALSE(record->appendTextForm("5x0", "  ", "|aNote", kUsmarc));
    // appendTextForm answers only true or false, so the new field has to be fetched by position.
    // It is the last one, because 500 goes behind 245 and the refused "5x0" added nothing.
    const FieldPtr note = record->Item(record->count());
    EXPECT_EQ(note->id(), "500");
    ASSERT_EQ(note->subfields()->count(), 2);
    EXPECT_EQ(note->subfields()->Item(1)->subcontent, "Note");
}

// Walking the subfields without making them gives what subfields() gives,
// whichever form they wait in, and leaves the field as it was.
TEST(RecordModel, VisitedSubfieldsAreTheSplitOnes)
{
    struct Case
    {
        const char* text;
        bool textForm; // through appendTextForm, else the exchange form
    };
    const Case cases[] = {
        {"|aTitle|bSub", true},
        {"|a|b", true},
        {"|aA||bB", true},
        {"|a", true},
        {"|", true},
        {"", true},
        {"x|aFirst", true},
        {"|aOne|", true},
        {"|a\u00E9t\u00E9|\u00E9z", true},
        {"\x1f"
         "aABC\x1f"
         "bDEF",
         false},
        {"\x1f"
         "aA|B\x1f"
         "bC",
         false},
        {"\x1f", false},
    };
    for (const Case& c : cases) {
        auto record = makeRecord(kUsmarc, {});
        const QString text = u(c.text);
        FieldPtr f;
        if (c.textForm) {
            ASSERT_TRUE(record->appendTextForm("500", "  ", text, kUsmarc));
            f = record->Item(record->count());
        } else {
            f = record->append("500", "  ", text, kUsmarc, kOrg);
        }
        // This is read before the visit and compared after it, and both must happen before
        // subfields() is called below, since that call may do the split that the visit has to
        // avoid.
        const bool waiting = f->subfieldsAreInContent();
        QStringList visited;
        // The callback answers false to go on. visitSubfields returns true only if some callback
        // stopped it, so a full walk gives false.
        const bool stopped = f->visitSubfields([&](QStringView code, QStringView data) {
            visited << code.toString() + QLatin1Char('=') + data.toString();
            return false;
        });
        EXPECT_FALSE(stopped) << c.text;
        EXPECT_EQ(f->subfieldsAreInContent(), waiting) << c.text;
        QStringList split;
        for (const SubfieldPtr& s : f->subfields()->items())
            split << s->subid + QLatin1Char('=') + s->subcontent;
        EXPECT_EQ(visited, split) << c.text;

        // A visit that answers true stops there.
        int seen = 0;
        // This visit runs after subfields() has been called, the one above before it, so both
        // states of the field are covered. A text added to the table must give at least one
        // subfield, or seen stays 0.
        EXPECT_TRUE(f->visitSubfields([&](QStringView, QStringView) { return ++seen == 1; })) << c.text;
        EXPECT_EQ(seen, 1) << c.text;
    }
    auto record = makeRecord(kUsmarc, {{"001", "", "123"}});
    EXPECT_FALSE(record->Item(1)->hasSubfieldCollection());
    // The callback would stop at once, so a false result shows that it was never called: a control
    // field has nothing to visit.
    EXPECT_FALSE(record->Item(1)->visitSubfields([](QStringView, QStringView) { return true; }));
}

// The in-place pass the reader uses must agree with its definition: a text
// that starts with a delimiter, holds no "|", no two delimiters in a row and
// none at the end has every delimiter shown as "|"; any other stays as it was.
TEST(RecordModel, ShowingDelimitersInPlaceAgreesWithItsDefinition)
{
    const char16_t alphabet[] = {0x1F, u'|', u'a', u'b', u'\u00E9', u' '};
    // The fixed seed makes every run test the same 20000 texts, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        const int n = int(random() % 40) + 1;
        for (int i = 0; i < n; ++i) {
            const unsigned pick = random() % 12;
            // Picks 6 to 11 all give "x", so half of the characters are plain filler. A "|" rules
            // out the whole text, so three out of four are turned into "a"; about one character in
            // 48 stays a bar, and enough texts remain that can be converted.
            text += QChar(pick < 6 ? alphabet[pick == 1 && random() % 4 != 0 ? 2 : pick] : u'x');
        }
        // Forces a leading delimiter in half of the rounds. Left to chance, only about one text in
        // twelve would start with one, and the rest would be turned down at the first character.
        if (random() % 2)
            text[0] = QChar(0x1F);
        // For example, 0x1F "ax" 0x1F "b" qualifies and is shown as "|ax|b". With a further 0x1F
        // at its end it does not, and has to stay exactly as it was.
        bool expected = text.size() >= 2 && text.front() == QChar(0x1F) && text.back() != QChar(0x1F)
                        && !text.contains(u'|') && !text.contains(QString(2, QChar(0x1F)));
        QString shown = text;
        // The non-const data() detaches the copy first, so the pass writes into shown alone and
        // text remains as the reference.
        const bool result = ExchangeForm::showDelimiters(reinterpret_cast<char16_t*>(shown.data()), shown.size(),
                                                         0x1F);
        ASSERT_EQ(result, expected) << text.toStdString();
        // A refused text must come back unchanged even if the character that rules it out is the
        // last one, after earlier delimiters were already seen.
        ASSERT_EQ(shown, expected ? QString(text).replace(QChar(0x1F), u'|') : text);
    }
}

TEST(RecordModel, TextsSharingOneBufferStayIndependent)
{
    QString first;
    QString second;
    {
        RecordTextBuffer buffer(32);
        const char16_t abc[] = u"xabc";
        std::copy(abc, abc + 4, buffer.tail());
        // take gets an offset and a length: skipping the "x" and taking three characters gives
        // "abc".
        first = buffer.take(1, 3);
        ASSERT_TRUE(RecordTextBuffer::widenAscii("defghijklmnopqrstu", 18, buffer.tail()));
        second = buffer.take(0, 18);
        EXPECT_EQ(buffer.take(0, 0), QString(""));
    }
    // The buffer is gone by now, so the strings must not depend on its lifetime.
    EXPECT_EQ(first, "abc");
    // The character behind "abc" must be a terminating null, not the start of the second text.
    EXPECT_EQ(first.utf16()[3], 0u);
    EXPECT_EQ(second, "defghijklmnopqrstu");
    // Growing one string and writing into the other must not reach across into its neighbour.
    first.append("XYZXYZXYZXYZXYZ");
    second[0] = u'D';
    EXPECT_EQ(first, "abcXYZXYZXYZXYZXYZ");
    EXPECT_EQ(second, "Defghijklmnopqrstu");

    char16_t out[40];
    // The first non-ASCII byte is at offset 17 of 19, so a check that works in blocks of 8 or 16
    // must also look at the remainder. The 4-byte text below is shorter than any such block.
    EXPECT_FALSE(RecordTextBuffer::widenAscii("abcdefghijklmnopq\xC3\xA9", 19, out));
    EXPECT_FALSE(RecordTextBuffer::widenAscii("ab\xC3\xA9", 4, out));
}

TEST(RecordModel, CnmarcEmbeddedFieldsStayWhole)
{
    // Each embedded field is a subfield "1" whose data starts with the tag and two indicators: "1"
    // "200" "1 " and then its own subfields. CNMARC splits only where "1" follows the delimiter,
    // which gives two subfields; USMARC splits the same text at all four delimiters.
    const QString exchange = u("\x1f"
                               "1200"
                               "1 \x1f"
                               "aTitle\x1f"
                               "1700"
                               " 1\x1f"
                               "aName");
    auto cn = makeRecord(kCnmarc, {});
    cn->marctype = kCnmarc;
    auto f = cn->append("461", " 0", exchange, kCnmarc, kOrg);
    ASSERT_EQ(f->subfields()->count(), 2);
    EXPECT_EQ(f->subfields()->Item(1)->subcontent, "2001 |aTitle");
    EXPECT_EQ(f->subfields()->Item(2)->subcontent, "700 1|aName");
    EXPECT_EQ(f->content(), "|12001 |aTitle|1700 1|aName");

    auto us = makeRecord(kUsmarc, {});
    EXPECT_EQ(us->append("461", " 0", exchange, kUsmarc, kOrg)->subfields()->count(), 4);

    // The text form of an embedded field splits only at "|1" as well.
    auto inserted = cn->insert("604", "  ", "|12001 |aTitle|1700 1|aName", -1);
    EXPECT_EQ(inserted->subfields()->count(), 2);
}

TEST(RecordModel, TextFormParsing)
{
    struct Case
    {
        const char* content;
        QStringList expected;
    };
    // Each piece gives its first two characters as the code and the rest as data, so "xyz" becomes
    // "xy" and "z". A bar at the end with nothing behind it is dropped, "|c" keeps an empty
    // subfield, and an empty text gives one subfield with neither code nor data.
    const Case cases[] = {
        {"|a", {"|a="}},
        {"|", {}},
        {"|aABC|", {"|a=ABC"}},
        {"", {"="}},
        {"|aTitle|bSub|c", {"|a=Title", "|b=Sub", "|c="}},
        {"xyz|bB", {"xy=z", "|b=B"}},
    };
    auto record = makeRecord(kUsmarc, {});
    for (const Case& c : cases) {
        auto f = record->insert("500", "  ", u(c.content), -1);
        QStringList got;
        for (int i = 1; i <= f->subfields()->count(); ++i)
            got << f->subfields()->Item(i)->subid + "=" + f->subfields()->Item(i)->subcontent;
        EXPECT_EQ(got, c.expected) << c.content;
        // The content stays as it was given, including a final bar that produced no subfield.
        EXPECT_EQ(f->content(), u(c.content));
    }
}

// The tag and format decide, not the content: 008 has no subfields even with indicators and "|a"
// in its text, and the null result must be checked before use. CNMARC 100 does have them.
TEST(RecordModel, ControlFields)
{
    auto us = makeRecord(kUsmarc, {});
    EXPECT_EQ(us->insert("008", "10", "|afixed", -1)->subfields(), nullptr);
    auto cn = makeRecord(kCnmarc, {});
    EXPECT_EQ(cn->insert("001", "", "123", -1)->subfields(), nullptr);
    EXPECT_NE(cn->insert("100", "  ", "|a2024", -1)->subfields(), nullptr);
    EXPECT_EQ(cn->Item(1)->content(), "123");
}

// insert accepts positions 1 to count, so it can never add to an empty collection. remove answers
// 0 for a bad position, 1 for a removal and 2 when the last subfield was replaced by an empty one;
// only a true second argument lets the collection become empty.
TEST(RecordModel, SubfieldCollection)
{
    colsubfield subs;
    EXPECT_EQ(subs.insert("|a", "x", 1), nullptr);
    subs.append("|a", "x");
    EXPECT_EQ(subs.insert("|b", "y", 2), nullptr); // count + 1 is append's
    EXPECT_EQ(subs.insert("|0", "z", 1)->subid, "|0");
    EXPECT_EQ(subs.Item(2)->subcontent, "x");
    EXPECT_EQ(subs.remove(0, false), 0);
    EXPECT_EQ(subs.remove(1, false), 1);
    EXPECT_EQ(subs.remove(1, false), 2); // the only one: placeholder
    ASSERT_EQ(subs.count(), 1);
    EXPECT_TRUE(subs.Item(1)->subid.isEmpty());
    EXPECT_EQ(subs.remove(1, true), 1);
    EXPECT_EQ(subs.count(), 0);
    EXPECT_EQ(errorOf([&] { subs.Item(1); }), vb::SubscriptOutOfRange);
}

TEST(RecordModel, ContentRefreshAndSort)
{
    field f;
    f.subfields()->append("|a", "x");
    f.subfields()->append("|b", "");
    // Code and data are simply joined, so a subfield without data still contributes its code.
    EXPECT_EQ(f.contentrefresh(), "|ax|b");
    EXPECT_TRUE(f.content().isEmpty()); // not stored
    field control;
    // Null subfields mark a control field, and contentrefresh must give an empty text for it.
    control.setSubfields(nullptr);
    EXPECT_EQ(control.contentrefresh(), "");

    colfield record;
    // Two fields share the tag 245 and differ in content, so the result shows whether the sort is
    // stable: "first" must still come before "second", as item 3.
    for (auto [tag, content] : {std::pair{"245", "first"}, {"100", "n"}, {"245", "second"}, {"001", "1"}}) {
        auto item = std::make_shared<field>();
        item->setId(tag);
        item->setContent(content);
        record.append_field(item);
    }
    record.sort();
    EXPECT_EQ(tags(record).join(' '), "001 100 245 245");
    EXPECT_EQ(record.Item(3)->content(), "first");
}
