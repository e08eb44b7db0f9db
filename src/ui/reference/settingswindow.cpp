/*
 * Builds the three-page settings dialog and runs its table editor. The constructor builds the
 * pages and gives the form store binding two callbacks that turn the option widgets into stored
 * properties and back, so showing the dialog restores the options and every way of closing saves
 * them. The table page reads the reference file of the table chosen in the radio group into a
 * sorted list. New, Change and Delete edit that list and write the whole list back at once; for
 * the producer table they also keep each entry's spare-parts link in the settings file.
 * EdtValueChange decides which of the three buttons may be pressed, and the handlers call it or
 * set the buttons themselves after changing the list.
 */
#include "ui/reference/settingswindow.h"

#include "common/inifile.h"
#include "platform/prompts.h"
#include "reference/referencetables.h"
#include "reference/vocabularies.h"
#include "ui/reference/formstorebinding.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vm {

namespace {

// Sets the tooltip only for a non-empty hint and returns the widget, so a control can be created,
// named and assigned in one expression.
template <typename T> T* named(T* widget, const char* name, const QString& hint = QString())
{
    widget->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) {
        widget->setToolTip(hint);
    }
    return widget;
}

// Indexed by the radio button ids 0 to 3 from buildTablePage through chosenTable, so its order
// must match the captions there; entry 0 is the producer table that isProducerTable tests for.
const char16_t* const kTableFiles[] = {ReferenceTables::kProducerFile, ReferenceTables::kRailCoFile,
                                       ReferenceTables::kDecoderFile,
                                       ReferenceTables::kFunctionFile};

QCheckBox* option(const char* name, const QString& caption, const QString& hint, QWidget* parent)
{
    return named(new QCheckBox(caption, parent), name, hint);
}

} // namespace

TFrmSettings::TFrmSettings(const ProgramPaths& paths, QWidget* parent)
    : SecondaryWindow("FrmSettings", QStringLiteral("Einstellungen"), parent)
    , m_paths(paths)
{
    setModal(true);
    setProperty("helpTopic", 17);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    PgSettings = named(new QTabWidget(this), "PgSettings");
    PgSettings->addTab(buildTablePage(), QStringLiteral("Datenbanken"));
    PgSettings->addTab(buildPrintPage(), QStringLiteral("Druckausgabe"));
    PgSettings->addTab(buildMiscPage(), QStringLiteral("Sonstiges"));
    layout->addWidget(PgSettings);
    BtnOK = named(new QPushButton(QStringLiteral("OK"), this), "BtnOK");
    BtnOK->setDefault(true);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(BtnOK, 0, Qt::AlignRight);
    setFixedSize(520, 500);

    // Made only after every widget exists, because both callbacks read or write the option
    // widgets.
    m_formStor =
        std::make_unique<FormStoreBinding>(this, settingsDialogStore(), paths.settingsFile());
    m_formStor->properties = [this] {
        return settingsProperties(options());
    };
    // settingsOptions gets the widgets' current options alongside the restored properties, and
    // applyOptions writes its result back into the widgets.
    m_formStor->applyProperties = [this](const QList<StoredProperty>& properties) {
        applyOptions(settingsOptions(properties, options()));
    };
}

TFrmSettings::~TFrmSettings() = default;

