#pragma once

#include "common/programpaths.h"
#include "ui/main/secondarywindows.h"

#include <functional>

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vm {

class FileCopyService;

// The backup window: copies the data folder (or the whole program folder)
// into a chosen folder or one ZIP file, and copies a saved data folder (or
// the data folder of such a ZIP file) back. Before a restore replaces files
// of the data folder, they are kept in a folder beside it.
class TFrmBackup : public SecondaryWindow {
    Q_OBJECT
public:
    explicit TFrmBackup(QWidget* parent);

    // The program whose folders are backed up and restored into; without a
    // call, the one running.
    void setPaths(const ProgramPaths& paths);
    const ProgramPaths& paths() const { return m_paths; }

    // Asked before a restore starts; false calls it off (the main window
    // offers to store the record in the editor here).
    std::function<bool()> beforeRestore;
    // Called after a restore that changed the data folder, so everything
    // read from it is read again.
    std::function<void()> afterRestore;

    void BackupDirChange();
    void RestoreDirChange();
    void BtnBackupClick();
    void BtnRestoreClick();

    // The copy service of the last backup or restore (tests watch it).
    FileCopyService* copyService() const { return m_copy; }
    // The folder the last restore kept the replaced files in; empty when it
    // replaced none.
    const QString& lastKeepFolder() const { return m_lastKeepFolder; }

    QLineEdit* BackupDir = nullptr;
    QAction* BackupDirBrowse = nullptr;
    QCheckBox* ChBBackupPrg = nullptr;
    QCheckBox* ChBBackupZip = nullptr;
    QPushButton* BtnBackup = nullptr;
    QLineEdit* RestoreDir = nullptr;
    QAction* RestoreDirBrowse = nullptr;
    QAction* RestoreZipBrowse = nullptr;
    QPushButton* BtnRestore = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void restoreFromFolder(const QString& folder);

    ProgramPaths m_paths;
    FileCopyService* m_copy = nullptr;
    QString m_lastKeepFolder;
};

} // namespace vm
