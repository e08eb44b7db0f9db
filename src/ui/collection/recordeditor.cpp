/*
 * Builds the record editor's widgets (the info strip with its symbols and address display, the
 * model page with the decoder panel, the description page and the spare-part page) and moves
 * values between those fields and a Record. The build methods create the fields the other methods
 * use, so every build method must run before setListKind, fillFields, collect or clearFields;
 * setListKind needs CBArt and PanelDecoder, and collect reads EdtSpareLocal. fillFields and
 * collect form a round trip, with helpers that keep cell texts matching no fixed choice so that a
 * later store does not erase them. The show methods derive pictures from the current field values.
 */
#include "ui/collection/recordeditor.h"

#include "platform/webbrowser.h"
#include "ui/collection/dateedit.h"
#include "ui/collection/descriptionedit.h"

#include "collection/amounts.h"
#include "collection/collection.h"
#include "digital/decoder.h"
#include "digital/functions.h"
#include "reference/vocabularies.h"
#include "ui/collection/amountedit.h"
#include "ui/digital/functionkeytable.h"
#include "ui/digital/sevensegmentdigit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QSvgRenderer>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace vm {

namespace {

// Pixel size of each symbol label and of the pictograms drawn into them; it also sets the info
// panel's minimum height.
constexpr int kSymbolSize = 26;

// Indexed by the current index of CBNenngr, so the order must follow the choices of scales();
// showScaleAndEpochSymbols shows a picture only for indexes 0 to 7, the size of this table.
const char* const kScalePictures[] = {"scale_0",   "scale_1",  "scale_h0", "scale_h0e",
                                      "scale_h0m", "scale_tt", "scale_n",  "scale_z"};
// Indexed by the current index of CBEpoche in the same way, for indexes 0 to 7.
const char* const kEpochPictures[] = {"epoch_1", "epoch_2", "epoch_2a", "epoch_3",
                                      "epoch_4", "epoch_5", "epoch_6",  "epoch_7"};
// Indexed by the number lightPictogram returns; showLightSymbol accepts 0 to 9, the ten entries
// here.
const char* const kLightPictures[] = {
    "light_fwd",    "light_back",   "light_both",    "light_white",    "light_f_fwd",
    "light_f_back", "light_f_both", "light_f_white", "light_interior", "light_f_interior"};

// Draws an SVG from the pictograms resource into a square, transparent pixmap, scaled to fill it;
// if the resource cannot be loaded, the pixmap stays transparent.
QPixmap pictogram(const char* name, int size = kSymbolSize)
{
    QSvgRenderer renderer(QStringLiteral(":/pictograms/%1.svg").arg(QLatin1String(name)));
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

// Sets the object name, which style sheets such as the one on PanelAdress select by, and a tool
// tip only when the hint is not empty. It returns the same pointer, typed as given, so a new
// widget can be named and stored in one expression.
template <typename T> T* named(T* widget, const char* name, const QString& hint = QString())
{
    widget->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) {
        widget->setToolTip(hint);
    }
    return widget;
}

// A fixed-choice box that starts with no choice selected, so nothing is shown until a record fills
// it.
QComboBox* pickBox(const char* name, const QString& hint, const QStringList& items, QWidget* parent)
{
    auto* box = named(new QComboBox(parent), name, hint);
    box->addItems(items);
    box->setCurrentIndex(-1);
    return box;
}

// With NoInsert, text typed into the box is not added to its choices; the collected record takes
// it from currentText.
QComboBox* editableBox(const char* name, const QString& hint, QWidget* parent)
{
    auto* box = named(new QComboBox(parent), name, hint);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(20);
    return box;
}

// The object name is set only when one is given; most captions need none.
QLabel* caption(const QString& text, QWidget* parent, const char* name = nullptr)
{
    auto* label = new QLabel(text, parent);
    if (name) {
        label->setObjectName(QString::fromLatin1(name));
    }
    return label;
}

// Replaces the choices but keeps the shown text: the blocker stops clear and addItems from
// reporting changes, and selectText selects the matching new choice, ignoring case. For example, a
// box showing "abc" whose new list holds "ABC" ends with "ABC" selected; an editable box keeps
// "abc" as typed text if no choice matches.
void setItemsKeepingText(QComboBox* box, const QStringList& items)
{
    const QString text = box->currentText();
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(items);
    RecordEditor::selectText(box, text);
}

} // namespace

// Creates no widgets: every field pointer stays null until the build method that makes it has run.
RecordEditor::RecordEditor(QObject* parent)
    : QObject(parent)
{}

