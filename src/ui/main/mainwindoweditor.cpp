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
#include "ui/collection/amountedit.h"
#include "ui/collection/dateedit.h"
#include "ui/collection/descriptionedit.h"
#include "ui/collection/itemgrid.h"
#include "ui/collection/recordeditor.h"
#include "ui/digital/functionkeytable.h"
#include "ui/images/picturepanel.h"
#include "ui/main/mainwindow.h"
#include "ui/main/statuspanels.h"
#include "ui/reference/settingswindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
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

// Wires each editor field to its handler. Plain edits go through SomethingChanged, which runs
// UpdateEditorState (mark the record unsaved while tracking) and then the coupling of the light to
// F0. Qt keeps every connection made, so a second call would run each handler twice.
void TFrmMain::connectEditor()
{
    RecordEditor* e = m_editor;
    const auto changed = [this] {
        SomethingChanged();
    };

    // The fields in this group share one handler. ShowRecord fills them with tracking off, so a
    // fill re-evaluates the commands but does not mark the record unsaved.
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
    // The session learns of a description edit before the common handler runs, so that change is
    // already noted when the state is re-evaluated.
    connect(e->REBeschr, &QTextEdit::textChanged, this, [this] {
        m_session.noteDescriptionChange();
        SomethingChanged();
    });

    // The program sets the date with the picker's signals blocked, so every
    // change seen here is the user's.
    connect(e->DatePicker, &DateEdit::dateChanged, this, [this] {
        m_session.noteDateChange();
        SomethingChanged();
    });
    // The tooltip repeats the chosen text. The condition box calls UpdateEditorState directly, so
    // the light coupling in SomethingChanged is not run for it.
    connect(e->CBZustand, &QComboBox::currentIndexChanged, this, [this] {
        m_editor->CBZustand->setToolTip(m_editor->CBZustand->currentText());
        UpdateEditorState();
    });
    // The scale and epoch symbols are refreshed after the state, from the box values as they are
    // now.
    for (QComboBox* box : {e->CBNenngr, e->CBEpoche}) {
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            UpdateEditorState();
            m_editor->showScaleAndEpochSymbols();
        });
    }
    // clicked is emitted only for a user's click, not for setChecked, so ShowRecord can set these
    // boxes without running this handler.
    for (QCheckBox* box : {e->ChkSound, e->ChkHLA}) {
        connect(box, &QCheckBox::clicked, this, [this] {
            m_editor->showCheckSymbols();
            UpdateEditorState();
        });
    }
    // activated and textEdited come only from the user, not from setCurrentIndex or setEditText.
    // The program's own fills of the light, decoder and address boxes therefore never reach these
    // handlers.
    connect(e->CBLight, &QComboBox::activated, this, &TFrmMain::CBLightChange);
    connect(e->CBDecoder, &QComboBox::activated, this, &TFrmMain::CBDecoderChange);
    connect(e->CBDecoder->lineEdit(), &QLineEdit::textEdited, this, &TFrmMain::CBDecoderChange);
    connect(e->CBAdr, &QComboBox::activated, this, &TFrmMain::CBAdrChange);
    connect(e->CBAdr->lineEdit(), &QLineEdit::textEdited, this, &TFrmMain::CBAdrChange);
    connectSparePage();
}

// Reads back the enabled state that updateCommands last gave the save command. The answer is only
// as current as that last call.
bool TFrmMain::canSave() const
{
    return ActSaveDataSet->isEnabled();
}

// Order matters. The commands are re-evaluated first. The session then notes the change, which
// marks the record unsaved only while tracking is on. The status line is refreshed last, so it
// shows the new state.
void TFrmMain::UpdateEditorState()
{
    updateCommands();
    m_session.noteChange();
    showSessionState();
}

