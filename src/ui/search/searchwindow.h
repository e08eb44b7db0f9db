#pragma once

#include "common/programpaths.h"
#include "search/catalogue.h"
#include "search/searchprofile.h"
#include "search/searchresult.h"
#include "search/websearch.h"
#include "ui/main/secondarywindows.h"

#include <QStringList>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTextEdit;
class QTimer;

namespace vm {

class FormStoreBinding;
class HttpClient;
class HttpClientSource;
class BrowserPageSource;
class PictureView;

// What the main window hands the search window for one opening.
struct SearchRequest {
    QString articleNumber;
    QString producer;      // preselected when the producer list has it
    QStringList arts;      // the Art vocabulary of the list shown
    QStringList companies; // the railway companies of the editor
    QStringList decoders;  // the drives and decoders of the editor
    bool searchWebAfterLocal = false;
};

// The product search window: looks one article up in the producer's local
// catalogue and on the producer's web site and shows what it found; the main
// window takes the shown fields over when the user presses "Übernehmen".
// A search runs on the user-interface thread; while it runs the window says
// which step it is at, a second search cannot start, and "Abbrechen" ends it.
class TFrmSearchCSV : public SecondaryWindow {
    Q_OBJECT
public:
    TFrmSearchCSV(const ProgramPaths& paths, QWidget* parent);
    ~TFrmSearchCSV() override;

    // Sets the state of the next opening (before exec()).
    void prepare(const SearchRequest& request);
    // The fields as shown, for taking the result over.
    SearchResult result() const;
    bool isSearching() const { return m_searching; }
    // Ends the search under way at once; it ends as not found.
    void cancelSearch();
    // The producer's picture of an article by the templates of its search
    // profile, downloaded into the temporary download file: its path, or
    // empty. cancelled tells whether the user stopped it.
    QString downloadProducerPicture(const QString& producer, const QString& articleNumber,
                                    bool* cancelled = nullptr);
    // The bound of one wait on the network or the browser.
    void setWaitLimits(int connectMs, int idleMs, int pageMs);

    QComboBox* CBProducer = nullptr;
    QLineEdit* EdtArtNum = nullptr;
    QComboBox* CBFoundArtNo = nullptr;
    QPushButton* BtnSearch = nullptr;
    QCheckBox* CBNoLocalDB = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAbort = nullptr;
    QRadioButton* RGDBLocal = nullptr;
    QRadioButton* RGDBWeb = nullptr;
    QLabel* LblStatus = nullptr;

    QComboBox* CBArt = nullptr;
    QLineEdit* EdtBR = nullptr;
    QComboBox* CBComp = nullptr;
    QComboBox* CBEpoche = nullptr;
    QComboBox* CBNenngr = nullptr;
    QLineEdit* EdtYear = nullptr;
    QSpinBox* SELength = nullptr;
    QComboBox* CBDecoder = nullptr;
    QTextEdit* REDesc = nullptr;
    PictureView* Image1 = nullptr;

    void SomethingChange();
    void SearchArticle();
    void CBProducerChange();
    void CBFoundArtNoChange();

Q_SIGNALS:
    // The search has ended (found or not); for tests and the status line.
    void searchFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void reject() override;

private:
    void buildControls();
    void TimerTimer();
    void LoadProducerList();
    void ClearSearchResult();
    void FillFromCatalogueRow(int row);
    // Searches the producer's site; returns whether "Übernehmen" is to be
    // enabled afterwards, given whether it was before.
    bool SearchProducerSite(bool clear, bool okEnabled);
    void finishSearch(bool okEnabled);
    SearchContext searchContext();
    bool showPictureFile(const QString& path);
    void setSource(bool web);
    void setSearching(bool searching);
    void abortOrClose();
    void writeDebugPage(const QString& page);

    SearchFields fieldsFromControls() const;
    void controlsFromFields(const SearchFields& fields);

    ProgramPaths m_paths;
    std::unique_ptr<FormStoreBinding> m_formStor;
    std::unique_ptr<HttpClient> m_http;
    std::unique_ptr<HttpClientSource> m_httpSource;
    std::unique_ptr<BrowserPageSource> m_pages;
    QTimer* m_timer = nullptr;

    SearchRequest m_request;
    SearchProfiles m_profiles;
    Catalogue m_catalogue;
    CatalogueMatch m_match;
    QString m_pictureFile;
    bool m_pictureIsDownload = false;

    bool m_searching = false;
    bool m_cancelled = false;
    bool m_closeAfterSearch = false;
};

} // namespace vm