QWidget* RecordEditor::buildInfoPanel(QWidget* parent)
{
    auto* panel = named(new QFrame(parent), "PanelInfo");
    panel->setFrameShape(QFrame::StyledPanel);
    auto* lines = new QVBoxLayout(panel);
    lines->setContentsMargins(6, 4, 6, 4);
    lines->setSpacing(4);

    auto* first = new QHBoxLayout();
    // Starts with no choices; setListKind fills them from the vocabulary of the list kind.
    CBArt = pickBox("CBArt", QStringLiteral("Art des Artikels"), {}, panel);
    CBArt->setMinimumContentsLength(14);
    CBNenngr = pickBox("CBNenngr", QStringLiteral("Nenngröße / Baugröße"), scales(), panel);
    CBEpoche = pickBox("CBEpoche", QStringLiteral("Epoche"), epochs(), panel);
    first->addWidget(caption(QStringLiteral("Art"), panel));
    first->addWidget(CBArt, 2);
    first->addSpacing(8);
    first->addWidget(caption(QStringLiteral("Nenngr."), panel));
    first->addWidget(CBNenngr, 1);
    first->addSpacing(8);
    first->addWidget(caption(QStringLiteral("Epoche"), panel));
    first->addWidget(CBEpoche, 1);
    lines->addLayout(first);

    auto* second = new QHBoxLayout();
    second->setSpacing(4);
    const char* symbolNames[] = {"ImageSym0", "ImageSym1", "ImageSym2", "ImageSym3", "ImageSym4"};
    const QString symbolHints[] = {QStringLiteral("Nenngröße"), QStringLiteral("Epoche"),
                                   QStringLiteral("Licht"), QStringLiteral("Hochleistungsantrieb"),
                                   QStringLiteral("Sound")};
    // Indexes 0 to 4 show scale, epoch, light, high-performance drive and sound, in the order the
    // show methods use; all start hidden.
    for (int i = 0; i < 5; ++i) {
        ImageSym[i] = named(new QLabel(panel), symbolNames[i], symbolHints[i]);
        ImageSym[i]->setFixedSize(kSymbolSize, kSymbolSize);
        ImageSym[i]->hide();
        second->addWidget(ImageSym[i]);
    }
    second->addStretch(1);

    PanelAdress = named(new QFrame(panel), "PanelAdress", QStringLiteral("Digitaladresse"));
    // The selector names this frame by object name, so the black background applies to the frame
    // itself.
    PanelAdress->setStyleSheet(QStringLiteral("QFrame#PanelAdress { background: black; }"));
    auto* digits = new QHBoxLayout(PanelAdress);
    digits->setContentsMargins(3, 2, 3, 2);
    digits->setSpacing(1);
    const char* digitNames[] = {"SevenSegDisp1", "SevenSegDisp2", "SevenSegDisp3", "SevenSegDisp4",
                                "SevenSegDisp5"};
    // Added from index 4 down to 0, so the ten-thousands digit sits leftmost and the units digit
    // rightmost.
    for (int i = 4; i >= 0; --i) {
        SevenSegDisp[i] = named(new SevenSegmentDigit(PanelAdress), digitNames[i]);
        digits->addWidget(SevenSegDisp[i]);
    }
    // Stays hidden until showAddress shows it; it shares the row with the current pictures.
    PanelAdress->hide();
    second->addWidget(PanelAdress);

    PanelAC = named(new QLabel(panel), "PanelAC", QStringLiteral("Wechselstrom"));
    PanelAC->setPixmap(pictogram("ac"));
    PanelAC->hide();
    second->addWidget(PanelAC);
    PanelDC = named(new QLabel(panel), "PanelDC", QStringLiteral("Gleichstrom"));
    PanelDC->setPixmap(pictogram("dc"));
    PanelDC->hide();
    second->addWidget(PanelDC);
    lines->addLayout(second);
    // The second line keeps its height whether or not a picture is shown.
    panel->setMinimumHeight(CBArt->sizeHint().height() + kSymbolSize + 20);
    return panel;
}