// Collects the active list and the editor's key fields into a CommandInput. commandStates turns
// that into one flag per command.
void TFrmMain::updateCommands()
{
    const int index = activeList();
    const ItemList& list = m_collection.list(index);
    CommandInput input;
    input.activeList = index;
    input.hasArt = !m_editor->CBArt->currentText().isEmpty();
    input.hasArticleNumber = !m_editor->EdtBestNr->text().isEmpty();
    input.hasProducer = !m_editor->CBHerst->currentText().isEmpty();
    // Before the grids are built there is no current row, and -1 stands for that.
    input.row = m_grids[index] ? m_grids[index]->currentListRow() : -1;
    input.rowCount = list.rowCount();
    // Row 0 is never a record row. Example: in a list with rowCount 1 no row qualifies, so
    // rowHasNumber is false. A row also needs a non-empty number in column 0.
    input.rowHasNumber =
        input.row >= 1 && input.row < list.rowCount() && !list.cell(input.row, 0).isEmpty();
    // Only kinds unticked in the filter window count here; the quick search's hidden rows do not.
    input.rowsHidden = !m_hiddenArts[index].isEmpty();
    const CommandStates states = commandStates(input);
    ActSaveDataSet->setEnabled(states.save);
    ActFindImageWeb->setEnabled(states.findImageWeb);
    ActDelItem->setEnabled(states.deleteRecord);
    ActCopyItem->setEnabled(states.copyRecord);
    ActNextDataSet->setEnabled(states.next);
    ActPrevDataSet->setEnabled(states.previous);
    ActNewNum->setEnabled(states.renumber);
    ActSellItem->setEnabled(states.sell);
    ActBoughtItem->setEnabled(states.bought);
    ActNotSaled->setEnabled(states.notSold);
    ActSearchCSV->setEnabled(states.searchCatalogue);
}

// Setting the light box below changes F0 through LightToF0. That change fires valueChanged and so
// re-enters this method. m_inCoupling stops the second pass before it reaches the coupling.
void TFrmMain::SomethingChanged()
{
    UpdateEditorState();
    if (m_inCoupling) {
        return;
    }
    // "Licht" on F0 makes a fixed light switchable with F0.
    const QString light = m_editor->CBLight->currentText();
    // switchedLightSymbol derives, from the current light and the F0 text, the light to use. The
    // switch happens only if that light differs and the box offers it.
    const QString switched = switchedLightSymbol(light, m_editor->VLEFunction->value(0));
    if (switched != light && m_editor->CBLight->findText(switched) >= 0) {
        m_inCoupling = true;
        m_editor->CBLight->setCurrentIndex(m_editor->CBLight->findText(switched));
        LightToF0();
        m_inCoupling = false;
    }
}

// Unlocks F0 and shows the light symbol. For a switchable light it then writes the automatic text
// into F0 and locks the key. For any other light F0 stays unlocked and keeps its text.
void TFrmMain::LightToF0()
{
    FunctionKeyTable* keys = m_editor->VLEFunction;
    keys->setF0Locked(false);
    m_editor->showLightSymbol();
    // The automatic text is the program's doing: it never marks the record
    // unsaved by itself, and tracking is left as it was found.
    const bool tracking = m_session.isTracking();
    // Writing F0 fires the table's change signal. With tracking off, that write cannot mark the
    // record unsaved.
    m_session.setTracking(false);
    const QString light = m_editor->CBLight->currentText();
    if (isSwitchableLight(light)) {
        keys->setValue(0, automaticLightText(light));
        keys->setF0Locked(true);
    }
    m_session.setTracking(tracking);
}

// The user's choice is counted as a change first, then F0 follows the new light.
void TFrmMain::CBLightChange()
{
    UpdateEditorState();
    LightToF0();
}

