// The record editor's behaviour in the main window: showing and storing
// records, the change handlers of the fields and the commands on rows.

#include "collection/itemlistmodel.h"
#include "collection/listfile.h"
#include "collection/listoperations.h"
#include "common/richtext.h"
#include "common/safepath.h"
#include "digital/decoder.h"
#include "digital/functions.h"
#include "platform/prompts.h"
#include "reference/vocabularies.h"
#include "ui/amountedit.h"
#include "ui/functionkeytable.h"
#include "ui/itemgrid.h"
#include "ui/mainwindow.h"
#include "ui/recordeditor.h"
#include "ui/settingswindow.h"
#include "ui/statuspanels.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

namespace vm {

// Wires every editor field to the main window. Plain edits run SomethingChanged, which updates the
// actions and couples the light with F0. Fields that have their own display (condition, scale,
// epoch, sound, HLA, light, decoder, address, spare list) run their own handlers instead.
// Connecting a second time would run each handler twice per change.
void TFrmMain::connectEditor()
{
    RecordEditor* e = m_editor;
    const auto changed = [this] {
        SomethingChanged();
    };

    connect(e->CBArt, &QComboBox::currentIndexChanged, this, changed);
    connect(e->EdtBR, &QLineEdit::textChanged, this, changed);
    connect(e->CBComp, &QComboBox::currentTextChanged, this, changed);
    connect(e->CBHerst, &QComboBox::currentTextChanged, this, changed);
    connect(e->EdtBestNr, &QLineEdit::textChanged, this, changed);
    connect(e->cbDigFmt, &QComboBox::currentIndexChanged, this, changed);
    connect(e->VLEFunction, &FunctionKeyTable::valueChanged, this, changed);
    connect(e->ChkLED, &QCheckBox::toggled, this, changed);
    connect(e->ChkSET, &QCheckBox::toggled, this, changed);
    connect(e->ChkOVP, &QCheckBox::toggled, this, changed);
    connect(e->EdtPrice, &AmountEdit::amountEdited, this, changed);
    connect(e->EdtCatWorth, &AmountEdit::amountEdited, this, changed);
    connect(e->EdtYear, &QLineEdit::textChanged, this, changed);
    connect(e->SELength, &QSpinBox::valueChanged, this, changed);
    connect(e->SEAnz, &QSpinBox::valueChanged, this, changed);
    // Only a change made while tracking counts as the user's: it marks the description changed and
    // read, so storing writes it. Text loaded by ShowRecord, which runs with tracking off, leaves
    // both flags as they are.
    connect(e->REBeschr, &QTextEdit::textChanged, this, [this] {
        if (m_trackChanges) {
            m_descriptionUnread = false;
            m_descriptionChanged = true;
        }
        SomethingChanged();
    });

    // The program sets the date with the picker's signals blocked, so every
    // change seen here is the user's.
    connect(e->DatePicker, &QDateEdit::dateChanged, this, [this] {
        m_dateChanged = true;
        SomethingChanged();
    });
    // A condition change updates the tooltip and the save state but skips SomethingChanged's light
    // coupling.
    connect(e->CBZustand, &QComboBox::currentIndexChanged, this, [this] {
        m_editor->CBZustand->setToolTip(m_editor->CBZustand->currentText());
        UpdateEditorState();
    });
    // Scale and epoch also redraw the symbols shown for them.
    for (QComboBox* box : {e->CBNenngr, e->CBEpoche}) {
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            UpdateEditorState();
            m_editor->showScaleAndEpochSymbols();
        });
    }
    // clicked, unlike toggled, is not sent by setChecked, so ShowRecord's own ticking runs none of
    // this and redraws the symbols itself.
    for (QCheckBox* box : {e->ChkSound, e->ChkHLA}) {
        connect(box, &QCheckBox::clicked, this, [this] {
            m_editor->showCheckSymbols();
            UpdateEditorState();
        });
    }
    // activated and textEdited come only from the user, not from setCurrentIndex or setEditText,
    // so the program's own selections in these boxes never run the handlers.
    connect(e->CBLight, &QComboBox::activated, this, &TFrmMain::CBLightChange);
    connect(e->CBDecoder, &QComboBox::activated, this, &TFrmMain::CBDecoderChange);
    connect(e->CBDecoder->lineEdit(), &QLineEdit::textEdited, this, &TFrmMain::CBDecoderChange);
    connect(e->CBAdr, &QComboBox::activated, this, &TFrmMain::CBAdrChange);
    connect(e->CBAdr->lineEdit(), &QLineEdit::textEdited, this, &TFrmMain::CBAdrChange);
    // The spare-part path only updates the actions and the save state; it plays no part in the
    // light coupling.
    connect(e->EdtSpareLocal, &QLineEdit::textChanged, this, [this] { UpdateEditorState(); });
    // The file dialog opens in the folder of the path already entered, or in the home folder when
    // there is none. A cancelled dialog gives an empty name and leaves the field as it was.
    connect(e->BtnSparePartWindow, &QToolButton::clicked, this, [this] {
        const QString current = m_editor->EdtSpareLocal->text();
        const QString file = Prompts::instance().openFileName(
            this, QStringLiteral("Lokale Ersatzteilliste"),
            current.isEmpty() ? QDir::homePath() : QFileInfo(current).absolutePath(),
            QStringLiteral("Ersatzteillisten (*.pdf *.htm *.html *.txt);;Alle Dateien (*)"));
        if (!file.isEmpty()) {
            m_editor->EdtSpareLocal->setText(QDir::toNativeSeparators(file));
        }
    });
}

