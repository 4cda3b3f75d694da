/*
 * Translates an RDA term into its code through three fixed tables, one for each of the tags 336,
 * 337 and 338. The tag picks the table, and the term is trimmed and lowered before a whole-string
 * lookup. The tables stay separate because they share terms with different codes: "unspecified" is
 * "zzz" as content, "z" as media and "zu" as carrier. Each table is built when first asked for and
 * then kept unchanged, so later lookups only read it.
 */
#include "editor/RdaTypeCodes.h"

#include <QHash>

namespace editor {

namespace {

using CodeList = QHash<QString, QString>;

// The codes here have three letters. Terms that contain one another are separate entries, and a
// lookup never settles for a part: "text" gives "txt" but "tactile text" gives "tct".
const CodeList& contentCodes()
{
    // Keys must be written in lower case without outer blanks, because the lookup brings the term
    // to that form first; a key with a capital letter could never be found. A repeated key would
    // keep only its last code.
    static const CodeList codes = {
        {QStringLiteral("cartographic dataset"), QStringLiteral("crd")},
        {QStringLiteral("cartographic image"), QStringLiteral("cri")},
        {QStringLiteral("cartographic moving image"), QStringLiteral("crm")},
        {QStringLiteral("cartographic tactile image"), QStringLiteral("crt")},
        {QStringLiteral("cartographic tactile three-dimensional form"), QStringLiteral("crn")},
        {QStringLiteral("cartographic three-dimensional form"), QStringLiteral("crf")},
        {QStringLiteral("computer dataset"), QStringLiteral("cod")},
        {QStringLiteral("computer program"), QStringLiteral("cop")},
        {QStringLiteral("notated movement"), QStringLiteral("ntv")},
        {QStringLiteral("notated music"), QStringLiteral("ntm")},
        {QStringLiteral("performed music"), QStringLiteral("prm")},
        {QStringLiteral("sounds"), QStringLiteral("snd")},
        {QStringLiteral("spoken word"), QStringLiteral("spw")},
        {QStringLiteral("still image"), QStringLiteral("sti")},
        {QStringLiteral("tactile image"), QStringLiteral("tci")},
        {QStringLiteral("tactile notated music"), QStringLiteral("tcm")},
        {QStringLiteral("tactile notated movement"), QStringLiteral("tcn")},
        {QStringLiteral("tactile text"), QStringLiteral("tct")},
        {QStringLiteral("tactile three-dimensional form"), QStringLiteral("tcf")},
        {QStringLiteral("text"), QStringLiteral("txt")},
        {QStringLiteral("three-dimensional form"), QStringLiteral("tdf")},
        {QStringLiteral("three-dimensional moving image"), QStringLiteral("tdm")},
        {QStringLiteral("two-dimensional moving image"), QStringLiteral("tdi")},
        {QStringLiteral("other"), QStringLiteral("xxx")},
        {QStringLiteral("unspecified"), QStringLiteral("zzz")},
    };
    return codes;
}

// The codes here have one letter. "computer" and "audio" stand alone only in this table; in the
// carrier table they are just the beginning of longer terms.
const CodeList& mediaCodes()
{
    static const CodeList codes = {
        {QStringLiteral("audio"), QStringLiteral("s")},
        {QStringLiteral("computer"), QStringLiteral("c")},
        {QStringLiteral("microform"), QStringLiteral("h")},
        {QStringLiteral("microscopic"), QStringLiteral("p")},
        {QStringLiteral("projected"), QStringLiteral("g")},
        {QStringLiteral("stereographic"), QStringLiteral("e")},
        {QStringLiteral("unmediated"), QStringLiteral("n")},
        {QStringLiteral("video"), QStringLiteral("v")},
        {QStringLiteral("other"), QStringLiteral("x")},
        {QStringLiteral("unspecified"), QStringLiteral("z")},
    };
    return codes;
}

// The codes here have two letters, and the first mostly repeats the media code: "audio disc" is
// "sd" and audio is "s". The film carriers break this with "m", where projected media is "g", so a
// media code cannot be derived from the carrier code. There is no entry for "other", which
// therefore gives an empty code under 338.
const CodeList& carrierCodes()
{
    // Spelling decides: "audiocassette" is one word here and "audio cartridge" two, so "audio
    // cassette" finds nothing.
    static const CodeList codes = {
        {QStringLiteral("audio cartridge"), QStringLiteral("sg")},
        {QStringLiteral("audio cylinder"), QStringLiteral("se")},
        {QStringLiteral("audio disc"), QStringLiteral("sd")},
        {QStringLiteral("audio roll"), QStringLiteral("sq")},
        {QStringLiteral("audiocassette"), QStringLiteral("ss")},
        {QStringLiteral("audiotape reel"), QStringLiteral("st")},
        {QStringLiteral("computer card"), QStringLiteral("ck")},
        {QStringLiteral("computer chip cartridge"), QStringLiteral("cb")},
        {QStringLiteral("computer disc"), QStringLiteral("cd")},
        {QStringLiteral("computer disc cartridge"), QStringLiteral("ce")},
        {QStringLiteral("computer tape cartridge"), QStringLiteral("ca")},
        {QStringLiteral("computer tape cassette"), QStringLiteral("cf")},
        {QStringLiteral("computer tape reel"), QStringLiteral("ch")},
        {QStringLiteral("online resource"), QStringLiteral("cr")},
        {QStringLiteral("aperture card"), QStringLiteral("ha")},
        {QStringLiteral("microfiche"), QStringLiteral("he")},
        {QStringLiteral("microfiche cassette"), QStringLiteral("hf")},
        {QStringLiteral("microfilm cartridge"), QStringLiteral("hb")},
        {QStringLiteral("microfilm cassette"), QStringLiteral("hc")},
        {QStringLiteral("microfilm reel"), QStringLiteral("hd")},
        {QStringLiteral("microfilm roll"), QStringLiteral("hj")},
        {QStringLiteral("microfilm slip"), QStringLiteral("hh")},
        {QStringLiteral("microopaque"), QStringLiteral("hg")},
        {QStringLiteral("microscope slide"), QStringLiteral("pp")},
        {QStringLiteral("film cartridge"), QStringLiteral("mc")},
        {QStringLiteral("film cassette"), QStringLiteral("mf")},
        {QStringLiteral("film reel"), QStringLiteral("mr")},
        {QStringLiteral("film roll"), QStringLiteral("mo")},
        {QStringLiteral("filmslip"), QStringLiteral("gd")},
        {QStringLiteral("filmstrip"), QStringLiteral("gf")},
        {QStringLiteral("filmstrip cartridge"), QStringLiteral("gc")},
        {QStringLiteral("overhead transparency"), QStringLiteral("gt")},
        {QStringLiteral("slide"), QStringLiteral("gs")},
        {QStringLiteral("stereograph card"), QStringLiteral("eh")},
        {QStringLiteral("stereograph disc"), QStringLiteral("es")},
        {QStringLiteral("card"), QStringLiteral("no")},
        {QStringLiteral("flipchart"), QStringLiteral("nn")},
        {QStringLiteral("object"), QStringLiteral("nr")},
        {QStringLiteral("roll"), QStringLiteral("na")},
        {QStringLiteral("sheet"), QStringLiteral("nb")},
        {QStringLiteral("volume"), QStringLiteral("nc")},
        {QStringLiteral("video cartridge"), QStringLiteral("vc")},
        {QStringLiteral("videocassette"), QStringLiteral("vf")},
        {QStringLiteral("videodisc"), QStringLiteral("vd")},
        {QStringLiteral("videotape reel"), QStringLiteral("vr")},
        {QStringLiteral("unspecified"), QStringLiteral("zu")},
    };
    return codes;
}

} // namespace

QString rdaTypeCode(const QString& tag, const QString& term)
{
    // Only the chosen branch is evaluated, so the other tables are not built for this call. The
    // pointer stays valid because the tables are static; any other tag leaves it null.
    const CodeList* list = tag == QLatin1String("336")   ? &contentCodes()
                           : tag == QLatin1String("337") ? &mediaCodes()
                           : tag == QLatin1String("338") ? &carrierCodes()
                                                         : nullptr;
    // " Spoken Word " under 336 becomes "spoken word" and gives "spw". Blanks inside the term are
    // not evened out, so a doubled one misses. An unknown term and an unknown tag both give an
    // empty string, and the caller cannot tell them apart.
    return list ? list->value(term.trimmed().toLower()) : QString();
}

} // namespace editor
