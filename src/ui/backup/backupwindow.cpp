/*
 * Runs the backup dialog. A backup either copies the planned files through the copy service or
 * writes them into one time-named ZIP file. A restore copies a chosen folder, or the DATA folder
 * unpacked from a ZIP file into a temporary folder, back into the data folder. Each button is
 * enabled only while backupEnabled or restoreEnabled accept its field against the program's
 * folders, and both click handlers check again. A restore first copies the files it will replace
 * into a keep folder and goes on only when that copy is complete.
 */
#include "ui/backup/backupwindow.h"

#include "backup/backup.h"
#include "backup/backupzip.h"
#include "platform/filecopyservice.h"
#include "platform/prompts.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace vm {

namespace {

// A folder field: shows the chosen path; it is chosen only through the
// dialog behind its button, never typed.
QLineEdit* folderField(const char* name, const QString& hint, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    // Read-only, so the text changes only through the browse actions, whose setText emits
    // textChanged and so re-checks the button.
    field->setReadOnly(true);
    field->setToolTip(hint);
    field->setMinimumWidth(320);
    return field;
}

QAction* browseAction(QLineEdit* field, const char* name, QStyle::StandardPixmap icon,
                      const QString& text)
{
    // The action sits inside the field at its trailing end; RestoreDir gets two of them, one for a
    // folder and one for a ZIP file.
    auto* action =
        field->addAction(field->style()->standardIcon(icon), QLineEdit::TrailingPosition);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(text);
    action->setText(text);
    return action;
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString skippedNote(const CopyJob& job)
{
    // An empty note lets callers append it unconditionally; otherwise it begins with a blank line
    // and joins the skipped names with commas.
    if (job.skipped.isEmpty()) {
        return QString();
    }
    return QStringLiteral("\n\nNicht kopiert (Verweise oder besondere Dateien): %1")
        .arg(job.skipped.join(QStringLiteral(", ")));
}

} // namespace

TFrmBackup::TFrmBackup(QWidget* parent)
    : SecondaryWindow("FrmBackup", QStringLiteral("Datensicherung"), parent)
    , m_paths(ProgramPaths::fromExecutable(QCoreApplication::applicationFilePath()))
    , m_copy(new FileCopyService(this))
{
    setModal(true);
    setProperty("helpTopic", 21);
    // Only a title and a close button: the dialog offers no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);

    auto* backupGroup = new QGroupBox(QStringLiteral("Sichern"), this);
    backupGroup->setObjectName(QStringLiteral("GroupBackup"));
    auto* backupGrid = new QGridLayout(backupGroup);
    auto* backupLabel = new QLabel(QStringLiteral("&Verzeichnis"), backupGroup);
    BackupDir =
        folderField("BackupDir", QStringLiteral("Sicherungsverzeichnis auswählen"), backupGroup);
    // The buddy makes the label's "&" mnemonic move focus to the field.
    backupLabel->setBuddy(BackupDir);
    BackupDirBrowse = browseAction(BackupDir, "BackupDirBrowse", QStyle::SP_DirOpenIcon,
                                   QStringLiteral("Sicherungsverzeichnis auswählen"));
    ChBBackupPrg =
        new QCheckBox(QStringLiteral("&Programmdateien auch sichern (Portable USB)"), backupGroup);
    ChBBackupPrg->setObjectName(QStringLiteral("ChBBackupPrg"));
    ChBBackupPrg->setToolTip(QStringLiteral("Das komplette Programm sichern,\n"
                                            "Kann verwendet werden um eine Portable- Version\n"
                                            "auf z.B. USB-Stick zu erstellen."));
    ChBBackupZip = new QCheckBox(QStringLiteral("Als &ZIP-Datei sichern"), backupGroup);
    ChBBackupZip->setObjectName(QStringLiteral("ChBBackupZip"));
    ChBBackupZip->setToolTip(
        QStringLiteral("Eine einzige ZIP-Datei im Sicherungsverzeichnis "
                       "schreiben,\ndie \"Wiederherstellen\" wieder annimmt."));
    BtnBackup = new QPushButton(QStringLiteral("&Sichern"), backupGroup);
    BtnBackup->setObjectName(QStringLiteral("BtnBackup"));
    // Both buttons start disabled; BackupDirChange and RestoreDirChange enable them once a usable
    // path is chosen.
    BtnBackup->setEnabled(false);
    backupGrid->addWidget(backupLabel, 0, 0);
    backupGrid->addWidget(BackupDir, 0, 1);
    backupGrid->addWidget(ChBBackupPrg, 1, 1);
    backupGrid->addWidget(ChBBackupZip, 2, 1);
    backupGrid->addWidget(BtnBackup, 3, 1, Qt::AlignRight);
    layout->addWidget(backupGroup);

    auto* restoreGroup = new QGroupBox(QStringLiteral("Wiederherstellen"), this);
    restoreGroup->setObjectName(QStringLiteral("GroupRestore"));
    auto* restoreGrid = new QGridLayout(restoreGroup);
    auto* restoreLabel = new QLabel(QStringLiteral("V&erzeichnis"), restoreGroup);
    RestoreDir = folderField(
        "RestoreDir", QStringLiteral("Wiederherstellungsverzeichnis auswählen"), restoreGroup);
    restoreLabel->setBuddy(RestoreDir);
    RestoreDirBrowse = browseAction(RestoreDir, "RestoreDirBrowse", QStyle::SP_DirOpenIcon,
                                    QStringLiteral("Wiederherstellungsverzeichnis auswählen"));
    RestoreZipBrowse = browseAction(RestoreDir, "RestoreZipBrowse", QStyle::SP_FileIcon,
                                    QStringLiteral("ZIP-Datei einer Sicherung auswählen"));
    BtnRestore = new QPushButton(QStringLiteral("&Wiederherstellen"), restoreGroup);
    BtnRestore->setObjectName(QStringLiteral("BtnRestore"));
    BtnRestore->setEnabled(false);
    restoreGrid->addWidget(restoreLabel, 0, 0);
    restoreGrid->addWidget(RestoreDir, 0, 1);
    restoreGrid->addWidget(BtnRestore, 1, 1, Qt::AlignRight);
    layout->addWidget(restoreGroup);
    layout->addStretch(1);

    connect(BackupDir, &QLineEdit::textChanged, this, &TFrmBackup::BackupDirChange);
    connect(RestoreDir, &QLineEdit::textChanged, this, &TFrmBackup::RestoreDirChange);
    connect(BtnBackup, &QPushButton::clicked, this, &TFrmBackup::BtnBackupClick);
    connect(BtnRestore, &QPushButton::clicked, this, &TFrmBackup::BtnRestoreClick);
    connect(BackupDirBrowse, &QAction::triggered, this, [this] {
        const QString folder = Prompts::instance().existingFolder(
            this, QStringLiteral("Sicherungsverzeichnis"), BackupDir->text());
        // An empty answer leaves the field, and so the button state, as it was.
        if (!folder.isEmpty()) {
            BackupDir->setText(folder);
        }
    });
    connect(RestoreDirBrowse, &QAction::triggered, this, [this] {
        const QString folder = Prompts::instance().existingFolder(
            this, QStringLiteral("Wiederherstellungsverzeichnis"), RestoreDir->text());
        if (!folder.isEmpty()) {
            RestoreDir->setText(folder);
        }
    });
    // A ZIP file goes into the same field as a folder; BtnRestoreClick tells them apart by the
    // file name.
    connect(RestoreZipBrowse, &QAction::triggered, this, [this] {
        const QString file = Prompts::instance().openFileName(
            this, QStringLiteral("ZIP-Datei der Sicherung"), RestoreDir->text(),
            QStringLiteral("ZIP-Dateien (*.zip *.ZIP)"));
        if (!file.isEmpty()) {
            RestoreDir->setText(file);
        }
    });
}

void TFrmBackup::setPaths(const ProgramPaths& paths)
{
    // With new paths the same text may now be allowed or refused, so both buttons are
    // re-evaluated.
    m_paths = paths;
    BackupDirChange();
    RestoreDirChange();
}

void TFrmBackup::showEvent(QShowEvent* event)
{
    SecondaryWindow::showEvent(event);
    if (QWidget* owner = parentWidget()) {
        // Centres the dialog on its owner by adding the offset between the frame centres to its
        // position. Example: owner centre (500,400), own centre (200,150) at pos (50,0) gives
        // (350,250).
        move(owner->frameGeometry().center() - frameGeometry().center() + pos());
    }
}

void TFrmBackup::BackupDirChange()
{
    // The folder must pass the check against both the program folder and the user folder; either
    // refusal keeps the button off.
    BtnBackup->setEnabled(backupEnabled(BackupDir->text(), m_paths.programFolder) &&
                          backupEnabled(BackupDir->text(), m_paths.userFolder));
}

void TFrmBackup::RestoreDirChange()
{
    BtnRestore->setEnabled(restoreEnabled(RestoreDir->text(), m_paths.dataFolder()));
}

void TFrmBackup::BtnBackupClick()
{
    const QString folder = BackupDir->text();
    // Checked again because the method is public and can run without the button being enabled.
    if (!backupEnabled(folder, m_paths.programFolder) ||
        !backupEnabled(folder, m_paths.userFolder)) {
        return;
    }
    const bool withProgram = ChBBackupPrg->isChecked();
    CopyJob job;
    // planBackup fills job with the source, destination, folders and files; on failure nothing has
    // been written yet.
    if (const Status status = planBackup(m_paths, folder, withProgram, job); !status) {
        Prompts::instance().error(this, status.message());
        return;
    }

    if (ChBBackupZip->isChecked()) {
        // The file name comes from the current date and time and goes into the cleaned backup
        // folder.
        const QString zipPath =
            QDir(QDir::cleanPath(folder)).filePath(backupZipName(QDateTime::currentDateTime()));
        // isSymLink also catches a dangling link, which QFileInfo::exists reports as missing
        // because it follows the link.
        if (QFileInfo::exists(zipPath) || QFileInfo(zipPath).isSymLink()) {
            const Prompts::OverwriteAnswer answer = Prompts::instance().askOverwrite(
                this,
                QStringLiteral(
                    "Die Datei \"%1\" ist bereits vorhanden.\n\nSoll sie ersetzt werden?")
                    .arg(native(zipPath)),
                QStringLiteral("Datei ersetzen"));
            // Only No and Cancel stop; any other answer goes on and replaces the file.
            if (answer == Prompts::OverwriteAnswer::No ||
                answer == Prompts::OverwriteAnswer::Cancel) {
                return;
            }
        }
        // Only the ZIP branch creates the folder here; mkpath also succeeds for a folder that
        // already exists.
        if (!QDir().mkpath(folder)) {
            Prompts::instance().error(
                this, QStringLiteral("Das Verzeichnis \"%1\" kann nicht angelegt werden.")
                          .arg(native(folder)));
            return;
        }
        // The progress total is one step per planned file.
        m_copy->beginProgress(QStringLiteral("Sichern"), int(job.files.size()));
        const Status status =
            writeZip(zipPath, job, withProgram ? QString() : QStringLiteral("DATA/"),
                     [this](const QString& file) { return m_copy->step(file); });
        m_copy->endProgress();
        // A cancel is checked before the status, so it ends silently without an error box.
        if (m_copy->isCancelled()) {
            return;
        }
        if (!status) {
            Prompts::instance().error(this, status.message());
            return;
        }
        Prompts::instance().information(
            this,
            QStringLiteral("Die Daten wurden in \"%1\" gesichert.").arg(native(zipPath)) +
                skippedNote(job),
            QStringLiteral("Datensicherung"));
        return;
    }

    const FileCopyService::Result result =
        m_copy->copy(job.sourceFolder, job.destinationFolder, job.folders, job.files);
    // Only a finished copy reports; any other outcome ends without a message here.
    if (result.outcome == FileCopyService::Outcome::Done) {
        Prompts::instance().information(
            this,
            QStringLiteral(
                "Die Daten wurden in \"%1\" gesichert (%2 Dateien kopiert, %3 behalten).")
                    .arg(native(job.destinationFolder))
                    .arg(result.copied)
                    .arg(result.skipped) +
                skippedNote(job),
            QStringLiteral("Datensicherung"));
    }
}

void TFrmBackup::BtnRestoreClick()
{
    // Cleared first, so a restore that stops early shows no keep folder left over from an earlier
    // run.
    m_lastKeepFolder.clear();
    const QString chosen = RestoreDir->text();
    if (!restoreEnabled(chosen, m_paths.dataFolder())) {
        return;
    }
    // An unset beforeRestore lets the restore go on; a set one that returns false stops it before
    // anything is touched.
    if (beforeRestore && !beforeRestore()) {
        return;
    }
    // Any name that isZipFileName refuses is restored as a folder directly.
    if (!isZipFileName(chosen)) {
        restoreFromFolder(chosen);
        return;
    }
    // The archive's data folder is unpacked first and then restored like a
    // folder, with the same questions and the same kept copies.
    QTemporaryDir unpacked;
    if (!unpacked.isValid()) {
        Prompts::instance().error(
            this, QStringLiteral("Ein temporäres Verzeichnis kann nicht angelegt werden: %1")
                      .arg(unpacked.errorString()));
        return;
    }
    const QString folder = unpacked.filePath(QStringLiteral("DATA"));
    m_copy->beginProgress(QStringLiteral("Entpacken"), 0);
    const Status status =
        extractZipData(chosen, folder, [this](const QString& file) { return m_copy->step(file); });
    m_copy->endProgress();
    // A cancelled unpack ends silently, before the status is checked.
    if (m_copy->isCancelled()) {
        return;
    }
    if (!status) {
        Prompts::instance().error(this, status.message());
        return;
    }
    restoreFromFolder(folder);
}

void TFrmBackup::restoreFromFolder(const QString& folder)
{
    CopyJob job;
    // planRestore checks the folder and fills job; on failure the data folder is untouched.
    if (const Status status = planRestore(m_paths, folder, job); !status) {
        Prompts::instance().error(this, status.message());
        return;
    }
    // What the restore would replace is kept beside the data folder first,
    // so a restore from the wrong folder can be undone.
    const CopyJob keep = planKeepCopy(job, m_paths, QDateTime::currentDateTime());
    if (!keep.files.isEmpty()) {
        const FileCopyService::Result kept =
            m_copy->copy(keep.sourceFolder, keep.destinationFolder, keep.folders, keep.files);
        if (kept.outcome != FileCopyService::Outcome::Done) {
            // Nothing was restored yet; a partial copy keeps nothing.
            QDir(keep.destinationFolder).removeRecursively();
            // Returning here leaves m_lastKeepFolder empty, and the restore copy never starts.
            return;
        }
        // Recorded only after a complete keep copy, so lastKeepFolder never names a partial one.
        m_lastKeepFolder = keep.destinationFolder;
    }

    const FileCopyService::Result result =
        m_copy->copy(job.sourceFolder, job.destinationFolder, job.folders, job.files);
    // afterRestore runs whenever at least one file was copied, even if the copy then stopped,
    // because the data folder has already changed.
    if (result.copied > 0 && afterRestore) {
        afterRestore();
    }
    // A stopped or failed copy ends without the summary message.
    if (result.outcome != FileCopyService::Outcome::Done) {
        return;
    }
    QString text = QStringLiteral("Die Daten wurden wiederhergestellt (%1 Dateien kopiert, %2 "
                                  "behalten).")
                       .arg(result.copied)
                       .arg(result.skipped);
    if (!m_lastKeepFolder.isEmpty()) {
        text += QStringLiteral("\n\nDie bisherigen Dateien liegen in \"%1\".")
                    .arg(native(m_lastKeepFolder));
    }
    Prompts::instance().information(this, text + skippedNote(job),
                                    QStringLiteral("Wiederherstellen"));
}

} // namespace vm