// Storing is possible exactly when the save action is enabled, which UpdateEditorState ties to a
// non-empty kind and article number.
bool TFrmMain::canSave() const
{
    return ActSaveDataSet->isEnabled();
}

// Recomputes the enabled state of the save and picture-search actions and, while changes are
// tracked, marks the record unsaved. ShowRecord, NewRecord and SaveRecord turn tracking off while
// they fill fields, so their own filling never counts as a change.
void TFrmMain::UpdateEditorState()
{
    const bool hasArticleNumber = !m_editor->EdtBestNr->text().isEmpty();
    ActSaveDataSet->setEnabled(!m_editor->CBArt->currentText().isEmpty() && hasArticleNumber);
    // The picture search on the producer's site needs both to build its query.
    ActFindImageWeb->setEnabled(!m_editor->CBHerst->currentText().isEmpty() && hasArticleNumber);
    if (m_trackChanges) {
        setSaveState(true);
    }
}

// After the usual update, keeps the light box and key F0 in step. Setting the box and refilling F0
// sends the function table's change signal, which leads back here; m_inCoupling cuts that second
// pass short.
void TFrmMain::SomethingChanged()
{
    UpdateEditorState();
    if (m_inCoupling) {
        return;
    }
    // "Licht" on F0 makes a fixed light switchable with F0.
    const QString light = m_editor->CBLight->currentText();
    const QString switched = switchedLightSymbol(light, m_editor->VLEFunction->value(0));
    if (switched != light) {
        m_inCoupling = true;
        m_editor->CBLight->setCurrentIndex(m_editor->CBLight->findText(switched));
        LightToF0();
        m_inCoupling = false;
    }
}

// Unlocks F0 first, so a light that is no longer switchable leaves F0 editable with its text. For
// a switchable light it writes the automatic text into F0 and locks the key, so F0 follows the
// light.
void TFrmMain::LightToF0()
{
    FunctionKeyTable* keys = m_editor->VLEFunction;
    keys->setF0Locked(false);
    m_editor->showLightSymbol();
    // The automatic text is the program's doing: it never marks the record
    // unsaved by itself, and tracking is left as it was found.
    const bool tracking = m_trackChanges;
    m_trackChanges = false;
    const QString light = m_editor->CBLight->currentText();
    if (isSwitchableLight(light)) {
        keys->setValue(0, automaticLightText(light));
        keys->setF0Locked(true);
    }
    m_trackChanges = tracking;
}

// The user picked a light: state first, then F0 follows it.
void TFrmMain::CBLightChange()
{
    UpdateEditorState();
    LightToF0();
}