QWidget* TFrmSettings::buildTablePage()
{
    auto* page = named(new QWidget(PgSettings), "ShProducer");
    auto* row = new QHBoxLayout(page);

    auto* left = new QVBoxLayout();
    auto* group = named(new QGroupBox(QStringLiteral("Datenbank"), page), "RGDBGroup");
    auto* radios = new QVBoxLayout(group);
    // The button ids follow the caption order and select both the table file and the producer-only
    // behaviour.
    RGDB = new QButtonGroup(this);
    RGDB->setObjectName(QStringLiteral("RGDB"));
    const QStringList tables = {QStringLiteral("Hersteller"), QStringLiteral("Bahngesellschaften"),
                                QStringLiteral("Decoder"), QStringLiteral("Funktionen F1-Fx")};
    for (int i = 0; i < tables.size(); ++i) {
        auto* radio = new QRadioButton(tables[i], group);
        RGDB->addButton(radio, i);
        radios->addWidget(radio);
    }
    // Nothing is loaded here; the chosen table is read in showEvent.
    RGDB->button(0)->setChecked(true);
    connect(RGDB, &QButtonGroup::idClicked, this, &TFrmSettings::RGDBClick);
    left->addWidget(group);

    auto* entry = new QGroupBox(QStringLiteral("Eintrag"), page);
    auto* entryLayout = new QVBoxLayout(entry);
    EdtValue = named(new QLineEdit(entry), "EdtValue", QStringLiteral("Tabelleneintrag editieren"));
    EdtValue->setMaxLength(40);
    entryLayout->addWidget(EdtValue);
    auto* buttons = new QHBoxLayout();
    BtnNewValue = named(new QPushButton(QStringLiteral("Neu"), entry), "BtnNewValue",
                        QStringLiteral("Neuen Eintrag hinzufügen"));
    BtnChangeValue = named(new QPushButton(QStringLiteral("Ändern"), entry), "BtnChangeValue",
                           QStringLiteral("Ausgewählten Eintrag ändern"));
    BtnDelValue = named(new QPushButton(QStringLiteral("Löschen"), entry), "BtnDelValue",
                        QStringLiteral("Ausgewählten Eintrag löschen"));
    // The buttons stay disabled until EdtValueChange enables them; autoDefault is off so Enter in
    // the edit field reaches the default OK button rather than one of these.
    for (QPushButton* button : {BtnNewValue, BtnChangeValue, BtnDelValue}) {
        button->setEnabled(false);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    entryLayout->addLayout(buttons);
    LbLSpareSearch =
        named(new QLabel(QStringLiteral("Ersatzteilsuche (Link) :"), entry), "LbLSpareSearch");
    EdtSpareSearch = named(new QLineEdit(entry), "EdtSpareSearch",
                           QStringLiteral("Link für die Suche der Ersatzteillisten"));
    // Enabled by LoadTable only while the producer table is chosen.
    LbLSpareSearch->setEnabled(false);
    EdtSpareSearch->setEnabled(false);
    entryLayout->addWidget(LbLSpareSearch);
    entryLayout->addWidget(EdtSpareSearch);
    left->addWidget(entry);
    left->addStretch(1);
    row->addLayout(left, 1);

    LBTableValues = named(new QListWidget(page), "LBTableValues");
    row->addWidget(LBTableValues, 1);

    connect(LBTableValues, &QListWidget::itemClicked, this, &TFrmSettings::LBTableValuesClick);
    // textChanged also fires for text set in code, so selecting an entry updates the buttons. The
    // link field listens to textEdited, so only typing in it enables Change.
    connect(EdtValue, &QLineEdit::textChanged, this, &TFrmSettings::EdtValueChange);
    connect(EdtSpareSearch, &QLineEdit::textEdited, this, &TFrmSettings::EdtSpareSearchChange);
    connect(BtnNewValue, &QPushButton::clicked, this, &TFrmSettings::BtnNewValueClick);
    connect(BtnChangeValue, &QPushButton::clicked, this, &TFrmSettings::BtnChangeValueClick);
    connect(BtnDelValue, &QPushButton::clicked, this, &TFrmSettings::BtnDelValueClick);
    return page;
}

QWidget* TFrmSettings::buildPrintPage()
{
    auto* page = named(new QWidget(PgSettings), "ShPrint");
    page->setProperty("helpTopic", 17);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Spalten drucken:"), page));
    CheckLBPrint =
        named(new QListWidget(page), "CheckLBPrint", QStringLiteral("Spalten für Druckausgabe"));
    layout->addWidget(CheckLBPrint);
    return page;
}

QWidget* TFrmSettings::buildMiscPage()
{
    auto* page = named(new QWidget(PgSettings), "ShMisc");
    auto* layout = new QVBoxLayout(page);

    auto* defaults = new QGroupBox(QStringLiteral("Vorgaben"), page);
    auto* form = new QFormLayout(defaults);
    CBDecoder = named(new QComboBox(defaults), "CBDecoder",
                      QStringLiteral("Vorgabe für Antrieb / Decoder"));
    CBDecoder->setEditable(true);
    CBDecoder->setInsertPolicy(QComboBox::NoInsert);
    CBNenngr = named(new QComboBox(defaults), "CBNenngr",
                     QStringLiteral("Vorgabe der Nenngröße / Baugröße"));
    // The empty first item stands for no default scale and is what applyOptions falls back to.
    CBNenngr->addItem(QString());
    CBNenngr->addItems(scales());
    form->addRow(QStringLiteral("Antrieb/ Decoder"), CBDecoder);
    form->addRow(QStringLiteral("Nenngr."), CBNenngr);
    layout->addWidget(defaults);

    auto* search = new QGroupBox(QStringLiteral("Suche"), page);
    auto* searchLayout = new QVBoxLayout(search);
    ChBSearchNet = option(
        "ChBSearchNet", QStringLiteral("Nach erfolgreicher lokaler Suche auch im Internet suchen"),
        QStringLiteral("Nach erfolgreicher lokaler Suche restliche Werte im Internet suchen"),
        search);
    ChBAutoSave =
        option("ChBAutoSave",
               QStringLiteral("Nach erfolgreicher Suche neuen Datensatz automatisch speichern"),
               QStringLiteral("Neue Artikel automatisch speichern"), search);
    ChBOverwrite = option(
        "ChBOverwrite", QStringLiteral("Bestehende Einträge überschreiben"),
        QStringLiteral("Bereits bestehende Einträge werden durch das Suchergebnis überschrieben"),
        search);
    searchLayout->addWidget(ChBSearchNet);
    searchLayout->addWidget(ChBAutoSave);
    searchLayout->addWidget(ChBOverwrite);
    layout->addWidget(search);

    // Wraps one checkbox in its own titled group; setParent moves the box from the page into the
    // group.
    const auto single = [page, layout](const QString& title, QCheckBox* box) {
        auto* group = new QGroupBox(title, page);
        auto* groupLayout = new QVBoxLayout(group);
        box->setParent(group);
        groupLayout->addWidget(box);
        layout->addWidget(group);
    };
    ChBNoImgPre = option("ChBNoImgPre", QStringLiteral("Keine Bildvorschau"),
                         QStringLiteral("Keine Vorschau der Bilder anzeigen"), page);
    single(QStringLiteral("Bildvorschau"), ChBNoImgPre);
    const QString noSpare =
        QStringLiteral("Ersatzteilliste nicht anzeigen (Bei Problemen mit PDF- Reader)");
    ChBNoSpareList = option("ChBNoSpareList", noSpare, noSpare, page);
    single(QStringLiteral("Ersatzteilliste"), ChBNoSpareList);
    const QString update =
        QStringLiteral("Beim Programmstart automatisch nach neuen Updates suchen");
    ChBAutoUpdate = option("ChBAutoUpdate", update, update, page);
    single(QStringLiteral("Update"), ChBAutoUpdate);
    layout->addStretch(1);
    return page;
}

SettingsOptions TFrmSettings::options() const
{
    SettingsOptions o;
    o.defaultDecoder = CBDecoder->currentText();
    o.defaultScale = CBNenngr->currentText();
    o.searchNet = ChBSearchNet->isChecked();
    o.autoSave = ChBAutoSave->isChecked();
    o.overwrite = ChBOverwrite->isChecked();
    o.noImagePreview = ChBNoImgPre->isChecked();
    o.noSpareList = ChBNoSpareList->isChecked();
    o.autoUpdate = ChBAutoUpdate->isChecked();
    return o;
}

void TFrmSettings::applyOptions(const SettingsOptions& o)
{
    CBDecoder->setEditText(o.defaultDecoder);
    // findText gives -1 for a scale not in the list; qMax turns that into index 0, the empty item.
    // For example, a stored scale missing from scales() shows as blank.
    CBNenngr->setCurrentIndex(qMax(0, CBNenngr->findText(o.defaultScale)));
    ChBSearchNet->setChecked(o.searchNet);
    ChBAutoSave->setChecked(o.autoSave);
    ChBOverwrite->setChecked(o.overwrite);
    ChBNoImgPre->setChecked(o.noImagePreview);
    ChBNoSpareList->setChecked(o.noSpareList);
    ChBAutoUpdate->setChecked(o.autoUpdate);
}

void TFrmSettings::setPrintColumns(const QStringList& headers, const QList<bool>& ticks)
{
    CheckLBPrint->clear();
    for (int i = 0; i < headers.size(); ++i) {
        // Items can be checked but not selected.
        auto* item = new QListWidgetItem(headers[i].trimmed(), CheckLBPrint);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // A header without a matching tick is ticked; for example, five headers with three ticks
        // leave the last two ticked.
        item->setCheckState(ticks.value(i, true) ? Qt::Checked : Qt::Unchecked);
    }
}

// One value per list item, in the order setPrintColumns was given the headers.
QList<bool> TFrmSettings::printColumnTicks() const
{
    QList<bool> ticks;
    for (int i = 0; i < CheckLBPrint->count(); ++i) {
        ticks.append(CheckLBPrint->item(i)->checkState() == Qt::Checked);
    }
    return ticks;
}

void TFrmSettings::setDecoderChoices(const QStringList& items)
{
    // clear and addItems would replace the typed text. Setting index -1 leaves no item chosen
    // before the saved text is put back, so a default decoder that is not among the new choices
    // survives.
    const QString text = CBDecoder->currentText();
    CBDecoder->clear();
    CBDecoder->addItems(items);
    CBDecoder->setCurrentIndex(-1);
    CBDecoder->setEditText(text);
}

Status TFrmSettings::restoreStore()
{
    return m_formStor->restore();
}

Status TFrmSettings::saveStore()
{
    return m_formStor->save();
}

void TFrmSettings::report(const Status& status)
{
    if (!status) {
        Prompts::instance().error(this, status.message());
    }
}

// Runs after the base class so the window is placed first, then restores the options and rereads
// the table, so file changes made since the last showing appear.
void TFrmSettings::showEvent(QShowEvent* event)
{
    SecondaryWindow::showEvent(event);
    report(restoreStore());
    LoadTable();
}

void TFrmSettings::done(int result)
{
    // Closing in any way keeps the options.
    report(m_formStor->saveOnClose());
    SecondaryWindow::done(result);
}

int TFrmSettings::chosenTable() const
{
    // checkedId is -1 when no button is checked; that case falls back to the producer table.
    return qMax(0, RGDB->checkedId());
}

QString TFrmSettings::tableFile() const
{
    return m_paths.dataFile(QString::fromUtf16(kTableFiles[chosenTable()]));
}

QStringList TFrmSettings::tableValues() const
{
    QStringList values;
    for (int i = 0; i < LBTableValues->count(); ++i) {
        values.append(LBTableValues->item(i)->text());
    }
    return values;
}

void TFrmSettings::LoadTable()
{
    LbLSpareSearch->setEnabled(false);
    EdtSpareSearch->setEnabled(false);
    EdtSpareSearch->clear();
    QStringList entries;
    const Status status = readReferenceFile(tableFile(), entries);
    // A table whose file exists but could not be read is shown empty and
    // cannot be edited, so its file is never written over with a part of it.
    m_tableEditable = status || !QFileInfo::exists(tableFile());
    // Only a failed read of an existing file is reported. A missing file gives an empty table that
    // can be edited with no message.
    if (!status && !m_tableEditable) {
        report(status);
    }
    // The list is kept sorted, which BtnNewValueClick relies on when it picks an insert position
    // with insertSorted.
    sortChoices(entries);
    LBTableValues->clear();
    LBTableValues->addItems(entries);
    EdtValue->clear();
    EdtValue->setEnabled(m_tableEditable);
    // The edit field is now empty and nothing is selected, so at most New is enabled and only for
    // text; an uneditable table disables all three buttons.
    EdtValueChange();
    if (isProducerTable()) {
        LbLSpareSearch->setEnabled(true);
        EdtSpareSearch->setEnabled(true);
    }
}

void TFrmSettings::RGDBClick(int table)
{
    // LoadTable reads the checked id itself through chosenTable.
    Q_UNUSED(table);
    LoadTable();
}

QString TFrmSettings::spareLink(const QString& entry) const
{
    // The settings file is read again on each call, so a link just written by WriteSpareLink is
    // seen at once.
    IniFile ini(m_paths.settingsFile());
    ini.load();
    return ini.value(kSpareLinksSection, entry);
}

// write true stores the link under the entry, false removes the entry's key. The whole file is
// loaded before the change so that saving keeps its other sections.
Status TFrmSettings::WriteSpareLink(const QString& entry, const QString& link, bool write)
{
    IniFile ini(m_paths.settingsFile());
    if (const Status status = ini.load(); !status) {
        return status; // a file we cannot read is never written over
    }
    if (write) {
        ini.setValue(kSpareLinksSection, entry, link);
    } else {
        ini.removeKey(kSpareLinksSection, entry);
    }
    return ini.save();
}

void TFrmSettings::LBTableValuesClick()
{
    QListWidgetItem* item = LBTableValues->currentItem();
    if (!item) {
        return;
    }
    // setText fires textChanged, which already runs EdtValueChange with the old link field.
    EdtValue->setText(item->text());
    if (isProducerTable()) {
        // The box's signals are blocked while the stored link is filled in, so loading a link does
        // not count as an edit that enables Change.
        const QSignalBlocker blocker(EdtSpareSearch);
        EdtSpareSearch->setText(spareLink(item->text()));
    }
    EdtValueChange();
    // Selecting an entry never leaves Change enabled; only a later edit of the value or the link
    // enables it.
    BtnChangeValue->setEnabled(false);
}

// Sets the buttons from the edit text and the selection. With "Roco" selected: text "Roco" enables
// only Delete, "Roco2" enables New and Change, and empty text enables only Delete. With no
// selection only New can be enabled, and only for non-empty text.
void TFrmSettings::EdtValueChange()
{
    if (!m_tableEditable) {
        for (QPushButton* button : {BtnNewValue, BtnChangeValue, BtnDelValue}) {
            button->setEnabled(false);
        }
        return;
    }
    const QString text = EdtValue->text();
    QListWidgetItem* selected = LBTableValues->currentItem();
    // A current item can outlive a cleared selection, so its selected state is checked too.
    if (!selected || !selected->isSelected()) {
        BtnNewValue->setEnabled(!text.isEmpty());
        BtnChangeValue->setEnabled(false);
        BtnDelValue->setEnabled(false);
        return;
    }
    const bool differs = !text.isEmpty() && text != selected->text();
    BtnNewValue->setEnabled(differs);
    BtnChangeValue->setEnabled(differs);
    BtnDelValue->setEnabled(!differs);
}

void TFrmSettings::EdtSpareSearchChange()
{
    // A typed link allows Change even when the value is unchanged, because Change is what stores
    // the link. BtnChangeValueClick does nothing when no item is current.
    BtnChangeValue->setEnabled(m_tableEditable);
}

Status TFrmSettings::writeTable()
{
    // The whole list is written in its shown order.
    return writeReferenceFile(tableFile(), tableValues());
}

void TFrmSettings::BtnNewValueClick()
{
    const QString text = EdtValue->text();
    QStringList values = tableValues();
    // Inserting into a copy of the sorted values only yields the row at which the widget item
    // goes, so the list stays sorted.
    const int at = insertSorted(values, text);
    auto* item = new QListWidgetItem(text);
    LBTableValues->insertItem(at, item);
    // The link is written only when one was typed.
    if (isProducerTable() && !EdtSpareSearch->text().isEmpty()) {
        report(WriteSpareLink(text, EdtSpareSearch->text(), true));
    }
    report(writeTable());
    // The new item becomes the selection, so its text equals the edit text and, as in
    // EdtValueChange, only Delete stays enabled.
    LBTableValues->setCurrentItem(item);
    item->setSelected(true);
    BtnNewValue->setEnabled(false);
    BtnChangeValue->setEnabled(false);
    BtnDelValue->setEnabled(true);
}

void TFrmSettings::BtnChangeValueClick()
{
    QListWidgetItem* item = LBTableValues->currentItem();
    if (!item) {
        return;
    }
    const QString old = item->text();
    const QString text = EdtValue->text();
    // A declined question changes neither the list nor the files.
    if (!Prompts::instance().question(this,
                                      QStringLiteral("Eintrag \"") + old +
                                          QStringLiteral("\" ändern ? (\"") + text +
                                          QStringLiteral("\")"),
                                      QStringLiteral("Ändern?"))) {
        return;
    }
    if (isProducerTable()) {
        // The old entry's link is removed first so a renamed entry leaves no link under its old
        // name; an empty link field therefore drops the link.
        report(WriteSpareLink(old, QString(), false));
    }
    // The renamed item keeps its row and is written there; the list is sorted again only on the
    // next LoadTable.
    item->setText(text);
    if (isProducerTable() && !EdtSpareSearch->text().isEmpty()) {
        report(WriteSpareLink(text, EdtSpareSearch->text(), true));
    }
    report(writeTable());
    BtnChangeValue->setEnabled(false);
}

void TFrmSettings::BtnDelValueClick()
{
    QListWidgetItem* item = LBTableValues->currentItem();
    if (!item) {
        return;
    }
    if (!Prompts::instance().question(
            this, QStringLiteral("Eintrag \"") + EdtValue->text() + QStringLiteral("\" löschen?"),
            QStringLiteral("Löschen?"))) {
        return;
    }
    if (isProducerTable()) {
        // The deleted entry's link goes too, so the settings file keeps no link without an entry.
        report(WriteSpareLink(item->text(), QString(), false));
    }
    delete LBTableValues->takeItem(LBTableValues->row(item));
    report(writeTable());
    // With no current item and an empty edit field, EdtValueChange leaves at most New enabled, and
    // it stays disabled until text is typed.
    LBTableValues->setCurrentItem(nullptr);
    LBTableValues->clearSelection();
    EdtValue->clear();
    EdtValueChange();
}

} // namespace vm
