#pragma once
// The query window "查询窗体": simple rows and a complex tree turned into one
// postfix query for the active search window, with scan, result-set
// combination, limit conditions and special characters. The window is built
// afresh at every showing on the run's one QueryWindowState, which keeps the
// rows, the tree and the results the search window reads after it closes; the
// window only copies its widgets to and from that state.

#include <QDialog>

#include <array>

class QAction;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTabWidget;
class QToolBar;
class QTreeView;

namespace aids {
class CatalogAids;
}

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace query {

class LimitPanel;
struct QueryNode;
class QueryWindowState;
class TermLineEdit;

class frmQuery : public QDialog
{
    Q_OBJECT
public:
    // settings and sink: the store the window reads and saves its choices in
    // and the sink of its messages, both outliving the window. aids: the
    // cataloguing aids for the special-character picker, or null (the picker
    // then stays disabled).
    frmQuery(QueryWindowState& state, platform::SettingsStore& settings, platform::MessageSink& sink,
             QWidget* parent = nullptr, aids::CatalogAids* aids = nullptr);

    QueryWindowState& state() { return m_state; }

    // The query buttons, scan, a condition for a query point (through the
    // attribute dialog), a result set, the limit panel and the picker.
    void runQuery(int k);
    void runScan();
    void addCondition(const QString& point);
    void combineResultSet(const QString& name);
    void openLimits();
    void pickSpecialCharacter();
    // The tree node shown in the view's row, for the view and its tests.
    QueryNode* nodeAt(const QModelIndex& index) const;

    QToolBar* Toolbar1;
    QAction* mnu_limit;
    QAction* specialall;
    QTabWidget* sstabQuery;
    std::array<QLabel*, 8> lblsample1;
    std::array<TermLineEdit*, 9> cbosample1;
    QComboBox* cbosample2;
    QComboBox* cboTitle;
    QComboBox* cboCreator;
    QCheckBox* chkCreator;
    QFontComboBox* cbodbfont;
    std::array<QPushButton*, 5> cmdqueryok;
    QPushButton* cmdQueryCancel;
    QPushButton* cmdscan;
    QPushButton* cmdset;
    std::array<QPushButton*, 8> cmdComplex1;
    QComboBox* cboAddition;
    QTreeView* treComplex;
    QRadioButton* optComplex1;
    QRadioButton* optComplex2;
    QRadioButton* optComplex3;
    QPushButton* cmdComplexDel;
    QPushButton* cmdComplexMod;
    QComboBox* cboresultset;
    LimitPanel* Picset;

private:
    QWidget* buildSimpleTab();
    QWidget* buildComplexTab();
    void buildButtons(QBoxLayout* layout);
    void load();
    void showRows();
    void copyRowsToState();
    void setTermFont(const QString& family);
    void rebuildTree();
    void treeSelectionChanged();
    void setOperator(const QString& word);
    void deleteNode();
    void tabChanged(int index);
    void limitPanelClosed();
    void updateLimitButton();

    QueryWindowState& m_state;
    platform::SettingsStore& m_settings;
    platform::MessageSink& m_sink;
    aids::CatalogAids* m_aids = nullptr;
    QStandardItemModel* m_treeModel;
    QButtonGroup* m_operators;
    TermLineEdit* m_lastBox = nullptr;
};

} // namespace query
