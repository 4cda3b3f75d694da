// Random records and random rule sets through every check: nothing may
// throw, crash or run away, whatever the rules and records hold. Seeded, so
// a failure repeats; bounded by a fixed number of rounds.
#include "validation/CheckMarc.h"
#include "validation/CheckResultList.h"
#include "validation/DataCheck.h"
#include "validation/DocTypeRules.h"
#include "validation/HeadlessGrid.h"
#include "validation/IsbnIssn.h"
#include "validation/ValidatorState.h"

#include "ValidationTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace validation;

namespace {

// Feeds generated rules and records to the validation functions and demands only that they return
// without throwing and keep to the error limit; what they find is not compared. Every choice is
// drawn from one Random with a fixed seed, so adding or removing a draw shifts all later data.
// randomRules() fills a new store for each round, then randomRecord() makes several records that
// are checked against it.
class Random
{
public:
    explicit Random(unsigned seed) : m_engine(seed) {}
    // Gives 0 to n - 1, so n must be positive. The engine's raw output is used because the
    // standard fixes the numbers mt19937 yields, whereas the library's distributions may differ
    // between implementations.
    int below(int n) { return int(m_engine() % unsigned(n)); }
    // The length runs from 0 to maxLength inclusive, so empty text is a regular outcome. The
    // alphabet must not be empty.
    QString text(int maxLength, const QString& alphabet)
    {
        QString out;
        for (int i = below(maxLength + 1); i > 0; --i)
            out += alphabet.at(below(int(alphabet.size())));
        return out;
    }
    QString pick(const QStringList& list) { return list.at(below(int(list.size()))); }

private:
    std::mt19937 m_engine;
};

// Characters are drawn one by one, so "A-Z" here just adds A, the hyphen and Z. Delimiters,
// brackets and wildcards are mixed in, but no line break or equals sign, so a random value cannot
// spill out of its line in the rules text.
const QString kChars = QStringLiteral("0123456789abcsmuXx |-,*?#[]!()A-Z");
const QStringList kTags = {"000", "001", "008", "010", "020", "022", "040", "093", "100", "105", "200",
                           "210", "245", "260", "300", "606", "650", "690", "801", "920", "999"};
const QStringList kNames = {"field",     "total",    "type",   "identy",     "value",        "subfield",
                            "position1", "unitlen1", "value1", "identy1",    "identyvalue1", "corval1",
                            "necessary", "repeat",   "length", "indicator1", "indicator2",   "subnecessary"};

// Up to eleven fields follow the leader, in random order and with repeats, so missing, duplicate
// and misplaced tags all occur.
ColfieldPtr randomRecord(Random& r, const QString& format)
{
    auto record = std::make_shared<colfield>();
    record->submarclen = 1;
    record->marctype = format;
    record->append(QStringLiteral("000"), QString(), r.text(9, kChars), format, QStringLiteral("nothing"));
    for (int i = r.below(12); i > 0; --i) {
        const QString tag = r.pick(kTags);
        // Tags have three digits, so comparing them as text orders them as numbers. Those below
        // 010 are control fields and get neither indicators nor subfields, and their text may
        // exceed the 40 characters of an 008.
        if (tag < QLatin1String("010")) {
            record->append(tag, QString(), r.text(45, kChars), format, QStringLiteral("nothing"));
            continue;
        }
        QString content;
        // The code part has 0 to 2 characters and may itself contain the delimiter, which produces
        // empty, overlong and doubled subfield codes.
        for (int k = r.below(5); k > 0; --k)
            content += QLatin1Char('|') + r.text(2, QStringLiteral("abzAh4|")) + r.text(20, kChars);
        record->append(tag, r.text(3, QStringLiteral("01 2a")), content, format, QStringLiteral("nothing"));
    }
    return record;
}

// Writes the rules as text for importReg(), with up to five entries per section. Names are drawn
// independently of the section, so entries may be repeated or sit where they make no sense.
QString randomRules(Random& r, const QString& format)
{
    QString body;
    const QString root = QStringLiteral("myapp\\configuration\\") + format;
    const QStringList sections = {"member",
                                  "bitvalue",
                                  "bitvalue\\0",
                                  "bitvalue\\0\\0",
                                  "bitcurvalue",
                                  "bitcurvalue\\0",
                                  "bitcurvalue\\0\\0",
                                  "corresp",
                                  "corresp\\0",
                                  "245",
                                  "245\\member",
                                  "245\\|a",
                                  "008",
                                  "260"};
    for (const QString& section : sections) {
        body += QStringLiteral("[") + root + QLatin1Char('\\') + section + QStringLiteral("]\n");
        for (int i = r.below(6); i > 0; --i) {
            // One value in four is a number, and a third of those are 99999, far beyond any field
            // made here, to try lengths and positions that lie outside the content.
            const QString value = r.below(4) == 0 ? QString::number(r.below(3) == 0 ? 99999 : r.below(4))
                                                  : r.text(8, kChars);
            body += r.pick(kNames) + QLatin1Char('=') + value + QLatin1Char('\n');
        }
    }
    // All five switches are on, in differing letter case, so that CheckMarc does not pass over its
    // checks.
    body += QStringLiteral(
        "[myapp\\checkmarc]\nnecessary=true\nfield=True\nvalue=TRUE\nbitlimit=true\nfieldlimit=true\n");
    body += QStringLiteral("[institution]\nname=") + r.text(7, kChars) + QLatin1Char('\n');
    return body;
}

TEST(RandomRecords, EveryCheckCopes)
{
    Random r(1234567u);
    for (int round = 0; round < 150; ++round) {
        // A new store for each round keeps rules of earlier rounds from piling up.
        validationtest::StoreWorld world;
        const QString format = r.below(2) ? QStringLiteral("usmarc") : QStringLiteral("cnmarc");
        // A failed import ends the test, since checks without their rules would show little.
        ASSERT_TRUE(world.importReg(randomRules(r, format))) << round;
        for (int k = 0; k < 4; ++k) {
            ColfieldPtr record = randomRecord(r, format);
            ValidatorState state;
            EXPECT_NO_THROW(CheckMarc(-1, QString(), *record, format, world.store(), world.messages(), state));
            // The count starts at 1, not 0, so a full set of findings leaves it one above the
            // limit.
            EXPECT_LE(state.checkErrorCount, state.checkErrorLimit + 1);
            HeadlessGrid grid(*record);
            // Braces evaluate their elements from left to right, which keeps the order of the
            // random draws fixed. The ranges start at -1 to include values below zero.
            const DataCheckInput input{format,
                                       r.below(6) - 1,
                                       r.pick({"0", "1", "3", "11", "4"}).toInt(),
                                       r.below(7) - 1,
                                       r.pick({"X", "J", "S", ""}),
                                       r.below(2) == 0,
                                       true};
            QString text;
            // checkdata gets a copy of its own, so whatever it normalises does not reach the
            // record that doctyperules reads afterwards.
            ColfieldPtr copy = checkCopy(*record, format);
            EXPECT_NO_THROW(checkdata(*copy, input, world.store(), grid, text));
            EXPECT_NO_THROW(checkResultRows(text));
            QString doctype;
            EXPECT_NO_THROW(doctyperules(*record, format, input.langgroup, input.doctype, input.subtype, doctype));
            EXPECT_NO_THROW(checkisbnissn(r.text(20, kChars), r.pick({"isbn", "issn"})));
        }
    }
}

} // namespace
