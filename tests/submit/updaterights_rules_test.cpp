// The update-rights filter and the empty-field removal on the upload copy:
// definitions missing or open to redefinition, the Russian database's own
// marks, placeholders left and removed, line breaks cut; and, with the
// shipped definitions, the filter removes from the MARC 21 samples exactly
// what `quillseed --check` lists.

#include "submit/UpdateRights.h"

#include "record/Iso2709FileReader.h"
#include "record/Iso2709Reader.h"
#include "ValidationTestSupport.h"
#include "RulesTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

using submit::applyupdaterights;
using submit::removeemptyfields;
using validationtest::makeRecord;

namespace {

// Checks the update-rights filter in two ways: against a small hand-written set of definitions,
// and against the shipped ones run over real sample records. The fixture loads the small set
// before each test and turns a record into text lines once the filter has changed it in place. The
// filter and the empty-field removal are separate steps. The first can leave a field with an empty
// placeholder subfield, and the second clears such fields away, so it has to run last. The final
// test reduces both the filter's work and the tool's printed list to sets of tags and codes and
// compares them.
class Rights : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each definition carries a different mix of marks, so one record can show several
        // outcomes. 245 |b has no mark at all: group 1 keeps it and group 3 drops it. A failed
        // import ends the test here, before any case can run against an empty store.
        ASSERT_TRUE(world.importReg(
            QStringLiteral("[myapp\\configuration\\usmarc\\001]\nfield=001\nRusdefine=True\n"
                           "[myapp\\configuration\\usmarc\\245]\nfield=245\nRusupdate=True\n"
                           "[myapp\\configuration\\usmarc\\245\\|a]\nsubfield=a\nRusdefine=True\n"
                           "[myapp\\configuration\\usmarc\\245\\|b]\nsubfield=b\n"
                           "[myapp\\configuration\\usmarc\\245\\|c]\nsubfield=c\nupdate=True\nRusupdate=True\n"
                           "[myapp\\configuration\\usmarc\\245\\|h]\nsubfield=h\nupdate=true\nRusupdate=True\n"
                           "[myapp\\configuration\\usmarc\\246]\nfield=246\nupdate=True\n"
                           "[myapp\\configuration\\usmarc\\250]\nfield=250\n"
                           "[myapp\\configuration\\usmarc\\250\\|a]\nsubfield=a\n"
                           "[myapp\\configuration\\usmarc\\260]\nfield=260\n")));
    }
    // Builds a new record for each call, because the filter edits the record it is given; cases
    // therefore cannot affect one another.
    QStringList filtered(const QStringList& fields, int group = 1)
    {
        const auto r = makeRecord(QStringLiteral("usmarc"), fields);
        EXPECT_TRUE(applyupdaterights(*r, QStringLiteral("usmarc"), group, world.store()));
        return rulestest::fieldLines(*r);
    }
    validationtest::StoreWorld world;
};

