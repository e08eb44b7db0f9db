/*
 * Builds the program's secondary windows on the shared SecondaryWindow base: a fixed-size
 * collection window whose stored settings are restored on each show, a modal list of tickable arts
 * for filtering, a non-modal display window for files, web addresses and plain text, and a picture
 * window. SecondaryWindow keeps each window alive when it is closed, and its exec runs the window
 * modal only for that one call. The display window creates its browser on first use and reuses it
 * afterwards. For the filter list, setArts fills it with every art ticked, arts and untickedArts
 * read it back, and setTicked changes single entries.
 */
#include "ui/main/secondarywindows.h"

#include "platform/prompts.h"
#include "platform/webbrowser.h"
#include "reference/windowstores.h"
#include "ui/reference/formstorebinding.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vm {

SecondaryWindow::SecondaryWindow(const char* objectName, const QString& caption, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(caption);
    // Closing only hides the window, so pointers kept to it stay valid and it can be shown again
    // with its contents.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

int SecondaryWindow::exec()
{
    const Qt::WindowModality before = windowModality();
    setWindowModality(Qt::WindowModal);
    const int result = QDialog::exec();
    // The old modality comes back, so a later show() opens the window as it was configured.
    setWindowModality(before);
    return result;
}

TFrmCollection::TFrmCollection(const ProgramPaths& paths, QWidget* parent)
    : SecondaryWindow("FrmCollection", QStringLiteral("Zugzusammenstellung"), parent)
    , m_formStor(
          std::make_unique<FormStoreBinding>(this, collectionWindowStore(), paths.settingsFile()))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* collection = new QFrame(this);
    collection->setObjectName(QStringLiteral("PanelCollection"));
    auto* inner = new QHBoxLayout(collection);
    auto* panel = new QFrame(collection);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* column = new QVBoxLayout(panel);
    auto* image = new QLabel(panel);
    image->setObjectName(QStringLiteral("Image1"));
    image->setScaledContents(true);
    image->setMinimumSize(160, 90);
    auto* caption = new QLabel(QStringLiteral("Bezeichnung"), panel);
    caption->setObjectName(QStringLiteral("Desc1"));
    caption->setAlignment(Qt::AlignCenter);
    column->addWidget(image, 1);
    column->addWidget(caption);
    inner->addWidget(panel);
    inner->addStretch(1);
    layout->addWidget(collection);
    // The store binding takes its values from columnWidthValues through this callback.
    m_formStor->values = [] {
        return columnWidthValues();
    };
    setFixedSize(480, 200);
}

TFrmCollection::~TFrmCollection() = default;

void TFrmCollection::showEvent(QShowEvent* event)
{
    SecondaryWindow::showEvent(event);
    // Restoring here rather than in the constructor applies the stored values each time the window
    // appears.
    m_formStor->restore();
}

void TFrmFilter::showEvent(QShowEvent* event)
{
    SecondaryWindow::showEvent(event);
    // The window is placed on every show, after the base class has handled the event.
    placeFrameAtPosition(this);
}

TFrmFilter::TFrmFilter(QWidget* parent)
    : SecondaryWindow("FrmFilter", QStringLiteral("Art filtern"), parent)
{
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    ChBListArt = new QListWidget(this);
    ChBListArt->setObjectName(QStringLiteral("ChBListArt"));
    ChBListArt->setToolTip(QStringLiteral("Angehakte Arten werden in der Liste angezeigt"));
    layout->addWidget(ChBListArt);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    layout->addWidget(BitBtn1, 0, Qt::AlignRight);
    // OK only accepts; the ticks are read from the list afterwards.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(260, 380);
}

void TFrmFilter::setArts(const QStringList& arts)
{
    ChBListArt->clear();
    for (const QString& art : arts) {
        auto* item = new QListWidgetItem(art, ChBListArt);
        // Items are enabled and checkable but not selectable, so a click only toggles the tick.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // New arts start ticked, so all of them are shown until some are unticked.
        item->setCheckState(Qt::Checked);
    }
}

QStringList TFrmFilter::arts() const
{
    QStringList result;
    for (int i = 0; i < ChBListArt->count(); ++i) {
        result.append(ChBListArt->item(i)->text());
    }
    return result;
}

QStringList TFrmFilter::untickedArts() const
{
    QStringList result;
    for (int i = 0; i < ChBListArt->count(); ++i) {
        // Any state other than Checked counts as unticked, partially checked included.
        if (ChBListArt->item(i)->checkState() != Qt::Checked) {
            result.append(ChBListArt->item(i)->text());
        }
    }
    return result;
}

void TFrmFilter::setTicked(const QString& art, bool ticked)
{
    for (int i = 0; i < ChBListArt->count(); ++i) {
        // Every item with that text changes, so duplicates stay in step; an art not in the list
        // changes nothing.
        if (ChBListArt->item(i)->text() == art) {
            ChBListArt->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        }
    }
}

TFrmWebBrowser::TFrmWebBrowser(QWidget* parent)
    : SecondaryWindow("FrmWebBrowser", QStringLiteral("Anzeige"), parent)
{
    setModal(false);
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    resize(800, 600);
}

WebBrowser* TFrmWebBrowser::browser()
{
    if (!m_browser) {
        // The browser is created on first use and then kept for every later document.
        m_browser = new WebBrowser(this);
        m_browser->setObjectName(QStringLiteral("WebBrowser"));
        layout()->addWidget(m_browser);
    }
    return m_browser;
}

void TFrmWebBrowser::display(const QString& caption, const QString& fileOrAddress)
{
    setWindowTitle(caption);
    // A document already shown is not loaded again.
    if (!browser()->shows(fileOrAddress)) {
        browser()->navigate(fileOrAddress);
    }
    show();
    // raise brings a window that is already open to the front.
    raise();
}

void TFrmWebBrowser::displayText(const QString& caption, const QString& text)
{
    setWindowTitle(caption);
    browser()->setHtml(QStringLiteral("<html><body style=\"font-family: sans-serif; margin: 2em\">"
                                      "<p>%1</p></body></html>")
                           .arg(text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"))));
    show();
    raise();
}

TFrmZugz::TFrmZugz(QWidget* parent)
    : SecondaryWindow("FrmZugz", QStringLiteral("Zugzusammenstellungen"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Img1"));
    image->setAlignment(Qt::AlignCenter);
    layout->addWidget(image);
    resize(480, 320);
}

} // namespace vm