QWidget* RecordEditor::buildModelPage(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("ShModel"));
    // Lets the panel grow with the scroll area and scroll only when the area is smaller than the
    // panel's minimum size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    auto* panel = named(new QWidget(scroll), "PanelModel");
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(6, 6, 6, 6);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    int row = 0;

    // setListKind swaps this caption with the accessory text.
    LblBR = caption(QStringLiteral("Baureihe      "), panel, "LblBR");
    EdtBR = named(new QLineEdit(panel), "EdtBR", QStringLiteral("Baureihe bzw. Bezeichnung"));
    grid->addWidget(LblBR, row, 0);
    grid->addWidget(EdtBR, row, 1, 1, 3);
    ++row;

    LblComp = caption(QStringLiteral("Bahnverwaltung"), panel, "LblComp");
    CBComp = editableBox("CBComp", QStringLiteral("Bahnverwaltung"), panel);
    grid->addWidget(LblComp, row, 0);
    grid->addWidget(CBComp, row, 1);
    ++row;

    CBHerst = editableBox("CBHerst", QStringLiteral("Hersteller"), panel);
    EdtBestNr =
        named(new QLineEdit(panel), "EdtBestNr", QStringLiteral("Artikelnummer des Herstellers"));
    grid->addWidget(caption(QStringLiteral("Hersteller"), panel), row, 0);
    grid->addWidget(CBHerst, row, 1);
    grid->addWidget(caption(QStringLiteral("Artikel-Nr"), panel), row, 2);
    grid->addWidget(EdtBestNr, row, 3);
    ++row;

    // Gets no fixed tool tip; fillFields sets it to the whole text of the selected choice.
    CBZustand = pickBox("CBZustand", QString(), conditions(), panel);
    CBZustand->setMinimumContentsLength(12);
    CBZustand->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The box is narrower than its longest choice: the list opens wide enough
    // for every choice, and each choice carries its whole text as tool tip.
    for (int i = 0; i < CBZustand->count(); ++i) {
        CBZustand->setItemData(i, CBZustand->itemText(i), Qt::ToolTipRole);
    }
    // Twenty-four pixels beyond the widest choice leave room for the scroll bar and margins of the
    // opened list.
    CBZustand->view()->setMinimumWidth(CBZustand->view()->sizeHintForColumn(0) + 24);
    ChkOVP = named(new QCheckBox(QStringLiteral("OVP"), panel), "ChkOVP",
                   QStringLiteral("Originalverpackung vorhanden"));
    ChkSET = named(new QCheckBox(QStringLiteral("aus Set"), panel), "ChkSET",
                   QStringLiteral("Teil einer Zugpackung oder eines Sets"));
    auto* checks = new QHBoxLayout();
    checks->addWidget(ChkOVP);
    checks->addWidget(ChkSET);
    checks->addStretch(1);
    grid->addWidget(caption(QStringLiteral("Zustand"), panel), row, 0);
    grid->addWidget(CBZustand, row, 1);
    grid->addLayout(checks, row, 2, 1, 2);
    ++row;

    EdtPrice = named(new AmountEdit(panel), "EdtPrice", QStringLiteral("Kaufpreis"));
    EdtCatWorth = named(new AmountEdit(panel), "EdtCatWorth", QStringLiteral("Katalogwert"));
    grid->addWidget(caption(QStringLiteral("Kaufpreis"), panel), row, 0);
    grid->addWidget(EdtPrice, row, 1);
    grid->addWidget(caption(QStringLiteral("Katalogwert"), panel), row, 2);
    grid->addWidget(EdtCatWorth, row, 3);
    ++row;

    SELength = named(new QSpinBox(panel), "SELength", QStringLiteral("Länge über Puffer in mm"));
    // No upper limit of its own: a longer length in a cell would otherwise be
    // cut down to the limit when the record is stored.
    SELength->setRange(0, std::numeric_limits<int>::max());
    SELength->setSuffix(QStringLiteral(" mm"));
    SEAnz = named(new QSpinBox(panel), "SEAnz", QStringLiteral("Anzahl"));
    // showWholeNumber falls back to 1, this range's lowest value, for an empty cell.
    SEAnz->setRange(1, 9999);
    grid->addWidget(caption(QStringLiteral("Länge (LüP)"), panel), row, 0);
    grid->addWidget(SELength, row, 1);
    grid->addWidget(caption(QStringLiteral("Anzahl"), panel), row, 2);
    grid->addWidget(SEAnz, row, 3);
    ++row;

    DatePicker = named(new DateEdit(panel), "DatePicker", QStringLiteral("Kaufdatum"));
    DatePicker->setCalendarPopup(true);
    DatePicker->setDisplayFormat(shortDateFormat(QLocale()));
    // A box that no record has filled yet shows today.
    DatePicker->setDate(QDate::currentDate());
    EdtYear = named(new QLineEdit(panel), "EdtYear", QStringLiteral("Baujahr(e) des Vorbildes"));
    grid->addWidget(caption(QStringLiteral("Datum"), panel), row, 0);
    grid->addWidget(DatePicker, row, 1);
    grid->addWidget(caption(QStringLiteral("Baujahr(e)"), panel), row, 2);
    grid->addWidget(EdtYear, row, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    column->addLayout(grid);

    PanelDecoder = named(new QFrame(panel), "PanelDecoder");
    PanelDecoder->setFrameShape(QFrame::StyledPanel);
    auto* decoder = new QGridLayout(PanelDecoder);
    decoder->setContentsMargins(6, 6, 6, 6);
    decoder->setHorizontalSpacing(8);
    decoder->setVerticalSpacing(4);
    CBDecoder = editableBox("CBDecoder", QStringLiteral("Antrieb / Decoder"), PanelDecoder);
    LblAdr = caption(QStringLiteral("Adresse"), PanelDecoder, "LblAdr");
    // Its choices come from fillAddressList and depend on the decoder text.
    CBAdr = editableBox("CBAdr", QStringLiteral("Digitaladresse (1 bis 10239)"), PanelDecoder);
    CBAdr->setMaxVisibleItems(16);
    // Completing "3" to "30" would put an address there the user never typed.
    CBAdr->setCompleter(nullptr);
    LblDigFmt = caption(QStringLiteral("Dig. Fmt."), PanelDecoder, "LblDigFmt");
    cbDigFmt = pickBox("cbDigFmt", QStringLiteral("Digitalformat"), digitalFormats(), PanelDecoder);
    CBLight = pickBox("CBLight", QStringLiteral("Licht (F= schaltbar mit F0)"), lightSymbols(),
                      PanelDecoder);
    ChkSound = named(new QCheckBox(QStringLiteral("Sound"), PanelDecoder), "ChkSound",
                     QStringLiteral("Sound"));
    ChkHLA = named(new QCheckBox(QStringLiteral("HLA"), PanelDecoder), "ChkHLA",
                   QStringLiteral("Hochleistungsantrieb"));
    ChkLED = named(new QCheckBox(QStringLiteral("LED"), PanelDecoder), "ChkLED",
                   QStringLiteral("LED Beleuchtung"));
    decoder->addWidget(caption(QStringLiteral("Antrieb/ Decoder"), PanelDecoder), 0, 0);
    decoder->addWidget(CBDecoder, 0, 1);
    decoder->addWidget(LblAdr, 0, 2);
    decoder->addWidget(CBAdr, 0, 3);
    decoder->addWidget(LblDigFmt, 1, 0);
    decoder->addWidget(cbDigFmt, 1, 1);
    decoder->addWidget(caption(QStringLiteral("Licht"), PanelDecoder), 1, 2);
    decoder->addWidget(CBLight, 1, 3);
    auto* marks = new QHBoxLayout();
    marks->addWidget(ChkSound);
    marks->addWidget(ChkHLA);
    marks->addWidget(ChkLED);
    marks->addStretch(1);
    decoder->addLayout(marks, 2, 0, 1, 4);
    VLEFunction = new FunctionKeyTable(PanelDecoder);
    // Tall enough for eight rows at the default row height.
    VLEFunction->setMinimumHeight(VLEFunction->verticalHeader()->defaultSectionSize() * 8);
    decoder->addWidget(VLEFunction, 3, 0, 1, 4);
    // The table's row takes the room, whether the table is shown (digital
    // drive) or not, so the boxes above stay together at the top.
    decoder->setRowStretch(3, 1);
    decoder->setColumnStretch(1, 1);
    decoder->setColumnStretch(3, 1);
    column->addWidget(PanelDecoder, 1);
    // Takes the room of the decoder panel where that is hidden (accessories),
    // so the fields stay at the top.
    column->addStretch(0);

    scroll->setWidget(panel);
    // Runs last, once CBAdr and CBDecoder both exist; the decoder box is still empty, so the list
    // is for an empty decoder text.
    fillAddressList();
    return scroll;
}