// Shows or hides the digital-only fields for the chosen decoder. With a non-digital decoder the
// function keys are cleared, address and format go back to their first entries, and the picture
// shows alternating or direct current. When the decoder panel is hidden, as for accessory lists,
// only the address panel is hidden too.
void TFrmMain::UpdateDecoderPanel()
{
    RecordEditor* e = m_editor;
    // Both pictures off first, so a digital decoder leaves neither shown.
    e->setCurrentPicture(false, false);
    if (e->PanelDecoder->isHidden()) {
        e->PanelAdress->hide();
    } else {
        const DecoderClass kind = decoderClass(e->CBDecoder->currentText(), e->isAccessoryList());
        const bool digital = hasDigitalFields(kind);
        e->VLEFunction->setVisible(digital);
        e->CBAdr->setEnabled(digital);
        e->LblAdr->setEnabled(digital);
        e->LblDigFmt->setEnabled(digital);
        e->cbDigFmt->setEnabled(digital);
        if (!digital) {
            e->setCurrentPicture(kind == DecoderClass::AlternatingCurrent,
                                 kind == DecoderClass::DirectCurrent);
            e->VLEFunction->clearValues();
            e->CBAdr->setCurrentIndex(0);
            e->cbDigFmt->setCurrentIndex(0);
        }
    }
    UpdateEditorState();
}

// The address list depends on the decoder, so it is refilled before the panel is updated and the
// address shown.
void TFrmMain::CBDecoderChange()
{
    m_editor->fillAddressList();
    UpdateDecoderPanel();
    m_editor->showAddress(m_editor->CBAdr->currentText());
}

// checkAddressInput decides what the typed address becomes: the text to keep, how many beeps, and
// whether the state is updated. A corrected text is written back with the box's signals blocked,
// so this handler is not run again by it. The cursor goes to the end so typing carries on there.
void TFrmMain::CBAdrChange()
{
    QComboBox* box = m_editor->CBAdr;
    const AddressInput input = checkAddressInput(box->currentText());
    if (input.updateState) {
        UpdateEditorState();
    }
    for (int i = 0; i < input.beeps; ++i) {
        Prompts::instance().beep();
    }
    if (box->currentText() != input.text) {
        const QSignalBlocker blocker(box);
        box->setEditText(input.text);
    }
    box->lineEdit()->setCursorPosition(box->currentText().size());
    m_editor->showAddress(box->currentText());
}

// Offers storing only when the record is marked unsaved and the save action allows it. Whatever
// the answer, the save state is cleared afterwards, so the same changes are not offered a second
// time.
void TFrmMain::AskSaveChanges(int listIndex)
{
    // The unsaved state is recognised by its displayed text.
    if (saveState() == u"Nicht gespeichert" && canSave() &&
        Prompts::instance().question(this,
                                     QStringLiteral("Änderungen nicht gespeichert! Speichern?"),
                                     QStringLiteral("Speichern?"), QuestionIcon::Exclamation)) {
        SaveRecord(listIndex);
    }
    setSaveState(false);
}