// For an accessory list the decoder panel is hidden, and the address panel is hidden with it.
// Otherwise the decoder's class decides whether the digital fields apply. Without them, the keys,
// address and format are reset and the AC or DC picture is shown.
void TFrmMain::UpdateDecoderPanel()
{
    RecordEditor* e = m_editor;
    // Both pictures are cleared first, so that a digital decoder ends with neither.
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

// The address list is refilled for the decoder before the panel update, which may reset the
// address to its first entry. The address display is refreshed last.
void TFrmMain::CBDecoderChange()
{
    m_editor->fillAddressList();
    UpdateDecoderPanel();
    m_editor->showAddress(m_editor->CBAdr->currentText());
}

// checkAddressInput returns the text the box should hold, a number of beeps and whether the state
// needs re-evaluating. A differing text is written back with the box's signals blocked, and the
// cursor goes to the end so typing continues there.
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

// Has three outcomes. Unsaved input that cannot be stored asks whether to drop it. Unsaved input
// that can be stored asks whether to store it. Clean input asks nothing. Each path that returns
// true leaves the session marked saved.
bool TFrmMain::AskSaveChanges(int listIndex, bool allowCancel)
{
    // A name typed into an open cell of the key table counts too.
    m_editor->VLEFunction->commitOpenEditor();
    // canSave reflects the last updateCommands call, which follows every tracked change.
    if (m_session.isUnsaved() && !canSave()) {
        // Typed input that cannot be stored is not dropped without a word.
        QStringList missing;
        if (m_editor->CBArt->currentText().isEmpty()) {
            missing << QStringLiteral("\"Art\"");
        }
        if (m_editor->EdtBestNr->text().isEmpty()) {
            missing << QStringLiteral("\"Artikel-Nr.\"");
        }
        if (!Prompts::instance().question(
                this,
                QStringLiteral("Der Datensatz Nr.%1 kann nicht gespeichert werden, weil %2 "
                               "fehlt.\nEingaben verwerfen?")
                    .arg(m_session.number(), missing.join(QStringLiteral(" und "))),
                QStringLiteral("Eingaben verwerfen?"), QuestionIcon::Exclamation)) {
            return false;
        }
    } else if (m_session.isUnsaved()) {
        const QString question = QStringLiteral("Änderungen nicht gespeichert! Speichern?");
        const QString caption = QStringLiteral("Speichern?");
        // Only the cancel form can keep the caller from going on after a failed store. In the
        // other branch, the result of SaveRecord is not looked at.
        if (allowCancel) {
            // Closing the program can still be called off.
            switch (Prompts::instance().questionWithCancel(this, question, caption,
                                                           QuestionIcon::Exclamation)) {
            case Prompts::Answer::Cancel:
                return false;
            case Prompts::Answer::Yes:
                if (!SaveRecord(listIndex)) {
                    return false; // the user sees why and keeps the record
                }
                break;
            case Prompts::Answer::No:
                break;
            }
        } else if (Prompts::instance().question(this, question, caption,
                                                QuestionIcon::Exclamation)) {
            SaveRecord(listIndex);
        }
    }
    // Clearing the flag here means a later call for the same record does not ask again, whichever
    // answer led here.
    m_session.setUnsaved(false);
    showSessionState();
    return true;
}

// Before the record is read, the user is asked about changes to the record in the editor. The
// fields are then filled with tracking off, and the filled state becomes the untouched baseline.
void TFrmMain::ShowRecord()
{
    if (m_suppressShow) {
        return;
    }
    const int index = activeList();
    ItemGrid* grid = m_grids[index];
    ItemList& list = m_collection.list(index);
    int row = grid->currentListRow();
    // With no row current, row 1 is selected. m_reloading is raised around the selection and put
    // back to its earlier value, so an outer reload keeps its flag.
    if (row < 1) {
        const bool reloading = m_reloading;
        m_reloading = true;
        grid->selectListRow(1);
        m_reloading = reloading;
        row = qMax(1, grid->currentListRow());
    }
    // A list without record rows, where rowCount is 1, leaves the editor as it is.
    if (row >= list.rowCount()) {
        return;
    }

    // The row is chosen before the question. Storing a new record adds a row and makes that row
    // current, so the chosen row is checked and selected again afterwards.
    if (!AskSaveChanges(index)) {
        return; // the user goes on with the record in the editor
    }
    // Storing a new record there adds a row and makes it current; the editor
    // and the grid go on with the row that was chosen.
    if (row >= list.rowCount()) {
        return;
    }
    if (grid->currentListRow() != row) {
        const bool reloading = m_reloading;
        m_reloading = true;
        grid->selectListRow(row);
        m_reloading = reloading;
    }
    RecordEditor* e = m_editor;
    // Tracking stays off until the baseline is taken, so no fill marks the record unsaved.
    m_session.setTracking(false);
    e->EdtSpareLocal->clear();

    // The keys of the record shown before go first: filling the fields runs
    // the change handler, and its "Licht" on F0 must not make this record's
    // light switchable.
    e->VLEFunction->setValue(0, QString());
    e->VLEFunction->clearValues(5, FunctionKeyTable::kKeyCount - 1);
    // The session reads the row, fills the description document and reports address and other
    // problems for display at the end.
    ShownRecord shown = m_session.show(m_collection, index, row, *e->REBeschr->document());
    const Record& record = shown.record;
    QStringList problems;
    // Each text returned by fillFields is one amount that could not be read; each gets its own
    // message.
    for (const QString& text : e->fillFields(record)) {
        problems.append(
            QStringLiteral("\"%1\" ist kein gültiger Betrag; der Text wird unverändert angezeigt.")
                .arg(text));
    }

    // Accessory records have no decoder panel, so their key table keeps the values cleared above.
    if (e->isAccessoryList()) {
        e->PanelDecoder->hide();
    } else {
        RecordEditor::selectOrKeepText(e->cbDigFmt, record.digitalFormat);
        RecordEditor::selectText(e->CBDecoder, record.decoder);
        e->PanelDecoder->show();
        applySalesDecoderRule();
        UpdateDecoderPanel();
        if (shown.addressFailed) {
            Prompts::instance().warning(this, kAddressErrorText.toString(),
                                        kAddressErrorTitle.toString());
        }
        e->fillAddressList();
        {
            // The address list is filled for the record's decoder first. The first entry is
            // selected, then the record's address; the edit text keeps an address the list lacks.
            const QSignalBlocker blocker(e->CBAdr);
            e->CBAdr->setCurrentIndex(0);
            RecordEditor::selectText(e->CBAdr, record.address);
            e->CBAdr->setEditText(record.address);
        }
        RecordEditor::selectOrKeepText(e->CBLight, record.light);
        for (int key = 1; key <= 4; ++key) {
            e->VLEFunction->setValue(key, record.functions[key]);
        }
        for (int key = 5; key < FunctionKeyTable::kKeyCount; ++key) {
            e->VLEFunction->setValue(key, record.functions[key]);
        }
        // F0 is written last, after the light. The coupling in SomethingChanged then sees this
        // record's light and F0 together.
        e->VLEFunction->setValue(0, record.functions[0]);
        e->VLEFunction->scrollToFirstKey();
    }
    e->ChkSound->setChecked(record.sound);
    e->ChkHLA->setChecked(record.hla);
    e->ChkLED->setChecked(record.led);
    e->ChkSET->setChecked(record.inSet);
    e->showCheckSymbols();
    problems += shown.problems;

    e->pictures = record.pictures;
    // The preview option is applied again on each show, so a changed setting takes effect with the
    // next record.
    m_picturePanel->setPreviewEnabled(!m_options.noImagePreview);
    m_picturePanel->setPictures(record.pictures, m_paths.dataFolder());
    e->EdtSpareLocal->setText(record.sparePartPath);

    // The automatic F0 text is applied with tracking off. A switchable light is therefore not
    // shown as a change.
    LightToF0();
    e->showScaleAndEpochSymbols();
    e->showAddress(e->CBAdr->currentText());
    ShowSpareList();

    // What the fields hold now is the record untouched.
    m_session.setShownControls(e->collect());
    m_session.setTracking(true);
    updateCommands();
    showSessionState();

    // Problems are reported only after the record is fully shown and tracked.
    if (!problems.isEmpty()) {
        Prompts::instance().error(this, problems.join(QStringLiteral("\n\n")));
    }
}

// Validates the fields and hands them to the session for storing, which also updates the reference
// tables. It then refreshes the grid, the pictures and the reference boxes and takes a new
// baseline. It returns false when validation or storing fails.
bool TFrmMain::SaveRecord(int listIndex)
{
    RecordEditor* e = m_editor;
    ItemList& list = m_collection.list(listIndex);
    ItemGrid* grid = m_grids[listIndex];
    // The current row is taken before anything reloads the grid.
    const int currentRow = grid->currentListRow();

    // A name typed into an open cell of the key table counts too.
    e->VLEFunction->commitOpenEditor();
    const Record controls = e->collect();
    // Validation runs against today's date. On any problem nothing is stored and tracking is left
    // as it was.
    if (const QStringList problems = m_session.validate(controls, QDate::currentDate());
        !problems.isEmpty()) {
        Prompts::instance().error(
            this, problems.join(u'\n') +
                      QStringLiteral("\n\nDer Datensatz wurde nicht gespeichert. Bitte die "
                                     "Eingabe berichtigen."));
        return false;
    }
    // Tracking is off during the store and the refill of the boxes, so those updates cannot mark
    // the record unsaved.
    m_session.setTracking(false);
    const StoreOutcome outcome =
        m_session.store(m_collection, m_referenceTables, listIndex, controls,
                        *e->REBeschr->document(), QDateTime::currentDateTime());
    // On failure the grid is reloaded at the old row. The record stays marked unsaved with
    // tracking on, so the input is kept for another try.
    if (!outcome.status) {
        reloadGrid(listIndex, currentRow);
        Prompts::instance().error(this, outcome.status.message());
        m_session.setTracking(true);
        m_session.setUnsaved(true);
        showSessionState();
        return false;
    }
    e->pictures = outcome.stored.pictures;
    // The stored picture list replaces the editor's. The panel is refilled only when its list
    // differs.
    if (m_picturePanel->pictures() != outcome.stored.pictures) {
        m_picturePanel->setPictures(outcome.stored.pictures, m_paths.dataFolder());
    }
    QStringList problems = outcome.problems;
    if (!list.isAccessoryLayout()) {
        e->setFunctionNames(m_referenceTables.functionNames);
    }

    // The grid goes on with the row that was current; a new record's row
    // becomes current.
    int row = currentRow;
    // A new record stored into the active list makes its new row current; in every other case the
    // row stays.
    if (outcome.wasNew && listIndex == activeList()) {
        row = outcome.targetRow;
    }
    // The list was just written, so the filter runs without reading it again before the grid
    // reloads.
    ApplyArtFilter(listIndex, false);
    reloadGrid(listIndex, row);

    // Pairs each reference box with its table. The box is refilled only when storing grew that
    // table, and it then selects the stored text, trimmed. Signals are blocked so the reselection
    // runs no change handler.
    struct Table {
        QComboBox* box;
        QStringList* items;
        bool grew;
        QString text;
        void (RecordEditor::*refill)(const QStringList&);
    };
    const QList<Table> tables = {
        {e->CBComp, &m_referenceTables.railCompanies, outcome.railCompaniesGrew,
         outcome.stored.railCompany, &RecordEditor::setRailCompanies},
        {e->CBHerst, &m_referenceTables.producers, outcome.producersGrew, outcome.stored.producer,
         &RecordEditor::setProducers},
        {e->CBDecoder, &m_referenceTables.decoders, outcome.decodersGrew, outcome.stored.decoder,
         &RecordEditor::setDecoders},
    };
    for (const Table& table : tables) {
        const QSignalBlocker blocker(table.box);
        if (table.grew) {
            (e->*table.refill)(*table.items);
        }
        RecordEditor::selectText(table.box, table.text.trimmed());
    }
    m_session.setShownControls(e->collect());
    m_session.setTracking(true);
    updateCommands();
    showSessionState();

    // The notice comes before any problems, as two separate messages.
    if (!outcome.notice.isEmpty()) {
        Prompts::instance().information(this, outcome.notice);
    }
    if (!problems.isEmpty()) {
        Prompts::instance().error(this, problems.join(QStringLiteral("\n\n")));
    }
    return true;
}

// The question is about the active list, whose record the editor shows. The fields are then
// cleared with tracking off and the defaults from the options are applied.
void TFrmMain::NewRecord(int listIndex)
{
    if (!AskSaveChanges(activeList())) {
        return;
    }

    RecordEditor* e = m_editor;
    m_session.setTracking(false);
    m_session.startNew(m_collection, listIndex);
    e->pictures.clear();
    m_picturePanel->setPictures({}, m_paths.dataFolder());
    e->EdtSpareLocal->clear();
    e->REBeschr->clear();
    e->VLEFunction->clearValues();
    clearSpareList();

    e->clearFields();
    const SettingsOptions& defaults = m_options;
    // An empty default scale leaves no scale selected: the index is set to -1 explicitly.
    e->CBNenngr->setCurrentIndex(e->CBNenngr->findText(defaults.defaultScale));
    if (defaults.defaultScale.isEmpty()) {
        e->CBNenngr->setCurrentIndex(-1);
    }
    // An empty default decoder also clears the edit text of the editable box.
    RecordEditor::selectText(e->CBDecoder, defaults.defaultDecoder);
    if (defaults.defaultDecoder.isEmpty()) {
        e->CBDecoder->setCurrentIndex(-1);
        e->CBDecoder->setEditText(QString());
    }
    // Fills the address list and the decoder panel for the default decoder. Tracking is off, so
    // this marks nothing unsaved.
    CBDecoderChange();
    e->CBArt->setFocus();

    e->showScaleAndEpochSymbols();
    e->showAddress(e->CBAdr->currentText());
    LightToF0();
    e->SEAnz->setValue(1);

    m_session.setShownControls(e->collect());
    // The date flag is reset after the fields are set, so the new record starts with no date
    // change.
    m_session.setDateChanged(false);
    m_session.setTracking(true);
    updateCommands();
    showSessionState();
}

// Three cases. The shown stored record of this list is found by its number, wherever a sort put
// it: a record moved to row 5 gives 5. A new record gives -1. Otherwise the current row is
// returned only when its number cell is empty, else -1.
int TFrmMain::rowOfShownRecord(int listIndex) const
{
    // Commands act on the record in the editor, wherever a sort has put its
    // row; a row without a number (the empty row of an empty list) is found
    // as the current row.
    const ItemList& list = m_collection.list(listIndex);
    if (m_session.listIndex() == listIndex && !m_session.isNew()) {
        const int row = m_session.rowIn(list);
        if (row >= 1) {
            return row;
        }
    }
    if (m_session.isNew()) {
        return -1;
    }
    const int row = m_grids[listIndex]->currentListRow();
    return row >= 1 && row < list.rowCount() && list.cell(row, 0).isEmpty() ? row : -1;
}

void TFrmMain::CopyRecord(int listIndex)
{
    ItemList& list = m_collection.list(listIndex);
    ItemGrid* grid = m_grids[listIndex];
    // The record in the editor is copied: a new one once it is stored.
    QString number = m_session.number();
    // A stored record takes its number from its row. A new record uses the session's number.
    if (!m_session.isNew()) {
        const int row = rowOfShownRecord(listIndex);
        if (row < 1 || row >= list.rowCount()) {
            return;
        }
        number = list.cell(row, 0);
    }
    if (!Prompts::instance().question(this,
                                      QStringLiteral("Datensatz Nr.") + number +
                                          QStringLiteral(" in neuen Datensatz kopieren?"),
                                      QStringLiteral("Datensatz kopieren?"))) {
        return;
    }
    // Changes to the record shown are offered for storing before the copy is
    // made, so that storing them cannot drop the copy's new row.
    AskSaveChanges(listIndex);
    // Storing may have read the list again: the copy is made of the record
    // the question named, found by its number.
    const int source = rowWithNumber(list, number);
    if (source < 0) {
        return;
    }

    const CopyResult copy =
        copyRecordRow(list, source, m_paths.dataFolder(), QDateTime::currentDateTime());
    // The copy's row becomes current without the row change showing it, so
    // it is shown (and anything wrong in it reported) once.
    reloadGrid(listIndex, copy.row);
    // When the reload did not land on the copy, or the list is not the one shown, the editor is
    // left alone.
    if (grid->currentListRow() != copy.row || listIndex != activeList()) {
        return;
    }
    ShowRecord();
    if (!copy.failures.isEmpty()) {
        Prompts::instance().error(this, copy.failures.join(QStringLiteral("\n")));
    }
    // The shown copy is stored through the usual path, including validation.
    SaveRecord(listIndex);
}

void TFrmMain::DeleteRecord(int listIndex)
{
    ItemList& list = m_collection.list(listIndex);
    // A new record has no row, so deleting it only forgets the input. ShowRecord then shows the
    // current row.
    if (m_session.isNew()) {
        // A new record has no row yet: deleting it drops what was typed.
        if (Prompts::instance().question(
                this,
                QStringLiteral("Der neue Datensatz Nr.%1 ist nicht gespeichert. Eingaben "
                               "verwerfen?")
                    .arg(m_session.number()),
                QStringLiteral("Datensatz löschen?"))) {
            m_session.forget();
            ShowRecord();
        }
        return;
    }
    const int row = rowOfShownRecord(listIndex);
    // Only a row with a number can be deleted.
    if (row < 1 || row >= list.rowCount() || list.cell(row, 0).isEmpty()) {
        return;
    }
    if (!Prompts::instance().question(this,
                                      QStringLiteral("Datensatz Nr.") + list.cell(row, 0) +
                                          QStringLiteral(" wirklich löschen?"),
                                      QStringLiteral("Datensatz löschen?"))) {
        return;
    }
    // The editor shows the record that is going away: its unsaved changes are
    // not offered again (storing them would bring it back).
    m_session.forget();
    // The other lists are passed on so that files they also name are kept.
    QList<const ItemList*> otherLists;
    for (int i = 0; i < kListCount; ++i) {
        if (i != listIndex) {
            otherLists.append(&m_collection.list(i));
        }
    }
    deleteRecordFiles(list, row, m_paths.dataFolder(), otherLists);
    RemoveRow(listIndex, row);
    ShowListTotals(listIndex);
}

// removeRow returns the row to make current. The list file is written, and the grid is reloaded
// even when the write fails. The error is then shown and the new current record is displayed.
bool TFrmMain::RemoveRow(int listIndex, int row)
{
    ItemList& list = m_collection.list(listIndex);
    const int current = removeRow(list, row);
    const Status status = SaveListFile(list, m_collection.listFilePath(listIndex));
    reloadGrid(listIndex, current);
    if (!status) {
        Prompts::instance().error(this, status.message());
    }
    ShowRecord();
    return status.ok();
}

// An out-of-range column is ignored. An explicit direction overrides the toggle. nextSortAscending
// decides from the previous sort column and direction.
void TFrmMain::SortByColumn(int listIndex, int column, std::optional<bool> ascending)
{
    ItemList& list = m_collection.list(listIndex);
    if (column < 0 || column >= list.columnCount()) {
        return;
    }
    // A second click on the same header reverses the order.
    ItemGrid* grid = m_grids[listIndex];
    const bool up = ascending.value_or(
        nextSortAscending(grid->sortListColumn(), grid->sortAscending(), column));
    sortByColumn(list, column, up);
    grid->showSortIndicator(column, up);
    // The selection follows the record in the editor to its new row.
    int row = m_grids[listIndex]->currentListRow();
    // When the editor's record lives in this list, its row after the sort becomes current rather
    // than the grid's previous row.
    if (m_session.listIndex() == listIndex) {
        if (const int shown = m_session.rowIn(list); shown >= 1) {
            row = shown;
        }
    }
    reloadGrid(listIndex, row);
    updateCommands();
}

// After the user agrees, changes in the editor are offered first. The rows are then renumbered in
// the order shown, written and shown again.
void TFrmMain::RenumberList(int listIndex)
{
    if (!Prompts::instance().question(
            this,
            QStringLiteral("Alle Datensätze der Liste \"%1\" werden in der angezeigten "
                           "Reihenfolge neu nummeriert und die Liste wird gespeichert. "
                           "Fortfahren?")
                .arg(QString::fromUtf16(listInfo(listIndex).caption)),
            QStringLiteral("Neu nummerieren?"))) {
        return;
    }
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

// Gives false when the user calls off closing or a store fails in the cancel form of the question.
bool TFrmMain::FormClose()
{
    // The display window stays on top of the others: out of the way before
    // the question about unsaved changes.
    if (m_displayWindow) {
        m_displayWindow->close();
    }
    return AskSaveChanges(activeList(), true);
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    // The window stays open when the question is called off. The form stores are saved only when
    // closing goes on.
    if (!FormClose()) {
        event->ignore();
        return;
    }
    saveFormStores();
    event->accept();
}

} // namespace vm