QWidget* RecordEditor::buildOriginalPage(QWidget* parent)
{
    auto* page = named(new QWidget(parent), "ShOriginal");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* group = new QGroupBox(QStringLiteral("Beschreibung des Vorbildes"), page);
    auto* inner = new QVBoxLayout(group);
    REBeschr =
        named(new DescriptionEdit(group), "REBeschr", QStringLiteral("Beschreibung Details"));
    // Accepts pasted rich text, not only plain text.
    REBeschr->setAcceptRichText(true);
    inner->addWidget(REBeschr);
    layout->addWidget(group);
    return page;
}

QWidget* RecordEditor::buildSparePage(QWidget* parent)
{
    auto* page = named(new QWidget(parent), "ShSpare");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = named(new QFrame(page), "PanelSpareParts");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 4, 6, 4);
    // The "&" gives the caption an Alt shortcut, and setBuddy passes the focus to the path edit.
    QLabel* label = caption(QStringLiteral("Ersatzteil&liste"), bar);
    row->addWidget(label);
    EdtSpareLocal = named(new QLineEdit(bar), "EdtSpareLocal",
                          QStringLiteral("Lokal gespeicherte Ersatzteilliste"));
    EdtSpareLocal->setProperty("dialogTitle", QStringLiteral("Lokale Ersatzteilliste"));
    EdtSpareLocal->setClearButtonEnabled(true);
    label->setBuddy(EdtSpareLocal);
    row->addWidget(EdtSpareLocal, 1);
    BtnSpareBrowse = named(new QToolButton(bar), "BtnSpareBrowse",
                           QStringLiteral("Lokale Ersatzteilliste auswählen"));
    BtnSpareBrowse->setText(QStringLiteral("…"));
    row->addWidget(BtnSpareBrowse);
    BtnSparePartWindow = named(new QToolButton(bar), "BtnSparePartWindow",
                               QStringLiteral("Ersatzteilliste in eigenem Fenster anzeigen"));
    BtnSparePartWindow->setText(QStringLiteral("Eigenes &Fenster"));
    BtnSparePartWindow->setIcon(bar->style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    BtnSparePartWindow->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    row->addWidget(BtnSparePartWindow);
    layout->addWidget(bar);
    // The browser is made when the page is first shown; until then, and when
    // a document cannot be shown, a line of text stands in its place.
    SpareView = named(new QStackedWidget(page), "PanelSpareView");
    SpareNotice = named(new QLabel(SpareView), "LblSpareNotice");
    SpareNotice->setAlignment(Qt::AlignCenter);
    SpareNotice->setWordWrap(true);
    SpareNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SpareNotice->setMargin(12);
    // The notice is page 0 of the stack and stays current until a caller switches pages.
    SpareView->addWidget(SpareNotice);
    layout->addWidget(SpareView, 1);
    return page;
}

