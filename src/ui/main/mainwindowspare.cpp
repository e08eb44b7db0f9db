// The spare-part list of the record in the editor: on the editor's page
// "Ersatzteile" and in the display window.

#include "platform/prompts.h"
#include "platform/webbrowser.h"
#include "reference/windowstores.h"
#include "ui/collection/recordeditor.h"
#include "ui/main/mainwindow.h"
#include "ui/main/secondarywindows.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

namespace vm {

// Typing a path or picking a file rebuilds the list through EdtSpareLocalChange, and switching the
// model tabs calls loadSparePage again, because that method skips loading while the spare page is
// hidden.
void TFrmMain::connectSparePage()
{
    RecordEditor* e = m_editor;
    connect(e->EdtSpareLocal, &QLineEdit::textChanged, this, &TFrmMain::EdtSpareLocalChange);
    // The dialog opens in the folder of the current entry, or in the home folder when the field is
    // empty; a cancelled dialog gives an empty name and leaves the field unchanged.
    connect(e->BtnSpareBrowse, &QToolButton::clicked, this, [this] {
        const QString current = m_editor->EdtSpareLocal->text();
        const QString file = Prompts::instance().openFileName(
            this, QStringLiteral("Lokale Ersatzteilliste"),
            current.isEmpty() ? QDir::homePath() : QFileInfo(current).absolutePath(),
            QStringLiteral("Ersatzteillisten (*.pdf *.htm *.html *.txt);;Alle Dateien (*)"));
        if (!file.isEmpty()) {
            // Setting the text fires textChanged, so the list is rebuilt through
            // EdtSpareLocalChange.
            m_editor->EdtSpareLocal->setText(QDir::toNativeSeparators(file));
        }
    });
    connect(e->BtnSparePartWindow, &QToolButton::clicked, this, &TFrmMain::BtnSparePartWindowClick);
    connect(m_pgCtrlModel, &QTabWidget::currentChanged, this, [this] { loadSparePage(); });
}

void TFrmMain::readSpareLinks()
{
    // A settings file that cannot be read leaves the built-in templates.
    m_spareLinks = IniFile(m_paths.settingsFile());
    // ShowSpareList reads these entries through spareLink to build a producer's link from the
    // order number.
    m_spareLinks.load();
}

void TFrmMain::EdtSpareLocalChange()
{
    ShowSpareList();
    UpdateEditorState();
}

void TFrmMain::ShowSpareList()
{
    RecordEditor* e = m_editor;
    const QString producer = e->CBHerst->currentText().trimmed();
    // Without a producer no template link is built, so only the local file can supply a list.
    const QString link =
        producer.isEmpty() ? QString() : spareLink(m_spareLinks, producer, e->EdtBestNr->text());
    // m_spareView holds either a notice to show or an address to load; loadSparePage and
    // showSpareInDisplay both read it.
    m_spareView = spareListView(m_options.noSpareList, e->EdtSpareLocal->text(), link);
    loadSparePage();
    // The display window is refreshed after m_spareView changes, so it follows the new record.
    WebBrowser1NavigateComplete2();
}

void TFrmMain::clearSpareList()
{
    // A blank address with no notice is the "nothing" case in loadSparePage, which shows the text
    // saying no list is given.
    m_spareView = SpareListView{QString(kBlankPage), QString()};
    loadSparePage();
}

bool TFrmMain::sparePageShown() const
{
    const QWidget* page = m_pgCtrlModel->currentWidget();
    // The page is found by its object name, and noSpareList hides the list even while that page is
    // in front.
    return isVisible() && page && page->objectName() == u"ShSpare" && !m_options.noSpareList;
}

void TFrmMain::loadSparePage()
{
    // Only a page somebody looks at loads its document: stepping through
    // records with another page in front never waits for the network.
    if (!sparePageShown()) {
        return;
    }
    RecordEditor* e = m_editor;
    // Both a missing list and a notice show the text widget instead of the browser.
    const bool nothing = m_spareView.notice.isEmpty() && m_spareView.address == kBlankPage;
    if (nothing || !m_spareView.notice.isEmpty()) {
        showSpareNotice(nothing ? QStringLiteral("Für diesen Artikel ist keine Ersatzteilliste "
                                                 "angegeben: weder eine lokale Datei noch eine "
                                                 "Vorlage für den Hersteller.")
                                : m_spareView.notice);
        // A document of the record shown before does not linger behind it.
        if (e->WebBrowser1 && !e->WebBrowser1->shows(QString())) {
            // The browser only exists once spareBrowser has created it, so a record without a list
            // never creates one just to blank it.
            e->WebBrowser1->navigateBlank();
        }
        return;
    }
    // The failure handler is connected once, when spareBrowser first creates the browser; later
    // calls reuse that browser and its connection.
    const bool madeNow = !e->WebBrowser1;
    WebBrowser* browser = e->spareBrowser();
    if (madeNow) {
        connect(browser->page(), &QWebEnginePage::loadingChanged, this,
                [this](const QWebEngineLoadingInfo& info) {
                    // Failures of any other URL, such as a page of an earlier record still
                    // loading, are ignored, so the notice only replaces the list currently meant
                    // to be shown.
                    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus ||
                        info.url() != WebBrowser::urlFor(m_spareView.address)) {
                        return;
                    }
                    showSpareNotice(QStringLiteral("Die Ersatzteilliste konnte nicht geladen "
                                                   "werden:\n%1\n%2")
                                        .arg(m_spareView.address, info.errorString()));
                });
    }
    e->SpareView->setCurrentWidget(browser);
    // A document already shown is not loaded again when the tabs switch back to this page.
    if (!browser->shows(m_spareView.address)) {
        browser->navigate(m_spareView.address);
    }
}

void TFrmMain::showSpareNotice(const QString& text)
{
    m_editor->SpareNotice->setText(text);
    m_editor->SpareView->setCurrentWidget(m_editor->SpareNotice);
}

QString TFrmMain::spareCaption() const
{
    return spareWindowCaption(m_editor->CBHerst->currentText(), m_editor->EdtBestNr->text());
}

void TFrmMain::BtnSparePartWindowClick()
{
    auto* display = qobject_cast<TFrmWebBrowser*>(m_displayWindow);
    // When the display window is not a TFrmWebBrowser, the click does nothing.
    if (!display) {
        return;
    }
    // The flag makes WebBrowser1NavigateComplete2 keep the window in step with later records.
    m_displayShowsSpare = true;
    showSpareInDisplay(*display);
}

void TFrmMain::showSpareInDisplay(TFrmWebBrowser& display)
{
    // The switched-off option wins over a notice, and a notice wins over the address.
    if (m_options.noSpareList) {
        // The window opens with its caption, and shows no document.
        display.display(spareCaption(), QString());
    } else if (!m_spareView.notice.isEmpty()) {
        display.displayText(spareCaption(), m_spareView.notice);
    } else {
        display.display(spareCaption(), m_spareView.address);
    }
}

void TFrmMain::WebBrowser1NavigateComplete2()
{
    // The display window, while it shows a spare-part list, follows every
    // record shown.
    auto* display = qobject_cast<TFrmWebBrowser*>(m_displayWindow);
    // A hidden window, or one showing something other than a spare-part list, is left alone.
    if (display && display->isVisible() && m_displayShowsSpare && !m_options.noSpareList) {
        showSpareInDisplay(*display);
    }
}

} // namespace vm