// Loads the grid's current row of the active list into the editor. It first offers to store
// pending changes, then fills the fields with tracking off, reads the description and its settings
// file, couples light and F0, and turns tracking on again. Problems met on the way are collected
// and reported in one message at the end.
void TFrmMain::ShowRecord()
{
    if (m_suppressShow) {
        return;
    }
    const int index = activeList();
    ItemGrid* grid = m_grids[index];
    ItemList& list = m_collection.list(index);
    int row = grid->currentListRow();
    // Row 0 is the header, so data rows start at 1; with no data row selected the first one is
    // chosen. m_reloading is restored to its earlier value rather than set false, so a surrounding
    // reload keeps its flag.
    if (row < 1) {
        const bool reloading = m_reloading;
        m_reloading = true;
        grid->selectListRow(1);
        m_reloading = reloading;
        row = qMax(1, grid->currentListRow());
    }
    // A list with only the header (rowCount 1) has nothing to show: row 1 is not below 1, so the
    // method returns.
    if (row >= list.rowCount()) {
        return;
    }

    AskSaveChanges(index);
    // Storing a new record there adds a row and makes it current; the editor
    // and the grid go on with the row that was chosen.
    if (row >= list.rowCount()) {
        return;
    }
    // Storing may have moved the selection; the row that was chosen is selected again.
    if (grid->currentListRow() != row) {
        const bool reloading = m_reloading;
        m_reloading = true;
        grid->selectListRow(row);
        m_reloading = reloading;
    }
    // With rows 0 to 5 (rowCount 6), row 5 disables Next and row 1 disables Previous.
    ActNextDataSet->setEnabled(row < list.rowCount() - 1);
    ActPrevDataSet->setEnabled(row > 1);

    RecordEditor* e = m_editor;
    // Tracking off, so filling the fields neither marks the record unsaved nor touches the
    // description flags.
    m_trackChanges = false;
    m_isNewRecord = false;
    m_editorList = index;
    e->EdtSpareLocal->clear();

    Record record = recordFromRow(list, row);
    setRecordNumber(record.number);
    // The keys of the record shown before go first: filling the fields runs
    // the change handler, and its "Licht" on F0 must not make this record's
    // light switchable.
    e->VLEFunction->setValue(0, QString());
    // Keys 5 and up are cleared here and filled from the settings file below; keys 1 to 4 come
    // from the row itself.
    e->VLEFunction->clearValues(5, FunctionKeyTable::kKeyCount - 1);
    QStringList problems;
    // fillFields returns each amount text it could not read; each one becomes a paragraph of the
    // report.
    for (const QString& text : e->fillFields(record)) {
        problems.append(
            QStringLiteral("\"%1\" ist kein gültiger Betrag; der Text wird unverändert angezeigt.")
                .arg(text));
    }

    // Accessory lists take no decoder, address, light or keys 1 to 4 from the row.
    if (e->isAccessoryList()) {
        e->PanelDecoder->hide();
    } else {
        // Format and decoder are chosen before UpdateDecoderPanel, which reads the decoder text to
        // decide which fields are digital.
        RecordEditor::selectText(e->cbDigFmt, record.digitalFormat);
        RecordEditor::selectText(e->CBDecoder, record.decoder);
        e->PanelDecoder->show();
        applySalesDecoderRule();
        UpdateDecoderPanel();

        const int adrColumn = ColumnByHeader(list, QStringLiteral("Adr."));
        const CellAddress address = addressFromCell(record.address);
        // When addressFromCell had to convert the address, the converted text goes into the "Adr."
        // cell if the list has that column. The record is marked unsaved directly, since tracking
        // is off and UpdateEditorState alone would not mark it.
        if (address.kind == CellAddress::Kind::Converted) {
            if (adrColumn >= 0) {
                list.setCell(row, adrColumn, address.address);
            }
            setSaveState(true);
            UpdateEditorState();
        } else if (address.kind == CellAddress::Kind::Failed) {
            Prompts::instance().warning(this, kAddressErrorText.toString(),
                                        kAddressErrorTitle.toString());
        }
        // The address list is refilled for the decoder just chosen. Signals are blocked so the
        // address handlers do not run, and the edit text is set last so an address not among the
        // items still shows.
        e->fillAddressList();
        {
            const QSignalBlocker blocker(e->CBAdr);
            e->CBAdr->setCurrentIndex(0);
            RecordEditor::selectText(e->CBAdr, address.address);
            e->CBAdr->setEditText(address.address);
        }
        RecordEditor::selectText(e->CBLight, record.light);
        for (int key = 1; key <= 4; ++key) {
            e->VLEFunction->setValue(key, record.functions[key]);
        }
    }

    // Description state reset before reading; a failed read sets m_descriptionUnread again below.
    m_descriptionFile.clear();
    m_descriptionUnread = false;
    m_descriptionChanged = false;
    keepOnlyRealDescription(record, m_paths.dataFolder());
    // The checks start off; a record without a description file has no settings to tick them.
    e->ChkSound->setChecked(false);
    e->ChkHLA->setChecked(false);
    e->ChkLED->setChecked(false);
    e->ChkSET->setChecked(false);
    e->showCheckSymbols();

    if (record.descriptionFile.isEmpty()) {
        e->REBeschr->clear();
    } else {
        const std::optional<QString> path =
            joinSafely(m_paths.dataFolder(), record.descriptionFile);
        if (!path) {
            // A name leading outside the data folder is never opened or
            // written: the record gets a description file of its own when it
            // is next stored, so it can still be stored at all.
            e->REBeschr->clear();
            problems.append(QStringLiteral("Der Dateiname \"%1\" der Beschreibung ist ungültig. "
                                           "Beim nächsten Speichern erhält der Datensatz eine "
                                           "neue Beschreibungsdatei.")
                                .arg(record.descriptionFile));
        } else {
            m_descriptionFile = record.descriptionFile;
            // A description file that was never written (or was lost) reads as
            // an empty description; the next store writes it.
            if (!QFileInfo::exists(*path)) {
                e->REBeschr->clear();
            } else if (const Status status = loadDescription(*path, *e->REBeschr->document());
                       !status) {
                e->REBeschr->clear();
                m_descriptionUnread = true;
                problems.append(status.message());
            }
            // When the settings path is not safe to use, a default Record supplies the keys, F0
            // and the checks.
            Record settings;
            if (const std::optional<QString> settingsPath =
                    joinSafely(m_paths.dataFolder(), settingsFileName(m_descriptionFile))) {
                readRecordSettings(*settingsPath, settings);
            }
            for (int key = 5; key < FunctionKeyTable::kKeyCount; ++key) {
                e->VLEFunction->setValue(key, settings.functions[key]);
            }
            // F0 comes from the settings; the LightToF0 call below overwrites it for a switchable
            // light.
            e->VLEFunction->setValue(0, settings.functions[0]);
            e->ChkSound->setChecked(settings.sound);
            e->ChkHLA->setChecked(settings.hla);
            e->ChkLED->setChecked(settings.led);
            e->ChkSET->setChecked(settings.inSet);
            e->showCheckSymbols();
        }
    }

    e->pictures = record.pictures;
    e->EdtSpareLocal->setText(record.sparePartPath);

    // Column 0 holds the record number; a row without one cannot be deleted or copied.
    const bool hasNumber = !list.cell(row, 0).isEmpty();
    ActDelItem->setEnabled(hasNumber);
    ActCopyItem->setEnabled(hasNumber);

    LightToF0();
    e->showScaleAndEpochSymbols();
    e->showAddress(e->CBAdr->currentText());

    // Tracking starts only now; a date change flag from the previous record is dropped.
    m_trackChanges = true;
    m_dateChanged = false;

    if (!problems.isEmpty()) {
        Prompts::instance().error(this, problems.join(QStringLiteral("\n\n")));
    }
}