// Makes the browser on the first call and adds it to the stack behind the notice; adding it does
// not make it the current page, so the caller chooses when it is shown.
WebBrowser* RecordEditor::spareBrowser()
{
    if (!WebBrowser1) {
        WebBrowser1 = new WebBrowser(SpareView);
        WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
        SpareView->addWidget(WebBrowser1);
    }
    return WebBrowser1;
}

bool RecordEditor::isAccessoryList() const
{
    // Compares the stored list index with ListSupplies; every accessory-dependent choice in this
    // class goes through here.
    return m_listKind == ListSupplies;
}

void RecordEditor::setListKind(int listIndex)
{
    // Stored first, because isAccessoryList below and later calls read it.
    m_listKind = listIndex;
    // Swaps the Art choices while keeping the Art text of the record shown, where the new
    // vocabulary has it.
    setItemsKeepingText(CBArt, artVocabulary(listIndex));
    const bool accessory = isAccessoryList();
    // Accessory lists have no decoder panel and no railway company; the hidden widgets keep their
    // contents.
    PanelDecoder->setVisible(!accessory);
    LblComp->setVisible(!accessory);
    CBComp->setVisible(!accessory);
    LblBR->setText(accessory ? QStringLiteral("Bezeichnung ") : QStringLiteral("Baureihe      "));
}

void RecordEditor::setProducers(const QStringList& items)
{
    // This setter and the two below replace choices but keep the text the user sees.
    setItemsKeepingText(CBHerst, items);
}

void RecordEditor::setRailCompanies(const QStringList& items)
{
    setItemsKeepingText(CBComp, items);
}

void RecordEditor::setDecoders(const QStringList& items)
{
    setItemsKeepingText(CBDecoder, items);
}

void RecordEditor::setFunctionNames(const QStringList& names)
{
    // Passed on to the function table, which names its keys.
    VLEFunction->setFunctionNames(names);
}

