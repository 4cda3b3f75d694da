#pragma once
// The special-character picker: a grid of characters (by kind and sub-kind of
// code-point ranges, or the user's own sets from the settings store in the
// register mode), a preview of the selected one, and a copy of the text being
// edited into which the chosen characters are put at the caret. "返回(&R)" and
// closing by the frame hand the text back; "取消(&C)" does not.

#include "aids/CatalogAids.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace platform {
class SettingsStore;
}

namespace aids {

class Dlg_SpecialChar : public QDialog
{
    Q_OBJECT
public:
    Dlg_SpecialChar(const QString& ranges, const QString& text, int caret, const platform::SettingsStore& settings,
                    QWidget* parent = nullptr);

    // "OK" or "Cancel"; ReturnString and ReturnPos are set only by an OK close.
    QString FormType() const { return m_formType; }
    SpecialCharResult result() const { return m_result; }

    bool registerMode() const { return m_register; }
    QComboBox* LstKind() const { return m_kind; }
    QComboBox* LstSubKind() const { return m_subKind; }
    QTableWidget* MSG_SC() const { return m_grid; }
    QLineEdit* TextBox_Source() const { return m_source; }
    QLabel* preview() const { return m_preview; }
    QPushButton* insertButton() const { return m_insert; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The font family list the grid and preview use: a CJK font first, then
    // fonts that carry IPA and box drawing.
    static QStringList gridFontFamilies();

protected:
    void done(int result) override;

private:
    void pickKind(int kind);
    void fillGrid();
    void fillRegisterGrid(const platform::SettingsStore& settings);
    void insertSelected();
    void showPreview();

    bool m_register;
    QString m_formType = QStringLiteral("OK");
    SpecialCharResult m_result;
    QComboBox* m_kind;
    QComboBox* m_subKind;
    QTableWidget* m_grid;
    QLabel* m_preview;
    QLineEdit* m_source;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_insert;
};

} // namespace aids