// Collects the editor into a Record and has storeRecord write it; the grid is reloaded at the old
// row either way. On failure the error is shown, the record stays unsaved and false is returned.
// On success the function names and new reference-table entries are stored too, and problems in
// those steps are reported without making the method return false.
bool TFrmMain::SaveRecord(int listIndex)
{
    // Tracking is off for the whole store, so reloading and refilling boxes do not mark the record
    // unsaved; both exits turn it on again.
    m_trackChanges = false;
    RecordEditor* e = m_editor;
    ItemList& list = m_collection.list(listIndex);
    ItemGrid* grid = m_grids[listIndex];
    const int currentRow = grid->currentListRow();

    Record record = e->collect();
    record.number = recordNumber();
    record.descriptionFile = m_descriptionFile;
    // The description is always written out; m_descriptionChanged is passed along to say whether
    // the user changed it.
    const QByteArray description = writeRtf(*e->REBeschr->document());
    const StoreResult result = storeRecord(
        list, m_collection.listFilePath(listIndex), m_paths.dataFolder(), record, m_isNewRecord,
        m_dateChanged, description, QDateTime::currentDateTime(), m_descriptionChanged);
    reloadGrid(listIndex, currentRow);
    if (!result.status) {
        Prompts::instance().error(this, result.status.message());
        m_trackChanges = true;
        setSaveState(true);
        return false;
    }

    // Name, pictures and number are read back from record after storeRecord has run.
    m_descriptionFile = record.descriptionFile;
    m_descriptionChanged = false;
    e->pictures = record.pictures;
    setRecordNumber(record.number);
    QStringList problems;
    if (!list.isAccessoryLayout()) {
        QStringList values;
        // All function key texts go to storeFunctionNames; the editor's name lists are then
        // refilled from the reference tables.
        for (const QString& value : record.functions) {
            values.append(value);
        }
        if (const Status status = m_referenceTables.storeFunctionNames(values); !status) {
            problems.append(status.message());
        }
        e->setFunctionNames(m_referenceTables.functionNames);
    }
    m_dateChanged = false;
    setSaveState(false);

    // A new record's row is selected when it is not already current: through the grid in the
    // active list, otherwise by reloading that list's grid. m_isNewRecord is cleared before the
    // move, so code reached through it sees a stored record.
    if (result.wasNew || m_isNewRecord) {
        if (result.targetRow != grid->currentListRow()) {
            m_isNewRecord = false;
            if (listIndex == activeList()) {
                grid->selectListRow(result.targetRow);
            } else {
                reloadGrid(listIndex, result.targetRow);
            }
        }
    }
    m_isNewRecord = false;

    // Each entry pairs a box with its list, file and refill method; decoders are kept only for
    // lists that are not accessory lists.
    struct Table {
        QComboBox* box;
        QStringList* items;
        const char16_t* file;
        void (RecordEditor::*refill)(const QStringList&);
    };
    QList<Table> tables = {
        {e->CBComp, &m_referenceTables.railCompanies, ReferenceTables::kRailCoFile,
         &RecordEditor::setRailCompanies},
        {e->CBHerst, &m_referenceTables.producers, ReferenceTables::kProducerFile,
         &RecordEditor::setProducers},
    };
    if (!list.isAccessoryLayout()) {
        tables.append({e->CBDecoder, &m_referenceTables.decoders, ReferenceTables::kDecoderFile,
                       &RecordEditor::setDecoders});
    }
    // A text not yet in a table is added to it and its file; the box is refilled and the text
    // chosen again with signals blocked, so no change handler runs.
    for (const Table& table : tables) {
        QString text = table.box->currentText();
        bool added = false;
        const Status status =
            m_referenceTables.AddToReferenceTable(*table.items, text, table.file, &added);
        {
            const QSignalBlocker blocker(table.box);
            if (added) {
                (e->*table.refill)(*table.items);
            }
            RecordEditor::selectText(table.box, text);
        }
        if (!status) {
            problems.append(status.message());
        }
    }

    ApplyArtFilter(listIndex);
    m_trackChanges = true;

    // The store's notice is shown before any problem report.
    if (!result.notice.isEmpty()) {
        Prompts::instance().information(this, result.notice);
    }
    if (!problems.isEmpty()) {
        Prompts::instance().error(this, problems.join(QStringLiteral("\n\n")));
    }
    return true;
}

