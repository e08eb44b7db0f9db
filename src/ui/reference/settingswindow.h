#pragma once

#include "common/programpaths.h"
#include "common/status.h"
#include "reference/windowstores.h"
#include "ui/main/secondarywindows.h"

#include <QStringList>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace vm {

class FormStoreBinding;

// The settings dialog: the reference tables ("Datenbanken"), the columns to
// print ("Druckausgabe") and the options ("Sonstiges"). There is no cancel:
// options take effect when the dialog closes, table edits are written at once.
class TFrmSettings : public SecondaryWindow {
    Q_OBJECT
public:
    TFrmSettings(const ProgramPaths& paths, QWidget* parent);
    ~TFrmSettings() override;

    SettingsOptions options() const;

    // The print column list: one item per header, ticked as given.
    void setPrintColumns(const QStringList& headers, const QList<bool>& ticks);
    QList<bool> printColumnTicks() const;

    // The decoder choices of the default decoder box; its text stays.
    void setDecoderChoices(const QStringList& items);

    // Restores and saves the dialog's section, as showing and closing it does.
    Status restoreStore();
    Status saveStore();

    // Table editor page.
    void LoadTable();
    void LBTableValuesClick();
    void EdtValueChange();
    void EdtSpareSearchChange();
    void BtnNewValueClick();
    void BtnChangeValueClick();
    void BtnDelValueClick();
    void RGDBClick(int table);
    int chosenTable() const;
    QStringList tableValues() const;

    QTabWidget* PgSettings = nullptr;
    QButtonGroup* RGDB = nullptr;
    QListWidget* LBTableValues = nullptr;
    QLineEdit* EdtValue = nullptr;
    QPushButton* BtnNewValue = nullptr;
    QPushButton* BtnChangeValue = nullptr;
    QPushButton* BtnDelValue = nullptr;
    QLabel* LbLSpareSearch = nullptr;
    QLineEdit* EdtSpareSearch = nullptr;
    QListWidget* CheckLBPrint = nullptr;
    QComboBox* CBDecoder = nullptr;
    QComboBox* CBNenngr = nullptr;
    QCheckBox* ChBSearchNet = nullptr;
    QCheckBox* ChBAutoSave = nullptr;
    QCheckBox* ChBOverwrite = nullptr;
    QCheckBox* ChBNoImgPre = nullptr;
    QCheckBox* ChBNoSpareList = nullptr;
    QCheckBox* ChBAutoUpdate = nullptr;
    QPushButton* BtnOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* buildTablePage();
    QWidget* buildPrintPage();
    QWidget* buildMiscPage();
    void applyOptions(const SettingsOptions& options);
    QString tableFile() const;
    bool isProducerTable() const { return chosenTable() == 0; }
    Status writeTable();
    Status WriteSpareLink(const QString& entry, const QString& link, bool write);
    QString spareLink(const QString& entry) const;
    void report(const Status& status);

    ProgramPaths m_paths;
    std::unique_ptr<FormStoreBinding> m_formStor;
    bool m_tableEditable = true; // false while the chosen table's file could not be read
};

} // namespace vm
