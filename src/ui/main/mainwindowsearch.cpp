// The main window's commands of the producer article search: looking the
// editor's article up, taking a result over, fetching a producer picture.

#include "images/picturefiles.h"
#include "platform/prompts.h"
#include "reference/referencetables.h"
#include "search/apply.h"
#include "ui/collection/descriptionedit.h"
#include "ui/collection/recordeditor.h"
#include "ui/images/picturepanel.h"
#include "ui/main/mainwindow.h"
#include "ui/search/searchwindow.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSpinBox>
#include <QTemporaryDir>

namespace vm {

namespace {

QStringList entriesOf(const QComboBox* box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i) {
        entries.append(box->itemText(i));
    }
    return entries;
}

void setTextIfChanged(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text) {
        edit->setText(text);
    }
}

// Adds a downloaded picture to the data folder under a name after the
// article, not after the download file: a copy named by the article number
// (letters, digits, "-", "_" and "." only) with the download's extension.
AddPictureResult addDownloadedPicture(const QString& dataFolder, const QString& download,
                                      const QString& articleNumber)
{
    QString base;
    for (const QChar c : articleNumber.trimmed()) {
        base.append(c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.' ? c : u'_');
    }
    while (base.startsWith(u'.')) {
        base.remove(0, 1);
    }
    const QString suffix = QFileInfo(download).suffix();
    QTemporaryDir folder;
    if (base.isEmpty() || suffix.isEmpty() || !folder.isValid()) {
        return AddPictureFile(dataFolder, download);
    }
    const QString named = folder.filePath(base.left(64) + u'.' + suffix);
    if (!QFile::copy(download, named)) {
        return AddPictureFile(dataFolder, download);
    }
    return AddPictureFile(dataFolder, named);
}

} // namespace

void TFrmMain::ActSearchCSVExecute()
{
    if (!m_searchWindow || !ActSearchCSV->isEnabled()) {
        return;
    }
    RecordEditor* e = m_editor;
    // The search window lists the producers of the producer table that have
    // a search profile; a table written by an older version may be missing.
    const QString producerTable =
        m_paths.dataFile(QString::fromUtf16(ReferenceTables::kProducerFile));
    if (!QFileInfo::exists(producerTable)) {
        if (const Status status = writeReferenceFile(producerTable, entriesOf(e->CBHerst));
            !status) {
            Prompts::instance().error(this, status.message());
        }
    }

    SearchRequest request;
    request.articleNumber = e->EdtBestNr->text();
    request.producer = e->CBHerst->currentText();
    request.arts = entriesOf(e->CBArt);
    request.companies = entriesOf(e->CBComp);
    request.decoders = entriesOf(e->CBDecoder);
    request.searchWebAfterLocal = m_options.searchNet;
    m_searchWindow->prepare(request);
    if (m_searchWindow->exec() == QDialog::Accepted) {
        ApplySearchResult();
    }
}

void TFrmMain::ApplySearchResult()
{
    RecordEditor* e = m_editor;
    const int index = activeList();
    const SearchResult found = m_searchWindow->result();
    const ApplyOutcome outcome = vm::ApplySearchResult(
        e->collect(), e->REBeschr->toPlainText(), found,
        ApplyChoices::forEditor(index, entriesOf(e->CBDecoder)), m_options.overwrite);
    const Record& r = outcome.record;

    RecordEditor::selectText(e->CBArt, r.art);
    if (!e->isAccessoryList()) {
        RecordEditor::selectText(e->CBComp, r.railCompany);
    }
    RecordEditor::selectText(e->CBHerst, r.producer);
    setTextIfChanged(e->EdtBestNr, r.articleNumber);
    RecordEditor::selectText(e->CBEpoche, r.epoch);
    RecordEditor::selectText(e->CBNenngr, r.scale);
    setTextIfChanged(e->EdtBR, r.series);
    setTextIfChanged(e->EdtYear, r.year);
    if (!e->isAccessoryList()) {
        RecordEditor::selectText(e->CBDecoder, r.decoder);
    }
    bool lengthIsNumber = false;
    const int length = r.length.toInt(&lengthIsNumber);
    if (lengthIsNumber && length != e->SELength->value()) {
        e->SELength->setValue(length);
    }
    if (outcome.description) {
        e->REBeschr->setPlainText(*outcome.description);
    }

    if (!outcome.pictureToAttach.isEmpty()) {
        const AddPictureResult added =
            AddPictureFile(m_paths.dataFolder(), outcome.pictureToAttach);
        if (added.status && !added.notAPicture) {
            m_picturePanel->appendPicture(added.name);
            e->pictures = m_picturePanel->pictures();
        }
        if (outcome.removePictureAfterAttach) {
            QFile::remove(outcome.pictureToAttach);
        }
    }

    e->showScaleAndEpochSymbols();
    if (!e->isAccessoryList()) {
        UpdateDecoderPanel();
        e->showAddress(e->CBAdr->currentText());
        LightToF0();
    }
    SomethingChanged();
    UpdateEditorState();

    if (saveAfterApply(e->collect(), m_session.isNew(), m_options.autoSave) &&
        ActSaveDataSet->isEnabled()) {
        SaveRecord(index);
    }
}

void TFrmMain::ActFindImageWebExecute()
{
    if (!m_searchWindow || !ActFindImageWeb->isEnabled()) {
        return;
    }
    RecordEditor* e = m_editor;
    // The download runs while the window goes on painting; the progress
    // window keeps the user from changing the record meanwhile and offers to
    // stop it.
    QProgressDialog progress(QStringLiteral("Bild wird auf der Herstellerseite gesucht ..."),
                             QStringLiteral("Abbrechen"), 0, 0, this);
    progress.setObjectName(QStringLiteral("PictureSearchProgress"));
    progress.setWindowTitle(QStringLiteral("Bild suchen"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    connect(&progress, &QProgressDialog::canceled, m_searchWindow, &TFrmSearchCSV::cancelSearch);
    progress.show();
    bool cancelled = false;
    const QString file = m_searchWindow->downloadProducerPicture(e->CBHerst->currentText(),
                                                                 e->EdtBestNr->text(), &cancelled);
    progress.close();
    if (cancelled) {
        return;
    }
    if (file.isEmpty()) {
        Prompts::instance().error(this,
                                  QStringLiteral("Kein Bild auf der Herstellerseite vorhanden!"),
                                  QStringLiteral("Kein Bild"));
        return;
    }
    // The temporary download file stays; it is removed when the program ends.
    acceptAddedPicture(addDownloadedPicture(m_paths.dataFolder(), file, e->EdtBestNr->text()));
}

} // namespace vm
