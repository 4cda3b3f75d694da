#pragma once
// The template chooser's logic: the language (or, in the submit mode, target
// database), material, sub-type and character-set lists, how picking one
// refills the next, and the numbers OK hands back. Items are known by their
// string-table ids, so the rules never depend on how a text is spelt; the
// texts shown come from the shell's label texts. The mode is taken as text.

#include "aids/CatalogAids.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace aids {

class TemplateChooser
{
public:
    // Item ids: string-table ids, and these for the two items without one.
    static constexpr int kCustomTemplate = -1;
    static constexpr int kIntegratingSubtype = -2;

    explicit TemplateChooser(const QString& mode = QString(), const TemplateChoice& preset = {});

    bool submitMode() const { return m_mode.startsWith(QLatin1String("sel")); }
    bool languageEnabled() const { return !submitMode() || m_mode.mid(3, 1) == QLatin1String("1"); }
    bool materialEnabled() const { return !submitMode() || m_mode.mid(4, 1) == QLatin1String("1"); }
    bool charsetEnabled() const { return !submitMode() || m_mode.mid(5, 1) == QLatin1String("1"); }
    QString languageCaption() const;

    QStringList languages() const { return texts(m_languages); }
    QStringList materials() const { return texts(m_materials); }
    QStringList subtypes() const { return texts(m_subtypes); }
    QStringList charsets() const { return texts(m_charsets); }
    int language() const { return m_language; }
    int material() const { return m_material; }
    int subtype() const { return m_subtype; }

    void pickLanguage(int index);
    void pickMaterial(int index);
    void pickSubtype(int index) { m_subtype = index >= 0 && index < m_subtypes.size() ? index : m_subtype; }

    TemplateChoice ok() const;
    static TemplateChoice cancel() { return TemplateChoice{}; }

    static QString itemText(int id);

private:
    static QStringList texts(const QList<int>& ids);
    int languageId() const { return m_languages.value(m_language, 0); }
    int materialId() const { return m_materials.value(m_material, 0); }
    void fillMaterials();
    void fillSubtypes();

    QString m_mode;
    QList<int> m_languages, m_materials, m_subtypes, m_charsets;
    int m_language = -1, m_material = -1, m_subtype = -1;
    int m_rememberedLanguage = 0; // 0: nothing remembered, or a text that matches no item
    int m_rememberedMaterial = 0;
    int m_rememberedSubtype = 0;
};

} // namespace aids
