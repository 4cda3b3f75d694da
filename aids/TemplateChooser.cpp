/*
 * Keeps four dependent choice lists and turns the picks into the numbers of a TemplateChoice.
 * Picking a language refills the materials, and picking a material refills the sub-types, each
 * step trying to keep what was chosen before. The remembered language and material tell whether a
 * refill is needed, so they are updated only after the lists have been filled. Lists hold item ids
 * while picks and results are positions, which ok() translates back to fixed numbers.
 */
#include "aids/TemplateChooser.h"

#include "shell/InterfaceTexts.h"

namespace aids {

namespace {

// The ids ending in Db are the target databases of the submit mode; they take the place of the
// four languages in the first list.
enum : int {
    Chinese = 2157,
    Western = 2158,
    Japanese = 2159,
    Russian = 2171,
    ChineseDb = 2168,
    WesternDb = 2169,
    JapaneseDb = 2170,
    RussianDb = 2172,
    Book = 2113,
    Serial = 2114,
    Music = 2115,
    Map = 2116,
    Integrating = 2175,
    RdaBook = 2173,
    RdaSerial = 2174,
    PrintedBook = 2121,
    PrintedSerial = 2123,
    PrintedAnnual = 2125,
    ElectronicSerial = 2124,
    ElectronicAnnual = 2126,
    PrintedMusic = 2127,
    PrintedAtlas = 2130,
    Unicode = 2162,
};

// Covers languages and databases alike. fillMaterials() tests the two languages alone, so
// JapaneseDb gets the long material list but the short sub-type lists.
bool japaneseOrRussian(int id)
{
    return id == Japanese || id == Russian || id == JapaneseDb || id == RussianDb;
}

bool western(int id)
{
    return id == Western || id == WesternDb;
}

bool databaseName(int id)
{
    return id == ChineseDb || id == WesternDb || id == JapaneseDb || id == RussianDb;
}

} // namespace

// In submit mode the preset is applied from the top down, because each pick refills the list below
// it. Example: database 2 is JapaneseDb, the list shrinks to ChineseDb and JapaneseDb, and
// position 1 is picked. An unknown database falls back to ChineseDb, an unknown material to Book,
// and a sub-type out of range to the first one, or -1 if there are none.
TemplateChooser::TemplateChooser(const QString& mode, const TemplateChoice& preset) : m_mode(mode)
{
    if (submitMode()) {
        m_languages = {ChineseDb, WesternDb, JapaneseDb, RussianDb};
        const int chosen = m_languages.value(preset.database, ChineseDb);
        // Only the databases of the record's format group stay.
        if (chosen == ChineseDb || chosen == JapaneseDb)
            m_languages = {ChineseDb, JapaneseDb};
        else
            m_languages = {WesternDb, RussianDb};
        pickLanguage(int(m_languages.indexOf(chosen)));
        const QList<QPair<int, int>> byNumber = {{0, Book}, {1, Serial}, {2, Music}, {3, Map}, {11, Integrating}};
        int wanted = Book;
        for (const auto& [number, id] : byNumber)
            if (number == preset.material)
                wanted = id;
        pickMaterial(qMax(0, int(m_materials.indexOf(wanted))));
        m_subtype = preset.subtype >= 0 && preset.subtype < m_subtypes.size() ? preset.subtype
                                                                              : (m_subtypes.isEmpty() ? -1 : 0);
    } else {
        m_languages = {Chinese, Western, Japanese, Russian};
        pickLanguage(0);
        m_rememberedLanguage = 0; // so that picking any language, Chinese too, fills the lists again
        m_charsets = {Unicode};
    }
}

QString TemplateChooser::itemText(int id)
{
    if (id == kCustomTemplate)
        return QStringLiteral("自定义模板");
    // Has no text of its own: it shows the text of Integrating up to the first "(", or all of it
    // if there is none.
    if (id == kIntegratingSubtype)
        return itemText(Integrating).section(QLatin1Char('('), 0, 0);
    shell::registerShellStrings();
    return shell::uiString(id);
}

QStringList TemplateChooser::texts(const QList<int>& ids)
{
    QStringList out;
    for (const int id : ids)
        out.append(itemText(id));
    return out;
}

QString TemplateChooser::languageCaption() const
{
    return itemText(submitMode() ? 2167 : 2156);
}

// Ignores a position outside the list, and a repeated pick of the same language leaves the lower
// lists alone. The previous material is kept if the new list has it, otherwise Book is chosen:
// going from Western with Integrating to Chinese gives Book. For Japanese and Russian just Book
// and Serial are kept, so the custom template is dropped although it is in their list.
void TemplateChooser::pickLanguage(int index)
{
    if (index < 0 || index >= m_languages.size())
        return;
    m_language = index;
    if (languageId() == m_rememberedLanguage)
        return;
    fillMaterials();
    const bool keepsRemembered = m_rememberedMaterial != 0 && m_materials.contains(m_rememberedMaterial)
                                 && (!(languageId() == Japanese || languageId() == Russian)
                                     || m_rememberedMaterial == Book || m_rememberedMaterial == Serial);
    m_material = int(m_materials.indexOf(keepsRemembered ? m_rememberedMaterial : Book));
    fillSubtypes();
    m_rememberedLanguage = languageId();
}

void TemplateChooser::fillMaterials()
{
    const int lang = languageId();
    if (lang == Japanese || lang == Russian) {
        m_materials = {Book, Serial};
        if (!submitMode())
            m_materials.append(kCustomTemplate);
        return;
    }
    m_materials = {Book, Serial, Music, Map};
    if (lang == Western || databaseName(lang))
        m_materials.append(Integrating);
    if (lang == Western)
        m_materials << RdaBook << RdaSerial;
    if (m_mode != QLatin1String("sel"))
        m_materials.append(kCustomTemplate);
}

void TemplateChooser::pickMaterial(int index)
{
    if (index < 0 || index >= m_materials.size())
        return;
    m_material = index;
    fillSubtypes();
}

// Does nothing when neither language nor material changed. The old sub-type id has to be read
// before m_subtypes is replaced, as m_subtype is a position in the old list.
void TemplateChooser::fillSubtypes()
{
    const int lang = languageId();
    const int mat = materialId();
    if (lang == m_rememberedLanguage && mat == m_rememberedMaterial)
        return;
    // The sub-type is carried over only when the language alone changed.
    m_rememberedSubtype = mat == m_rememberedMaterial ? m_subtypes.value(m_subtype, 0) : 0;
    const bool jr = japaneseOrRussian(lang);
    switch (mat) {
    case Book:
    case RdaBook: m_subtypes = {PrintedBook}; break;
    case Serial:
        m_subtypes = jr              ? QList<int>{PrintedAnnual}
                     : western(lang) ? QList<int>{PrintedSerial, PrintedAnnual, ElectronicSerial, ElectronicAnnual}
                                     : QList<int>{PrintedSerial, PrintedAnnual};
        break;
    case Music: m_subtypes = jr ? QList<int>{} : QList<int>{PrintedMusic}; break;
    case Map: m_subtypes = jr ? QList<int>{} : QList<int>{PrintedAtlas}; break;
    case Integrating: m_subtypes = {kIntegratingSubtype}; break;
    case RdaSerial: m_subtypes = {PrintedSerial, PrintedAnnual}; break;
    default: m_subtypes.clear(); break; // the custom template has no sub-types
    }
    m_subtype = m_subtypes.isEmpty() ? -1 : 0;
    // PrintedAnnual is the one sub-type that survives a change of language. It stands at position
    // 0 for Japanese and at 1 for Chinese, so it is looked up again by id.
    if (mat == Serial && !jr && m_rememberedSubtype == PrintedAnnual)
        m_subtype = int(m_subtypes.indexOf(PrintedAnnual));
    m_rememberedMaterial = mat;
}

// The numbers do not depend on how the lists were shortened: JapaneseDb at position 1 of its pair
// still gives database 2. Music and Map have their own numbers for the first two databases and
// share 6 with the custom template for the others. The sub-type stays a position, so it has a
// meaning only together with language and material.
TemplateChoice TemplateChooser::ok() const
{
    TemplateChoice out;
    const int lang = languageId();
    if (m_languages.size() == 4)
        out.database = m_language;
    else
        out.database = QList<int>{ChineseDb, WesternDb, JapaneseDb, RussianDb}.indexOf(lang);
    const bool group01 = out.database == 0 || out.database == 1;
    switch (m_material >= 0 ? materialId() : 0) {
    case Book: out.material = 0; break;
    case Serial: out.material = 1; break;
    case Music: out.material = group01 ? 2 : 6; break;
    case Map: out.material = group01 ? 3 : 6; break;
    case Integrating: out.material = 11; break;
    case RdaBook: out.material = 9; break;
    case RdaSerial: out.material = 10; break;
    default: out.material = 6; break;
    }
    out.subtype = m_subtype;
    out.charsetText = submitMode() ? QString() : itemText(Unicode);
    return out;
}

} // namespace aids
