/*
 * The product search window: builds its controls, loads the producer list and that producer's
 * local catalogue, and looks one article up in the catalogue, on the producer's web site, or both.
 * A search runs on the user-interface thread. setSearching brackets each search, and the search,
 * network and browser callbacks read m_cancelled, so "Abbrechen" ends it. Opening calls prepare,
 * then showEvent, which starts a short timer whose handler fills the producer list and may start
 * the search at once. The main window reads result() after acceptance.
 */
#include "ui/search/searchwindow.h"

#include "common/atomicfile.h"
#include "common/richtext.h"
#include "images/thumbnails.h"
#include "platform/httpclient.h"
#include "platform/prompts.h"
#include "platform/webbrowser.h"
#include "reference/windowstores.h"
#include "ui/images/picturepanel.h"
#include "ui/reference/formstorebinding.h"
#include "ui/search/searchsources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace vm {

namespace {

QLabel* labelFor(const QString& caption, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

QComboBox* choiceBox(const char* name, const QString& hint, bool editable, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(hint);
    box->setEditable(editable);
    if (editable) {
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    return box;
}

// Entries of a sorted box: alphabetical without regard to letter case.
QStringList sortedEntries(QStringList entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

void setEntries(QComboBox* box, const QStringList& entries)
{
    // Signals are blocked so refilling never reaches a connected handler; the box ends with no
    // entry selected and, when editable, no text.
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(entries);
    box->setCurrentIndex(-1);
    if (box->isEditable()) {
        box->setEditText(QString());
    }
}

// Snapshot of a box for the web search: all entries, the selected index (-1 for none) and the
// shown text, which in an editable box may be typed.
SearchChoice choiceOf(const QComboBox* box)
{
    SearchChoice choice;
    for (int i = 0; i < box->count(); ++i) {
        choice.entries.append(box->itemText(i));
    }
    choice.selected = box->currentIndex();
    choice.text = box->currentText();
    return choice;
}

void showChoice(QComboBox* box, const SearchChoice& choice)
{
    const QSignalBlocker blocker(box);
    // An index past the entries becomes no selection: selected 5 in a box of 3 entries gives -1.
    box->setCurrentIndex(choice.selected < box->count() ? choice.selected : -1);
    if (box->isEditable()) {
        box->setEditText(choice.text);
    }
}

// nullopt when no entry is selected, so an unchosen box differs from a chosen entry with empty
// text.
std::optional<QString> selectedText(const QComboBox* box)
{
    if (box->currentIndex() < 0) {
        return std::nullopt;
    }
    return box->currentText();
}

// Selects the entry equal to text (letter case ignored); none when there is
// no such entry.
void selectByText(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(text.isEmpty() ? -1 : box->findText(text, Qt::MatchFixedString));
}

// Status text while the local catalogue is searched.
constexpr QStringView kLocalStep = u"Lokaler Katalog";

} // namespace

TFrmSearchCSV::TFrmSearchCSV(const ProgramPaths& paths, QWidget* parent)
    : SecondaryWindow("FrmSearchCSV", QStringLiteral("Produkt suchen"), parent)
    , m_paths(paths)
    , m_formStor(
          std::make_unique<FormStoreBinding>(this, searchWindowStore(), paths.settingsFile()))
    , m_http(std::make_unique<HttpClient>())
    , m_httpSource(std::make_unique<HttpClientSource>(*m_http))
    , m_pages(std::make_unique<BrowserPageSource>(this, [this] { return m_cancelled; }))
{
    setModal(true);
    setProperty("helpTopic", 16);
    m_http->setObjectName(QStringLiteral("IdHTTP1"));
    buildControls();

    // A single-shot timer lets showEvent return before the producer list and catalogue are read,
    // so the window appears first.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, &TFrmSearchCSV::TimerTimer);
}

TFrmSearchCSV::~TFrmSearchCSV() = default;

void TFrmSearchCSV::buildControls()
{
    auto* layout = new QVBoxLayout(this);

    // The article asked for.
    auto* query = new QGridLayout;
    CBProducer = choiceBox("CBProducer", QStringLiteral("Hersteller des Artikels"), false, this);
    EdtArtNum = new QLineEdit(this);
    EdtArtNum->setObjectName(QStringLiteral("EdtArtNum"));
    EdtArtNum->setToolTip(QStringLiteral("Nummer des Artikels"));
    BtnSearch = new QPushButton(QStringLiteral("&Suchen"), this);
    BtnSearch->setObjectName(QStringLiteral("BtnSearch"));
    BtnSearch->setToolTip(QStringLiteral("Artikel suchen"));
    // Stays disabled until SomethingChange sees a producer and an article number.
    BtnSearch->setEnabled(false);
    BtnSearch->setDefault(true);
    CBNoLocalDB = new QCheckBox(QStringLiteral("nicht in &lokaler Datenbank suchen"), this);
    CBNoLocalDB->setObjectName(QStringLiteral("CBNoLocalDB"));
    CBNoLocalDB->setToolTip(QStringLiteral("nur auf der Herstellerseite im Internet suchen"));
    CBFoundArtNo =
        choiceBox("CBFoundArtNo", QStringLiteral("Alle in der Datenbank passende  Artikelnummern"),
                  false, this);
    query->addWidget(labelFor(QStringLiteral("&Hersteller:"), CBProducer, this), 0, 0);
    query->addWidget(CBProducer, 0, 1);
    query->addWidget(labelFor(QStringLiteral("Art.&Nummer: "), EdtArtNum, this), 0, 2);
    query->addWidget(EdtArtNum, 0, 3);
    query->addWidget(BtnSearch, 0, 4);
    query->addWidget(CBNoLocalDB, 1, 1, 1, 4);
    query->addWidget(labelFor(QStringLiteral("&Gefundene Art.Nr.:"), CBFoundArtNo, this), 2, 0);
    query->addWidget(CBFoundArtNo, 2, 1);
    query->setColumnStretch(1, 1);
    query->setColumnStretch(3, 1);

    // Where the shown result comes from; shown only.
    auto* source = new QGroupBox(QStringLiteral("Datenquelle"), this);
    source->setObjectName(QStringLiteral("RGDB"));
    auto* sourceLayout = new QHBoxLayout(source);
    RGDBLocal = new QRadioButton(QStringLiteral("lokale Datenbank"), source);
    RGDBWeb = new QRadioButton(QStringLiteral("Herstellerseite"), source);
    RGDBLocal->setChecked(true);
    // Display only: no focus and no mouse input, so only setSource changes which source is shown.
    for (QRadioButton* button : {RGDBLocal, RGDBWeb}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAttribute(Qt::WA_TransparentForMouseEvents);
        sourceLayout->addWidget(button);
    }
    query->addWidget(source, 2, 2, 1, 3);
    layout->addLayout(query);

    // The result: fields on the left, the picture on the right.
    auto* resultBox = new QGroupBox(QStringLiteral("Suchergebnis"), this);
    auto* resultLayout = new QHBoxLayout(resultBox);
    auto* fields = new QGridLayout;
    CBArt = choiceBox("CBArt", QStringLiteral("Art des Artikels"), false, resultBox);
    EdtBR = new QLineEdit(resultBox);
    EdtBR->setObjectName(QStringLiteral("EdtBR"));
    EdtBR->setToolTip(QStringLiteral("Baureihe"));
    CBComp = choiceBox("CBComp", QStringLiteral("Bahnverwaltung"), true, resultBox);
    CBEpoche = choiceBox("CBEpoche", QStringLiteral("Epoche"), false, resultBox);
    // Epochs and scales come from fixed lists here; prepare never replaces them.
    CBEpoche->addItems(catalogueEpochs());
    CBEpoche->setCurrentIndex(-1);
    CBNenngr = choiceBox("CBNenngr", QStringLiteral("Nenngröße / Baugröße"), false, resultBox);
    CBNenngr->addItems(catalogueScales());
    CBNenngr->setCurrentIndex(-1);
    EdtYear = new QLineEdit(resultBox);
    EdtYear->setObjectName(QStringLiteral("EdtYear"));
    EdtYear->setToolTip(QStringLiteral("Baujahr(e)"));
    SELength = new QSpinBox(resultBox);
    SELength->setObjectName(QStringLiteral("SELength"));
    SELength->setToolTip(QStringLiteral("Länge (LüP) des Artikels"));
    SELength->setRange(0, 99999);
    CBDecoder = choiceBox("CBDecoder", QStringLiteral("Antrieb / Decoder"), true, resultBox);

    int row = 0;
    // Puts a caption in column 0 and the field, or the field followed by a unit label, in column
    // 1, then moves to the next row.
    const auto addField = [&](const QString& caption, QWidget* field, QWidget* after = nullptr) {
        fields->addWidget(labelFor(caption, field, resultBox), row, 0);
        if (after) {
            auto* line = new QHBoxLayout;
            line->addWidget(field);
            line->addWidget(after);
            line->addStretch(1);
            fields->addLayout(line, row, 1);
        } else {
            fields->addWidget(field, row, 1);
        }
        ++row;
    };
    addField(QStringLiteral("&Art"), CBArt);
    addField(QStringLiteral("&Baureihe "), EdtBR);
    addField(QStringLiteral("Bahn&verwaltung"), CBComp);
    addField(QStringLiteral("&Epoche"), CBEpoche);
    addField(QStringLiteral("Nenn&gr."), CBNenngr);
    addField(QStringLiteral("Bau&jahr(e) "), EdtYear);
    addField(QStringLiteral("Län&ge (LüP)"), SELength, new QLabel(QStringLiteral("mm"), resultBox));
    addField(QStringLiteral("Antrieb/ &Decoder"), CBDecoder);
    fields->setColumnStretch(1, 1);
    resultLayout->addLayout(fields, 1);

    Image1 = new PictureView(resultBox);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setMinimumSize(240, 160);
    resultLayout->addWidget(Image1, 1);
    layout->addWidget(resultBox);

    auto* descBox = new QGroupBox(QStringLiteral("Beschreibung"), this);
    auto* descLayout = new QVBoxLayout(descBox);
    REDesc = new QTextEdit(descBox);
    REDesc->setObjectName(QStringLiteral("REDesc"));
    REDesc->setToolTip(QStringLiteral("Beschreibung Details"));
    REDesc->setAcceptRichText(false);
    descLayout->addWidget(REDesc);
    layout->addWidget(descBox, 1);

    // The step the search is at, and the buttons.
    auto* bottom = new QHBoxLayout;
    LblStatus = new QLabel(this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    LblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    BtnOK = new QPushButton(QStringLiteral("Ü&bernehmen"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setToolTip(QStringLiteral("Daten übernehmen"));
    BtnOK->setEnabled(false);
    BtnOK->setAutoDefault(false);
    BtnAbort = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnAbort->setObjectName(QStringLiteral("BtnAbort"));
    BtnAbort->setToolTip(QStringLiteral("Fenster schließen, nichts übernehmen"));
    BtnAbort->setAutoDefault(false);
    bottom->addWidget(LblStatus, 1);
    bottom->addWidget(BtnOK);
    bottom->addWidget(BtnAbort);
    layout->addLayout(bottom);

    // Programmatic changes of CBProducer and CBFoundArtNo are made under QSignalBlocker, so these
    // handlers run only on user choices or explicit calls.
    connect(CBProducer, &QComboBox::currentIndexChanged, this, &TFrmSearchCSV::CBProducerChange);
    connect(EdtArtNum, &QLineEdit::textChanged, this, &TFrmSearchCSV::SomethingChange);
    connect(CBFoundArtNo, &QComboBox::currentIndexChanged, this,
            &TFrmSearchCSV::CBFoundArtNoChange);
    connect(BtnSearch, &QPushButton::clicked, this, &TFrmSearchCSV::SearchArticle);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAbort, &QPushButton::clicked, this, &TFrmSearchCSV::abortOrClose);

    EdtArtNum->setFocus();
    resize(720, 600);
}

void TFrmSearchCSV::setWaitLimits(int connectMs, int idleMs, int pageMs)
{
    // Network bounds go to the HTTP client, the page bound to the browser source.
    m_http->setTimeouts(connectMs, idleMs);
    m_pages->setWaitLimit(pageMs);
}

void TFrmSearchCSV::prepare(const SearchRequest& request)
{
    // Only the Art entries are sorted; companies and decoders keep the given order.
    m_request = request;
    setSource(false);
    EdtArtNum->setText(request.articleNumber);
    setEntries(CBArt, sortedEntries(request.arts));
    setEntries(CBComp, request.companies);
    setEntries(CBDecoder, request.decoders);
    LblStatus->clear();
}

void TFrmSearchCSV::showEvent(QShowEvent* event)
{
    SecondaryWindow::showEvent(event);
    // Restores the stored form state on each showing; a failure is reported, and the window opens
    // anyway.
    if (const Status status = m_formStor->restore(); !status) {
        Prompts::instance().error(this, status.message());
    }
    // The browser source must stay hidden even if the window's showing would show it.
    if (m_pages->browser()) {
        m_pages->browser()->hide();
    }
    EdtArtNum->setFocus();
    m_timer->start();
}

// Runs once per showing: LoadProducerList selects entry 0, and the request's producer then
// replaces that choice, case ignored; a producer not in the list leaves none selected.
void TFrmSearchCSV::TimerTimer()
{
    m_timer->stop();
    LoadProducerList();
    {
        const QSignalBlocker blocker(CBProducer);
        CBProducer->setCurrentIndex(
            m_request.producer.isEmpty()
                ? -1
                : CBProducer->findText(m_request.producer, Qt::MatchFixedString));
    }
    // Called directly because the selection above was made with signals blocked; this loads the
    // chosen producer's catalogue and updates the search button.
    CBProducerChange();
    // A request naming both a listed producer and an article number searches at once.
    if (!EdtArtNum->text().isEmpty() && !CBProducer->currentText().isEmpty()) {
        SearchArticle();
    }
}

void TFrmSearchCSV::LoadProducerList()
{
    ClearSearchResult();
    {
        const QSignalBlocker blocker(CBProducer);
        CBProducer->clear();
    }
    // The catalogue is emptied here; TimerTimer loads it again through CBProducerChange.
    m_catalogue = Catalogue();
    QStringList problems;
    // A failed profile load does not stop the producer list from loading; all problems are shown
    // together, separated by a blank line.
    if (const Status status = m_profiles.load(m_paths.withExtension(QStringLiteral(".plk")));
        !status) {
        problems.append(status.message());
    }
    QStringList producers;
    if (const Status status = vm::LoadProducerList(m_paths.dataFolder(), m_profiles, producers);
        !status) {
        problems.append(status.message());
    }
    const QSignalBlocker blocker(CBProducer);
    CBProducer->addItems(producers);
    CBProducer->setCurrentIndex(producers.isEmpty() ? -1 : 0);
    if (!problems.isEmpty()) {
        Prompts::instance().error(this, problems.join(QStringLiteral("\n\n")));
    }
}

void TFrmSearchCSV::CBProducerChange()
{
    // The old match refers to rows of the previous catalogue.
    m_match = CatalogueMatch();
    const Status status = m_catalogue.load(m_paths.dataFolder(), CBProducer->currentText());
    // Button state is updated before any error prompt, so it matches the new producer even when
    // the catalogue failed to load.
    SomethingChange();
    if (!status) {
        Prompts::instance().error(this, status.message());
    }
}

void TFrmSearchCSV::SomethingChange()
{
    // Enabled only when no search runs and producer and article number are both non-empty.
    BtnSearch->setEnabled(!m_searching && !CBProducer->currentText().isEmpty() &&
                          !EdtArtNum->text().isEmpty());
}

// Empties the shown result; CBDecoder keeps its value, and the found-numbers list is cleared
// without running CBFoundArtNoChange.
void TFrmSearchCSV::ClearSearchResult()
{
    Image1->clear();
    BtnOK->setEnabled(false);
    CBArt->setCurrentIndex(-1);
    CBComp->setCurrentIndex(-1);
    CBComp->setEditText(QString());
    CBEpoche->setCurrentIndex(-1);
    CBNenngr->setCurrentIndex(-1);
    EdtBR->clear();
    EdtYear->clear();
    REDesc->clear();
    SELength->setValue(0);
    {
        const QSignalBlocker blocker(CBFoundArtNo);
        CBFoundArtNo->clear();
    }
    m_match = CatalogueMatch();
    m_pictureFile.clear();
    m_pictureIsDownload = false;
}

void TFrmSearchCSV::setSource(bool web)
{
    (web ? RGDBWeb : RGDBLocal)->setChecked(true);
}

// Starting resets m_cancelled; ending leaves it set so finishSearch can report the cancellation.
// Inputs are locked while a search runs.
void TFrmSearchCSV::setSearching(bool searching)
{
    m_searching = searching;
    if (searching) {
        m_cancelled = false;
        setCursor(Qt::BusyCursor);
        BtnAbort->setToolTip(QStringLiteral("Suche abbrechen"));
    } else {
        unsetCursor();
        BtnAbort->setToolTip(QStringLiteral("Fenster schließen, nichts übernehmen"));
    }
    for (QWidget* control :
         {static_cast<QWidget*>(CBProducer), static_cast<QWidget*>(EdtArtNum),
          static_cast<QWidget*>(CBFoundArtNo), static_cast<QWidget*>(CBNoLocalDB)}) {
        control->setEnabled(!searching);
    }
    SomethingChange();
}

void TFrmSearchCSV::SearchArticle()
{
    // Guards against re-entry, since the search processes events and a second click could
    // otherwise arrive mid-search.
    if (m_searching) {
        return;
    }
    setSearching(true);
    bool okEnabled = false;
    const QString number = EdtArtNum->text();
    if (!number.isEmpty()) {
        setSource(false);
        ClearSearchResult();
        LblStatus->setText(kLocalStep.toString());
        // CBNoLocalDB skips the catalogue: an empty match sends the search straight to the site
        // with the fields cleared.
        const CatalogueMatch match =
            CBNoLocalDB->isChecked() ? CatalogueMatch() : m_catalogue.FindInCatalogue(number);
        if (!match.found()) {
            // Nothing found locally: OK is enabled only if the site yields a result.
            okEnabled = SearchProducerSite(true, false);
        } else {
            setSource(false);
            // A local hit already enables OK; the optional web search that follows does not clear
            // fields, and its failure keeps OK enabled.
            okEnabled = true;
            m_match = match;
            {
                const QSignalBlocker blocker(CBFoundArtNo);
                CBFoundArtNo->addItems(match.foundNumbers);
                CBFoundArtNo->setCurrentIndex(0);
            }
            FillFromCatalogueRow(match.firstRow);
            if (m_request.searchWebAfterLocal && !m_cancelled) {
                okEnabled = SearchProducerSite(false, true);
            }
        }
    }
    // An empty article number skips both steps and ends as not found.
    finishSearch(okEnabled);
}

void TFrmSearchCSV::finishSearch(bool okEnabled)
{
    // The status reports cancellation first, then the source shown by the radio buttons, then not
    // found.
    const bool cancelled = m_cancelled;
    setSearching(false);
    BtnOK->setEnabled(okEnabled);
    if (cancelled) {
        LblStatus->setText(QStringLiteral("Suche abgebrochen."));
    } else if (okEnabled) {
        LblStatus->setText(RGDBWeb->isChecked()
                               ? QStringLiteral("Artikel auf der Herstellerseite gefunden.")
                               : QStringLiteral("Artikel in der lokalen Datenbank gefunden."));
    } else {
        LblStatus->setText(QStringLiteral("Artikel nicht gefunden."));
    }
    // Lets the new status paint before listeners of searchFinished run.
    QCoreApplication::processEvents();
    Q_EMIT searchFinished();
    // A close asked for during the search happens now; m_searching is false, so reject reaches
    // SecondaryWindow::reject.
    if (m_closeAfterSearch) {
        m_closeAfterSearch = false;
        reject();
    }
}

void TFrmSearchCSV::CBFoundArtNoChange()
{
    // Only a user choice among local matches while idle refills the fields.
    if (m_searching || !m_match.found() || CBFoundArtNo->currentIndex() < 0) {
        return;
    }
    // Keeps OK as it was, since switching to another found number does not change whether
    // something was found.
    const bool okEnabled = BtnOK->isEnabled();
    // Marks a search because the row may need a picture fetched from the site.
    setSearching(true);
    FillFromCatalogueRow(m_match.rowOf(CBFoundArtNo->currentIndex()));
    finishSearch(okEnabled);
}

void TFrmSearchCSV::FillFromCatalogueRow(int row)
{
    CatalogueResult filled;
    // Fields that were filled are shown even when the status reports an error; the error prompt
    // comes last.
    const Status status = m_catalogue.FillFromCatalogueRow(row, EdtArtNum->text(), filled);
    if (filled.epoch) {
        selectByText(CBEpoche, *filled.epoch);
    }
    if (filled.series) {
        EdtBR->setText(*filled.series);
    }
    if (filled.years) {
        EdtYear->setText(*filled.years);
    }
    if (filled.company) {
        // The company is shown as typed text, whether or not the list holds it.
        CBComp->setCurrentIndex(-1);
        CBComp->setEditText(*filled.company);
    }
    if (filled.pictureFile) {
        QString picture = *filled.pictureFile;
        bool download = false;
        // A catalogue row naming an empty picture file fetches the picture from the producer's
        // site instead; that file counts as a download.
        if (picture.isEmpty()) {
            SearchContext context = searchContext();
            LblStatus->setText(QStringLiteral("Bild wird auf der Herstellerseite gesucht ..."));
            picture = FetchProducerPicture(m_profiles, CBProducer->currentText(), EdtArtNum->text(),
                                           QString(), m_paths.downloadFolder(), context);
            download = true;
        }
        // Picture state is reset first, so a file that cannot be shown leaves no picture and none
        // is taken over.
        m_pictureFile.clear();
        m_pictureIsDownload = false;
        Image1->clear();
        if (!picture.isEmpty() && showPictureFile(picture)) {
            m_pictureFile = picture;
            m_pictureIsDownload = download;
        }
    }
    if (filled.scale) {
        selectByText(CBNenngr, *filled.scale);
    }
    if (!status) {
        Prompts::instance().error(this, status.message());
    }
}

SearchContext TFrmSearchCSV::searchContext()
{
    // Binds both sources; the callbacks read m_cancelled, show the current step in the status line
    // and process events, so "Abbrechen" is handled during the search.
    SearchContext context{*m_httpSource, *m_pages};
    context.cancelled = [this] {
        return m_cancelled;
    };
    context.progress = [this](const QString& step) {
        LblStatus->setText(step);
    };
    context.processEvents = [] {
        QCoreApplication::processEvents();
    };
    return context;
}

// clear is true for a web-only search; okEnabled is false there and true after a local hit.
bool TFrmSearchCSV::SearchProducerSite(bool clear, bool okEnabled)
{
    const QString number = EdtArtNum->text();
    SearchContext context = searchContext();
    SearchFields fields = fieldsFromControls();
    const bool found =
        ExtractArticleDetails(m_profiles, CBProducer->currentText(), number, clear, fields, context,
                              [this](const QString& page) { writeDebugPage(page); });
    // Whatever the site filled is shown, even on cancellation or failure.
    controlsFromFields(fields);
    if (m_cancelled) {
        return okEnabled;
    }
    if (found) {
        LblStatus->setText(QStringLiteral("Bild wird auf der Herstellerseite gesucht ..."));
        const QString picture =
            FetchProducerPicture(m_profiles, CBProducer->currentText(), number, fields.pictureLink,
                                 m_paths.downloadFolder(), context);
        // A picture the site does not give, or a file that is no picture,
        // leaves the picture shown so far: the picture taken over is always
        // the one the window shows.
        if (!m_cancelled && !picture.isEmpty() && showPictureFile(picture)) {
            m_pictureFile = picture;
            m_pictureIsDownload = true;
        }
        setSource(true);
        // The site's page counts as found only if the shown fields then hold a result.
        if (HasSearchResult(fieldsFromControls())) {
            return true;
        }
    }
    if (m_cancelled) {
        return okEnabled;
    }
    Prompts::instance().error(
        this,
        QStringLiteral("Artikelnummer %1 nicht auf der Herstellerseite gefunden!").arg(number),
        QStringLiteral("Artikel unbekannt!"));
    // Page found but no usable result gives false; page not found keeps the earlier state.
    // Example: local hit (okEnabled true), site unknown: error prompt, returns true.
    return found ? false : okEnabled;
}

bool TFrmSearchCSV::showPictureFile(const QString& path)
{
    // A file that does not hold a picture returns false and leaves the view as it was.
    const QImage picture = loadPicture(path);
    if (!holdsPicture(picture)) {
        return false;
    }
    Image1->setPicture(picture);
    return true;
}

// Writes the page's text as rich text to the file named by the _SEARCH.HTML suffix; a failure only
// reaches the status line, and the search goes on.
void TFrmSearchCSV::writeDebugPage(const QString& page)
{
    QTextDocument document;
    document.setPlainText(page);
    const QString path = m_paths.withExtension(QStringLiteral("_SEARCH.HTML"));
    if (const Status status = writeFileAtomically(path, writeRtf(document)); !status) {
        LblStatus->setText(status.message());
    }
}

SearchFields TFrmSearchCSV::fieldsFromControls() const
{
    SearchFields fields;
    fields.art = choiceOf(CBArt);
    fields.company = choiceOf(CBComp);
    fields.epoch = choiceOf(CBEpoche);
    fields.scale = choiceOf(CBNenngr);
    fields.decoder = choiceOf(CBDecoder);
    fields.series = EdtBR->text();
    fields.years = EdtYear->text();
    fields.length = SELength->value();
    fields.description = REDesc->toPlainText();
    fields.pictureFile = m_pictureFile;
    fields.pictureIsDownload = m_pictureIsDownload;
    return fields;
}

void TFrmSearchCSV::controlsFromFields(const SearchFields& fields)
{
    showChoice(CBArt, fields.art);
    showChoice(CBComp, fields.company);
    showChoice(CBEpoche, fields.epoch);
    showChoice(CBNenngr, fields.scale);
    showChoice(CBDecoder, fields.decoder);
    // Texts are written only when they differ; the picture is touched only when the site cleared
    // it.
    if (EdtBR->text() != fields.series) {
        EdtBR->setText(fields.series);
    }
    if (EdtYear->text() != fields.years) {
        EdtYear->setText(fields.years);
    }
    SELength->setValue(fields.length);
    if (REDesc->toPlainText() != fields.description) {
        REDesc->setPlainText(fields.description);
    }
    if (fields.pictureCleared) {
        Image1->clear();
        m_pictureFile.clear();
        m_pictureIsDownload = false;
    }
}

// Optional fields are nullopt when no entry is selected; the rail company is the shown text, typed
// or chosen.
SearchResult TFrmSearchCSV::result() const
{
    SearchResult result;
    result.art = selectedText(CBArt);
    result.railCompany = CBComp->currentText();
    result.producer = CBProducer->currentText();
    result.articleNumber = EdtArtNum->text();
    result.epoch = selectedText(CBEpoche);
    result.scale = selectedText(CBNenngr);
    result.series = EdtBR->text();
    result.years = EdtYear->text();
    result.decoder = selectedText(CBDecoder);
    result.length = SELength->value();
    result.description = REDesc->toPlainText();
    result.pictureFile = m_pictureFile;
    result.pictureIsDownload = m_pictureIsDownload;
    return result;
}

QString TFrmSearchCSV::downloadProducerPicture(const QString& producer,
                                               const QString& articleNumber, bool* cancelled)
{
    // Returns empty when a search runs; it neither locks the controls nor shows progress, so it
    // can run while the window is not shown.
    if (m_searching) {
        return {};
    }
    m_searching = true;
    m_cancelled = false;
    QString file;
    // Profiles are read again on each call; errors go to the parent widget.
    const Status loaded = m_profiles.load(m_paths.withExtension(QStringLiteral(".plk")));
    if (!loaded) {
        Prompts::instance().error(parentWidget(), loaded.message());
    } else {
        SearchContext context = searchContext();
        context.progress = [](const QString&) {
        };
        Status error = Status::success();
        file = FetchProducerPicture(m_profiles, producer, articleNumber, QString(),
                                    m_paths.downloadFolder(), context, &error);
        if (!error) {
            Prompts::instance().error(parentWidget(), error.message());
        }
    }
    if (cancelled) {
        *cancelled = m_cancelled;
    }
    m_searching = false;
    // A cancelled download returns empty even if a file was fetched.
    return m_cancelled ? QString() : file;
}

void TFrmSearchCSV::cancelSearch()
{
    // Does nothing when idle, unlike abortOrClose, which then closes the window.
    if (!m_searching) {
        return;
    }
    m_cancelled = true;
    // Aborting the HTTP client and stopping the browser ends waits under way; the search code then
    // sees m_cancelled and unwinds.
    m_http->abort();
    m_pages->stop();
}

void TFrmSearchCSV::abortOrClose()
{
    // Idle: "Abbrechen" closes the window without taking anything over.
    if (!m_searching) {
        reject();
        return;
    }
    m_cancelled = true;
    LblStatus->setText(QStringLiteral("Suche wird abgebrochen ..."));
    m_http->abort();
    m_pages->stop();
}

void TFrmSearchCSV::reject()
{
    // Closing during a search (for example by the window's close button) must not tear the window
    // down under the running search.
    if (m_searching) {
        // The search unwinds first; the window closes when it has ended.
        m_closeAfterSearch = true;
        abortOrClose();
        return;
    }
    SecondaryWindow::reject();
}

void TFrmSearchCSV::done(int result)
{
    // Stops a pending timer, so TimerTimer cannot run after the window has closed.
    m_timer->stop();
    if (const Status status = m_formStor->saveOnClose(); !status) {
        Prompts::instance().error(this, status.message());
    }
    // The catalogue is read again at the next opening.
    m_catalogue = Catalogue();
    m_match = CatalogueMatch();
    SecondaryWindow::done(result);
}

} // namespace vm
