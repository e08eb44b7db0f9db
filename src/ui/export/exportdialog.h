#pragma once

#include "collection/collection.h"
#include "export/listexport.h"

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vm {

// The dialog "Exportieren": writes the list shown, or all five, as CSV or as
// an OpenDocument spreadsheet with the columns chosen for printing and the
// rows in view. The target is a file, or a folder when all five lists go
// into five CSV files.
class TFrmExport : public QDialog {
    Q_OBJECT
public:
    TFrmExport(QWidget* parent, const Collection& collection, int shownList,
               const QList<bool>& printColumns, const QList<QList<int>>& rowsInViewPerList,
               const QString& startFolder);

    // Whether all five lists are exported (else the one shown).
    bool allLists() const;
    ExportFormat format() const;
    // Whether the target is a folder (all lists as CSV).
    bool targetIsFolder() const;

    // Chooses the target folder through the prompts; the file name is kept.
    void BtnBrowseClick();
    // Exports; closes the dialog when done, shows the failure otherwise.
    void BtnExportClick();

    QComboBox* CBList = nullptr;
    QComboBox* CBFormat = nullptr;
    QLineEdit* EdTarget = nullptr;
    QPushButton* BtnBrowse = nullptr;
    QPushButton* BtnExport = nullptr;
    QPushButton* BtnCancel = nullptr;

private:
    // Fits the target to the choice of lists and format: the folder stays,
    // the file name becomes the one for the choice.
    void updateTarget();
    QString defaultFileName() const;
    QList<ExportSource> sources() const;

    const Collection& m_collection;
    int m_shownList;
    QList<bool> m_printColumns;
    QList<QList<int>> m_rowsInView;
};

// Shows the export dialog for the collection; shownList is the list on
// screen, rowsInViewPerList[i] the rows of list i in view in the order shown
// (a missing entry exports every record row of that list). The target folder
// starts at the user's documents folder, or at fallbackFolder without one.
void runExportDialog(QWidget* parent, const Collection& c, int shownList,
                     const QList<bool>& printColumns, const QList<QList<int>>& rowsInViewPerList,
                     const QString& fallbackFolder);

} // namespace vm
