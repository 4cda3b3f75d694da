#pragma once
// "MARC设置": the field-definition editor of the two bibliographic formats
// (MARC 21 stored as usmarc, CNMARC as cnmarc). A tree of the format's fields
// (in tag order) and their subfields (in member order) on the left, on the
// right either the format's tags or the properties of the definition last
// clicked in the tree, with a splitter between. Fields and subfields are
// added and deleted, and properties changed, through FieldDefinitionStore at
// once; closing saves nothing more. The format chosen last is kept for the
// next opening during the run.
//
// Typed names are checked before anything is written: a field name is three
// letters or digits, a subfield code "|" and one letter or digit.
//
//     config::Formset::showDialog(settings, messages, this);   // modal, as the factory's marcSettingsDialog

#include <QDialog>
#include <QHash>
#include <memory>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace config {

class FieldDefinitionStore;

class Formset : public QDialog
{
    Q_OBJECT
public:
    // 0 MARC 21, 1 CNMARC; kept for the run.
    static int formatIndex;

    Formset(platform::SettingsStore& settings, platform::MessageSink& messages, QWidget* parent = nullptr);
    ~Formset() override;

    // Opens the editor modally on the given store and sink.
    static void showDialog(platform::SettingsStore& settings, platform::MessageSink& messages, QWidget* parent);

    // How a value is asked for (frmdlg by default): caption and current text
    // in, the result out ("||||" for Cancel). Tests script it.
    std::function<QString(const QString& caption, const QString& text)> askValue;

    QString currentFormat() const { return m_format; }
    // The node of a key ("u245", "245|A1", "root"); null when none.
    QTreeWidgetItem* node(const QString& key) const;
    QString keyOf(const QTreeWidgetItem* item) const;

    // The window's commands, as the menus, the popup and the toolbar run them.
    void showFormat(int index);
    void clickNode(QTreeWidgetItem* item);
    void changeProperty(int row);
    void addField();
    void addSubfield();
    void deleteSelected();
    // Prepares the popup for the selected node; false when it would not show.
    bool preparePopup();
    // Lays the tree, the splitter and the list out around x (twips).
    void SizeControls(int x);

    QTreeWidget* tvwdb;
    QTreeWidget* lvw;
    QSplitter* splitter;
    QToolBar* Toolbar1;
    QMenu* pop_modify;
    QAction* mnucnmarc;
    QAction* mnuusmarc;
    QAction* mnuClose;
    QAction* mnuEditDelete;
    QAction* mnuEditInsertWord;
    QAction* mnuEditInsertSubword;
    QAction* mnuhelp;
    QAction* pop_addzd;
    QAction* pop_addsubzd;
    QAction* pop_delete;

private:
    void buildMenus();
    void loadDefinitionTree();
    void showDefinitionProperties(QTreeWidgetItem* item, int level);
    void showTagList(const QStringList& tags);
    QTreeWidgetItem* addFieldNode(const QString& tag);
    QTreeWidgetItem* addSubfieldNode(QTreeWidgetItem* field, const QString& key);
    QString fieldTagOf(const QTreeWidgetItem* item) const;
    QString subfieldKeyOf(const QTreeWidgetItem* item) const;
    bool isUpdatable(const QTreeWidgetItem* item) const;
    bool nosubfield(const QString& tag) const;
    void help();

    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
    std::unique_ptr<FieldDefinitionStore> m_store;
    QString m_format;
    QHash<QString, QTreeWidgetItem*> m_nodes; // by lower-cased key, as the store compares
    QTreeWidgetItem* m_root = nullptr;
    QTreeWidgetItem* m_selectedNode = nullptr;
    int m_selectedLevel = 0;
    bool m_propertyMode = false;
};

} // namespace config