void RecordEditor::selectText(QComboBox* box, const QString& text)
{
    // The lambda gathers the box's item texts into a list for the case-insensitive lookup; a found
    // index of -1 clears the selection.
    const int found = indexOfIgnoringCase(
        [box] {
            QStringList items;
            for (int i = 0; i < box->count(); ++i) {
                items.append(box->itemText(i));
            }
            return items;
        }(),
        text);
    box->setCurrentIndex(found);
    // An editable box never drops a text it cannot find among its choices:
    // storing the record again would otherwise erase it.
    if (box->isEditable() && box->currentText() != text && found < 0) {
        box->setEditText(text);
    }
}

namespace {

// Epoch, scale and condition are picked from fixed choices. A cell text that
// is none of them (from an older version, or typed into the file) is kept for
// the next store, shown greyed in the empty box, until the user picks a
// choice: storing another change must not erase it.
const char* const kKeptText = "keptCellText";

// Meant to run after the box's index is set. With no choice selected, the text goes into the
// kKeptText property and the greyed placeholder; with a choice selected, both become empty. For
// example, an epoch cell matching no epoch leaves the index at -1, so the cell text is kept and
// shown greyed. An empty text clears both.
void keepUnmatchedText(QComboBox* box, const QString& text)
{
    const int index = box->currentIndex();
    const QString kept = index < 0 ? text : QString();
    box->setProperty(kKeptText, kept);
    // Taking the placeholder away from an empty box selects its first
    // choice: the box stays as it was, and no change is reported.
    const QSignalBlocker blocker(box);
    box->setPlaceholderText(kept);
    box->setCurrentIndex(index);
}

// A spin box shows a cell that is no whole number in its range as the cell's
// own text, at its lowest value; the store keeps the cell while the value
// stays there.
void showWholeNumber(QSpinBox* box, const QString& cell, int fallback)
{
    // Example for SEAnz (range 1 to 9999, fallback 1): "3" shows 3; an empty cell shows 1 with no
    // special text; "abc" sets the special text "abc" and the value 1, the minimum, where Qt shows
    // the special text in place of the number.
    const std::optional<int> n = readWholeNumber(cell);
    const bool fits = n && *n >= box->minimum() && *n <= box->maximum();
    // A cell equal to the fallback needs no special text, since the fallback itself can show it.
    box->setSpecialValueText(fits || cell.trimmed() == QString::number(fallback) ? QString()
                                                                                 : cell);
    box->setValue(fits ? *n : (box->specialValueText().isEmpty() ? fallback : box->minimum()));
}

QString pickedOrKeptText(const QComboBox* box)
{
    // A selected choice wins over the kept text; with neither, the result is empty, since a
    // missing property yields an empty string.
    return box->currentIndex() >= 0 ? box->currentText() : box->property(kKeptText).toString();
}

} // namespace

// For a box whose unmatched text must survive the next store.
void RecordEditor::selectOrKeepText(QComboBox* box, const QString& text)
{
    selectText(box, text);
    keepUnmatchedText(box, text);
}

// Each box is set with selectText before keepUnmatchedText, which reads the index selectText
// leaves. Fields this method does not set, such as the decoder box and the sound, HLA, LED and set
// boxes, keep what they showed before.
QStringList RecordEditor::fillFields(const Record& record)
{
    selectText(CBArt, record.art);
    EdtBR->setText(record.series);
    if (!isAccessoryList()) {
        // Skipped for accessory lists, where the box is hidden; it keeps its earlier text.
        selectText(CBComp, record.railCompany);
    }
    selectText(CBEpoche, record.epoch);
    keepUnmatchedText(CBEpoche, record.epoch);
    selectText(CBNenngr, record.scale);
    keepUnmatchedText(CBNenngr, record.scale);
    selectText(CBHerst, record.producer);
    EdtBestNr->setText(record.articleNumber);

    QStringList notAmounts;
    // An amount edit that cannot read its cell reports false; the cell's text is then returned to
    // the caller, for example a price cell holding words in place of an amount.
    if (!EdtPrice->setCellText(record.price)) {
        notAmounts.append(record.price);
    }
    if (!EdtCatWorth->setCellText(record.catalogueValue)) {
        notAmounts.append(record.catalogueValue);
    }
    showWholeNumber(SELength, record.length, 0);
    showWholeNumber(SEAnz, record.quantity, 1);
    {
        // The blocker keeps the date change from reporting an edit while a record is loaded; an
        // empty or unreadable date cell shows today.
        const QSignalBlocker blocker(DatePicker);
        const QDate date = readDateCell(record.date, QLocale());
        DatePicker->setDate(date.isValid() ? date : QDate::currentDate());
    }
    EdtYear->setText(record.year);

    // The condition whose text begins with the cell, the last one if several.
    int condition = -1;
    if (!record.condition.isEmpty()) {
        for (int i = 0; i < CBZustand->count(); ++i) {
            // Prefix match with the stored letter: collect stores the first letter of the chosen
            // condition, and this loop finds a choice beginning with it again. An empty cell is
            // skipped, since every text starts with the empty string.
            if (CBZustand->itemText(i).startsWith(record.condition)) {
                condition = i;
            }
        }
    }
    CBZustand->setCurrentIndex(condition);
    keepUnmatchedText(CBZustand, record.condition);
    // The box is narrower than its choices, so the tool tip carries the whole condition; with none
    // selected it is empty.
    CBZustand->setToolTip(CBZustand->currentText());
    ChkOVP->setChecked(record.ovp);
    return notAmounts;
}