TEST_F(Rights, ByTheFieldDefinitions)
{
    // Group 1 drops what is undefined or has update=True; group 3 keeps only what has a Rus mark.
    // For 245 |aT|bS|c/R|dX|hY in group 1, |c goes for its update mark and |d for lack of a
    // definition, leaving |a, |b and |h. Neighbouring removals are there on purpose: a loop that
    // steps on after deleting an entry would miss the second one.
    const struct
    {
        const char* name;
        QStringList in;
        int group;
        QStringList out;
    } cases[] = {
        {"undefined tags, one after another",
         {"001 x", "500   |aA", "504   |aB", "245 10|aT"},
         1,
         {"001 x", "245 10|aT"}},
        {"redefinable field", {"246 1 |aV", "250   |aE"}, 1, {"250   |aE"}},
        {"undefined and redefinable subfields, one after another",
         {"245 10|aT|bS|c/R|dX|hY"},
         1,
         {"245 10|aT|bS|hY"}}, // "true" is not "True"
        {"the only subfield goes, its place stays", {"250   |bX"}, 1, {"250   "}},
        {"a field without subfield definitions", {"260   |aP|bQ"}, 1, {"260   "}},
        {"Russian database: the field needs its own mark",
         {"001 x", "250   |aE", "245 10|aT|bS"},
         3,
         {"001 x", "245 10|aT"}},
        {"the leader stays without a definition", {"000 nam a", "999   |aZ"}, 1, {"000 nam a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filtered(c.in, c.group), c.out) << c.name;
}

TEST(EmptyFields, Removed)
{
    // Blanks count as no text at every level: a blank subfield goes, and a field goes with its
    // last subfield. So 500 with only |a and two blanks disappears whole, while 245 keeps |aA and
    // loses just |b.
    const struct
    {
        const char* name;
        QStringList in;
        QStringList out;
    } cases[] = {
        {"line breaks at the end", {"245 10|aABC\r\n|bD\n"}, {"245 10|aABC|bD"}},
        {"a subfield of blanks", {"245 10|aA|b   "}, {"245 10|aA"}},
        {"a field left without text", {"001 x", "500   |a  ", "650  0|aS"}, {"001 x", "650  0|aS"}},
        {"a blank control field", {"001 x", "005  "}, {"001 x"}},
        {"the leader with text stays", {"000 nam a", "500   |a"}, {"000 nam a"}},
    };
    for (const auto& c : cases) {
        const auto r = makeRecord(QStringLiteral("usmarc"), c.in);
        EXPECT_TRUE(removeemptyfields(*r));
        EXPECT_EQ(rulestest::fieldLines(*r), c.out) << c.name;
    }
}

// Runs the two steps in upload order. 250 has only the undefined |b, so the filter empties it and
// the removal then takes the whole field; 245 loses |c to its update mark but stays because |a
// still has text.
TEST_F(Rights, PlaceholdersTheFilterLeavesAreRemovedAfter)
{
    const auto r = makeRecord(QStringLiteral("usmarc"), {"001 x", "250   |bX", "245 10|aT|c/R"});
    applyupdaterights(*r, QStringLiteral("usmarc"), 1, world.store());
    ASSERT_EQ(r->Item(r->count())->subfields()->count(), 1); // 250 keeps its placeholder
    removeemptyfields(*r);
    EXPECT_EQ(rulestest::fieldLines(*r), (QStringList{"001 x", "245 10|aT"}));
}

// "TAG" for each tag the filter took out of a record, "TAG CODE" for each code.
QSet<QString> removedBy(const colfield& before, const colfield& after)
{
    // Repeated fields with the same tag share one set of codes. A code is reported as removed only
    // when no repeat of that tag still has it.
    QHash<QString, QSet<QString>> codesBefore, codesAfter;
    auto gather = [](const colfield& r, QHash<QString, QSet<QString>>& into) {
        for (const FieldPtr& f : r.fields()) {
            // The tag is entered even when the field has no subfields, so control fields count as
            // present too.
            QSet<QString>& codes = into[f->id()];
            if (const ColsubfieldPtr subs = f->subfields()) {
                for (const SubfieldPtr& s : subs->items()) {
                    // A placeholder has an empty subid and must not count as a code. Otherwise
                    // mid(1), which cuts the delimiter, would add an empty code to the set.
                    if (!s->subid.isEmpty())
                        codes.insert(s->subid.mid(1));
                }
            }
        }
    };
    gather(before, codesBefore);
    gather(after, codesAfter);
    QSet<QString> removed;
    for (auto it = codesBefore.cbegin(); it != codesBefore.cend(); ++it) {
        // A tag that is gone is reported once, without its codes. A 250 that survives with only a
        // placeholder is still found here, so losing |b gives "250 b" and not "250".
        if (!codesAfter.contains(it.key())) {
            removed.insert(it.key());
            continue;
        }
        for (const QString& code : it.value()) {
            if (!codesAfter.value(it.key()).contains(code))
                removed.insert(it.key() + QLatin1Char(' ') + code);
        }
    }
    return removed;
}

TEST(ShippedDefinitions, TheFilterRemovesWhatQuillseedLists)
{
#ifndef QUILLON_QUILLSEED
    GTEST_SKIP() << "quillseed is not built";
#else
    const QString quillseed = QStringLiteral(QUILLON_QUILLSEED);
    int argc = 1;
    char name[] = "submit_updaterights_rules_test";
    char* argv[] = {name};
    QCoreApplication app(argc, argv); // for the child process
    validationtest::StoreWorld world;
    for (const QFileInfo& reg :
         QDir(QStringLiteral(QUILLON_SETTINGS_SEED)).entryInfoList({QStringLiteral("*.reg")})) {
        QString error;
        ASSERT_TRUE(world.store().importRegFile(reg.filePath(), &error)) << error.toStdString();
    }
    QSet<QString> removed;
    Iso2709FileReader reader(QStringLiteral(QUILLON_SAMPLE_RECORDS), QStringLiteral("utf-8"));
    ASSERT_TRUE(reader.open());
    QByteArray bytes;
    int records = 0;
    while (reader.next(&bytes)) {
        // The same bytes are read twice because the filter changes its record in place; the first
        // copy stays as the reference.
        const ColfieldPtr before = readIso2709Now(QStringLiteral("utf-8"), QStringLiteral("usmarc"), false, bytes);
        const ColfieldPtr after = readIso2709Now(QStringLiteral("utf-8"), QStringLiteral("usmarc"), false, bytes);
        applyupdaterights(*after, QStringLiteral("usmarc"), 1, world.store());
        ASSERT_EQ(after->Item(1)->id(), QStringLiteral("000"));
        removed.unite(removedBy(*before, *after));
        ++records;
    }
    // Guards against a sample file that is cut short or read only in part, which would make the
    // comparison below cover less than it seems to.
    ASSERT_EQ(records, 24);
    QProcess tool;
    // The tool gets the very store file the filter used, so both sides judge by the same
    // definitions.
    tool.start(quillseed, {QStringLiteral("--store"), world.store().fileName(), QStringLiteral("--check"),
                           QStringLiteral("usmarc"), QStringLiteral(QUILLON_SAMPLE_RECORDS)});
    ASSERT_TRUE(tool.waitForFinished(120000));
    QSet<QString> listed;
    for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // The prefix is 10 characters long, blank included, so "undefined 245 h" becomes "245 h",
        // the same form removedBy builds.
        if (line.startsWith(QLatin1String("undefined ")))
            listed.insert(line.mid(10));
    }
    // Two empty sets would compare equal, so a tool that printed nothing must fail here.
    EXPECT_FALSE(listed.isEmpty());
    EXPECT_EQ(removed, listed);
#endif
}

} // namespace