// Clears the editor for a new record in listIndex, numbered with the list's next number. Scale and
// decoder start from the settings' defaults, and a box stays empty when its default is empty.
// m_isNewRecord stays set until SaveRecord has stored the record.
void TFrmMain::NewRecord(int listIndex)
{
    // Pending changes belong to the list shown, which may differ from listIndex.
    AskSaveChanges(activeList());

    RecordEditor* e = m_editor;
    m_isNewRecord = true;
    m_editorList = listIndex;
    m_descriptionFile.clear();
    m_descriptionUnread = false;
    m_descriptionChanged = false;
    e->pictures.clear();
    e->EdtSpareLocal->clear();
    m_trackChanges = false;

    setRecordNumber(FormatRecordNumber(NextNumber(m_collection.list(listIndex))));

    e->clearFields();
    const SettingsOptions defaults =
        m_settingsWindow ? m_settingsWindow->options() : SettingsOptions();
    // findText gives -1 for an unknown scale, leaving none chosen; an empty default is cleared
    // explicitly.
    e->CBNenngr->setCurrentIndex(e->CBNenngr->findText(defaults.defaultScale));
    if (defaults.defaultScale.isEmpty()) {
        e->CBNenngr->setCurrentIndex(-1);
    }
    RecordEditor::selectText(e->CBDecoder, defaults.defaultDecoder);
    if (defaults.defaultDecoder.isEmpty()) {
        e->CBDecoder->setCurrentIndex(-1);
        e->CBDecoder->setEditText(QString());
    }
    // Run by hand: choosing the decoder in code sends no activated signal.
    CBDecoderChange();
    e->CBArt->setFocus();

    e->showScaleAndEpochSymbols();
    e->showAddress(e->CBAdr->currentText());
    LightToF0();
    e->SEAnz->setValue(1);

    m_dateChanged = false;
    m_trackChanges = true;
}