// Reads every field, hidden ones included; for accessory lists the railway company is whatever the
// hidden box still shows.
Record RecordEditor::collect() const
{
    Record record;
    record.art = CBArt->currentText();
    record.series = EdtBR->text();
    record.railCompany = CBComp->currentText();
    // Epoch and scale give the selected choice or the kept unmatched text, so an unknown cell
    // survives the store.
    record.epoch = pickedOrKeptText(CBEpoche);
    record.scale = pickedOrKeptText(CBNenngr);
    record.producer = CBHerst->currentText();
    record.articleNumber = EdtBestNr->text();
    record.decoder = CBDecoder->currentText();
    record.address = CBAdr->currentText();
    record.light = CBLight->currentText();
    record.digitalFormat = cbDigFmt->currentText();
    // Copies every function key value, from 0 to kKeyCount - 1.
    for (int key = 0; key < FunctionKeyTable::kKeyCount; ++key) {
        record.functions[key] = VLEFunction->value(key);
    }
    record.sound = ChkSound->isChecked();
    record.hla = ChkHLA->isChecked();
    record.led = ChkLED->isChecked();
    record.inSet = ChkSET->isChecked();
    // A selected condition is stored by its first letter only; otherwise the kept cell text goes
    // back unchanged.
    record.condition = CBZustand->currentIndex() >= 0 ? CBZustand->currentText().left(1)
                                                      : pickedOrKeptText(CBZustand);
    record.ovp = ChkOVP->isChecked();
    record.price = EdtPrice->storedText();
    record.catalogueValue = EdtCatWorth->storedText();
    // Written from the spin box values, so a cell shown as special text comes back as the box's
    // minimum number.
    record.length = QString::number(SELength->value());
    record.quantity = QString::number(SEAnz->value());
    // A text that is no date is handed on as typed, so the store can name it.
    record.date = DatePicker->hasValidDate() ? dateCellText(DatePicker->date(), QLocale())
                                             : DatePicker->text();
    record.year = EdtYear->text();
    // The picture list is kept in the member, not in a widget, and is copied as it stands.
    record.pictures = pictures;
    record.sparePartPath = EdtSpareLocal->text();
    return record;
}

void RecordEditor::clearFields()
{
    CBArt->setCurrentIndex(-1);
    EdtBR->clear();
    CBComp->setCurrentIndex(-1);
    CBComp->setEditText(QString());
    CBHerst->setCurrentIndex(-1);
    CBHerst->setEditText(QString());
    EdtBestNr->clear();
    EdtPrice->clearAmount();
    EdtCatWorth->clearAmount();
    EdtYear->clear();
    CBEpoche->setCurrentIndex(-1);
    // With an empty text, the kept text and the greyed placeholder are cleared, so the previous
    // record's unmatched epoch cannot reach the new one.
    keepUnmatchedText(CBEpoche, QString());
    CBNenngr->setCurrentIndex(-1);
    keepUnmatchedText(CBNenngr, QString());
    {
        const QSignalBlocker blocker(DatePicker);
        DatePicker->setDate(QDate::currentDate());
    }
    CBAdr->setCurrentIndex(-1);
    CBAdr->setEditText(QString());
    // A new record never takes over the digital format of the record shown
    // before, whatever the default drive is.
    cbDigFmt->setCurrentIndex(0);
    // Index 0 is selected, so this clears any kept text of the previous record.
    keepUnmatchedText(cbDigFmt, QString());
    CBLight->setCurrentIndex(-1);
    keepUnmatchedText(CBLight, QString());
    VLEFunction->clearValues();
    ChkSound->setChecked(false);
    ChkHLA->setChecked(false);
    ChkOVP->setChecked(false);
    ChkLED->setChecked(false);
    ChkSET->setChecked(false);
    // Runs after the boxes are unchecked so the HLA and sound symbols are hidden.
    showCheckSymbols();
    CBZustand->setCurrentIndex(-1);
    keepUnmatchedText(CBZustand, QString());
    CBZustand->setToolTip(QString());
    REBeschr->clear();
    // Cleared so the spin boxes show plain numbers again instead of a previous record's cell text.
    SELength->setSpecialValueText(QString());
    SEAnz->setSpecialValueText(QString());
    SELength->setValue(0);
}

