#include "ui/main/mainwindow.h"

#include "platform/prompts.h"
#include "ui/backup/backupwindow.h"
#include "ui/collection/itemgrid.h"
#include "ui/images/picturepanel.h"
#include "ui/reference/settingswindow.h"

namespace vm {

void TFrmMain::ActBackupExecute()
{
    auto* backup = findChild<TFrmBackup*>(QStringLiteral("FrmBackup"));
    if (!backup) {
        return;
    }
    backup->setPaths(m_paths);
    backup->beforeRestore = [this] {
        return AskSaveChanges(m_session.listIndex() >= 0 ? m_session.listIndex() : activeList());
    };
    backup->afterRestore = [this] {
        ReadDataAgain();
    };
    backup->exec();
}

void TFrmMain::ReadDataAgain()
{
    // As at start-up: the lists, the reference tables, the print columns and
    // the options, each list shown from its first record.
    QStringList errors = m_collection.loadAll();
    errors += m_referenceTables.LoadReferenceTables();
    applyReferenceTables();
    for (int i = 0; i < kListCount; ++i) {
        reloadGrid(i, 1);
    }
    if (!errors.isEmpty()) {
        Prompts::instance().error(this, errors.join(QStringLiteral("\n\n")));
    }
    askAboutDamagedLists();
    loadPrintColumns();
    if (m_settingsWindow) {
        if (const Status status = m_settingsWindow->restoreStore(); !status) {
            Prompts::instance().error(this, status.message());
        }
        m_options = m_settingsWindow->options();
        m_picturePanel->setPreviewEnabled(!m_options.noImagePreview);
    }
    // The record in the editor was offered for storing before the restore;
    // what it shows now comes from the restored list.
    m_session.setUnsaved(false);
    SheetShow(activeList());
    showSparePage();
}

} // namespace vm