// Copies the current row after the user agrees, then shows the copy and stores it through the
// editor.
void TFrmMain::CopyRecord(int listIndex)
{
    ItemList& list = m_collection.list(listIndex);
    ItemGrid* grid = m_grids[listIndex];
    const int row = grid->currentListRow();
    if (row < 1 || row >= list.rowCount()) {
        return;
    }
    const QString number = list.cell(row, 0);
    if (!Prompts::instance().question(this,
                                      QStringLiteral("Datensatz Nr.") + number +
                                          QStringLiteral(" in neuen Datensatz kopieren?"),
                                      QStringLiteral("Datensatz kopieren?"))) {
        return;
    }
    // Changes to the record shown are offered for storing before the copy is
    // made, so that storing them cannot drop the copy's new row.
    AskSaveChanges(listIndex);
    // Storing may have read the list again or added a row and made it
    // current: the copy is made of the record the question named.
    int source = grid->currentListRow();
    // Example: the question named record 12, but storing made another row current. The list is
    // then searched from the bottom for number 12; an empty number or no match ends the copy.
    if (source < 1 || source >= list.rowCount() || list.cell(source, 0) != number) {
        source = -1;
        for (int r = list.rowCount() - 1; r >= 1 && !number.isEmpty(); --r) {
            if (list.cell(r, 0) == number) {
                source = r;
                break;
            }
        }
        if (source < 0) {
            return;
        }
    }

    const CopyResult copy =
        copyRecordRow(list, source, m_paths.dataFolder(), QDateTime::currentDateTime());
    // The copy's row becomes current without the row change showing it, so
    // it is shown (and anything wrong in it reported) once.
    reloadGrid(listIndex, copy.row);
    // The copy is shown and stored only when it is the current row of the active list; otherwise
    // it stays in the list as copyRecordRow left it.
    if (grid->currentListRow() != copy.row || listIndex != activeList()) {
        return;
    }
    ShowRecord();
    if (!copy.failures.isEmpty()) {
        Prompts::instance().error(this, copy.failures.join(QStringLiteral("\n")));
    }
    SaveRecord(listIndex);
}

void TFrmMain::DeleteRecord(int listIndex)
{
    ItemList& list = m_collection.list(listIndex);
    const int row = m_grids[listIndex]->currentListRow();
    if (row < 1 || row >= list.rowCount()) {
        return;
    }
    if (!Prompts::instance().question(this,
                                      QStringLiteral("Datensatz Nr.") + list.cell(row, 0) +
                                          QStringLiteral(" wirklich löschen?"),
                                      QStringLiteral("Datensatz löschen?"))) {
        return;
    }
    // When the editor shows the record that is going away, its unsaved
    // changes are not offered again (storing them would bring it back). A new
    // record, or another one still shown after a sort, is offered as usual
    // when the editor moves on.
    if (!m_isNewRecord && recordNumber() == list.cell(row, 0)) {
        setSaveState(false);
    }
    // The record's files go first, while the row still names them; RemoveRow then writes the list
    // and shows the next record.
    deleteRecordFiles(list, row, m_paths.dataFolder());
    RemoveRow(listIndex);
    ShowListTotals(listIndex);
}

// removeRow gives the row to select afterwards. The list file is written before the grid is
// reloaded, and any write error is shown before the next record is. Returns whether the file was
// written.
bool TFrmMain::RemoveRow(int listIndex)
{
    ItemList& list = m_collection.list(listIndex);
    const int current = removeRow(list, m_grids[listIndex]->currentListRow());
    const Status status = SaveListFile(list, m_collection.listFilePath(listIndex));
    reloadGrid(listIndex, current);
    if (!status) {
        Prompts::instance().error(this, status.message());
    }
    ShowRecord();
    return status.ok();
}

// A column out of range is ignored. The selection keeps its row index, which after sorting may
// hold another record.
void TFrmMain::SortByColumn(int listIndex, int column)
{
    ItemList& list = m_collection.list(listIndex);
    if (column < 0 || column >= list.columnCount()) {
        return;
    }
    sortByColumn(list, column);
    reloadGrid(listIndex, m_grids[listIndex]->currentListRow());
}

void TFrmMain::RenumberList(int listIndex)
{
    // Storing pending changes after the numbers changed would find the
    // record under its old number in another row; they are offered first.
    AskSaveChanges(listIndex);
    ItemList& list = m_collection.list(listIndex);
    renumberList(list);
    const Status status = SaveListFile(list, m_collection.listFilePath(listIndex));
    reloadGrid(listIndex, m_grids[listIndex]->currentListRow());
    if (!status) {
        Prompts::instance().error(this, status.message());
    }
    ShowRecord();
}

void TFrmMain::FormClose()
{
    // The display window stays on top of the others: out of the way before
    // the question about unsaved changes.
    if (m_displayWindow) {
        m_displayWindow->close();
    }
    AskSaveChanges(activeList());
}

// Pending changes are offered first, then the window positions are stored; closing is never
// refused.
void TFrmMain::closeEvent(QCloseEvent* event)
{
    FormClose();
    saveFormStores();
    event->accept();
}

} // namespace vm