void RecordEditor::showScaleAndEpochSymbols()
{
    // The index picks the picture; -1 (no choice) or an index past the table hides the symbol.
    const int scale = CBNenngr->currentIndex();
    ImageSym[0]->setVisible(scale >= 0 && scale < 8);
    if (scale >= 0 && scale < 8) {
        ImageSym[0]->setPixmap(pictogram(kScalePictures[scale]));
        ImageSym[0]->setToolTip(QStringLiteral("Nenngröße ") + CBNenngr->currentText());
    }
    const int epoch = CBEpoche->currentIndex();
    ImageSym[1]->setVisible(epoch >= 0 && epoch < 8);
    if (epoch >= 0 && epoch < 8) {
        ImageSym[1]->setPixmap(pictogram(kEpochPictures[epoch]));
        ImageSym[1]->setToolTip(QStringLiteral("Epoche ") + CBEpoche->currentText());
    }
}

void RecordEditor::showCheckSymbols()
{
    // The two pictures are loaded only once, on the first call, when the label has none yet.
    if (ImageSym[3]->pixmap().isNull()) {
        ImageSym[3]->setPixmap(pictogram("hla"));
        ImageSym[4]->setPixmap(pictogram("sound"));
    }
    // Visibility follows the check boxes, so this must run again after either box changes.
    ImageSym[3]->setVisible(ChkHLA->isChecked());
    ImageSym[4]->setVisible(ChkSound->isChecked());
}

void RecordEditor::showLightSymbol()
{
    // Light texts are mapped to a picture number by lightPictogram, which also depends on the list
    // kind; numbers outside 0 to 9 hide the symbol.
    const int number = lightPictogram(CBLight->currentText(), isAccessoryList());
    ImageSym[2]->setVisible(number >= 0 && number < 10);
    if (number >= 0 && number < 10) {
        ImageSym[2]->setPixmap(pictogram(kLightPictures[number]));
        ImageSym[2]->setToolTip(QStringLiteral("Licht ") + CBLight->currentText());
    }
}

void RecordEditor::showAddress(const QString& text)
{
    const std::optional<AddressDisplay> display = addressDisplay(text, isAccessoryList());
    // With no display result, the panel is left as it was, hidden or shown with the earlier
    // digits.
    if (!display) {
        return;
    }
    if (!display->visible) {
        PanelAdress->hide();
        return;
    }
    // digits[] runs from the ten-thousands to the units.
    for (int i = 0; i < 5; ++i) {
        // digits[0] goes to SevenSegDisp[4] and digits[4] to SevenSegDisp[0], following the
        // header's order of units at index 0.
        SevenSegmentDigit* digit = SevenSegDisp[4 - i];
        digit->setValue(display->digits[i]);
        digit->setLit(display->lit[i]);
    }
    // The address display and the current pictures share the row, so showing the address hides
    // both pictures.
    PanelAC->hide();
    PanelDC->hide();
    PanelAdress->show();
}

void RecordEditor::fillAddressList()
{
    // The typed address is saved before clear, which would otherwise lose it.
    const QString text = CBAdr->currentText();
    const QSignalBlocker blocker(CBAdr);
    CBAdr->clear();
    // With no decoder box yet, the choices are those for an empty decoder text.
    CBAdr->addItems(addressChoices(CBDecoder ? CBDecoder->currentText() : QString()));
    // No choice is selected; the saved text is written back as edit text, so rebuilding the list
    // never replaces the address with a choice.
    CBAdr->setCurrentIndex(-1);
    CBAdr->setEditText(text);
}

void RecordEditor::setCurrentPicture(bool ac, bool dc)
{
    PanelAC->setVisible(ac);
    PanelDC->setVisible(dc);
    // Showing either picture hides the address display; with both false, the address display is
    // left as it was.
    if (ac || dc) {
        PanelAdress->hide();
    }
}

} // namespace vm
