#pragma once

#include "common/programpaths.h"

#include <memory>

namespace vm {

class TFrmMain;
class TAboutBox;
class TFrmSearchCSV;
class TFrmSettings;
class TFrmCollection;
class TFrmFilter;
class TFrmStat;
class TFrmWebBrowser;
class TFrmBackup;
class TFrmZugz;
class HelpRouter;

// Loads Qt's German translations (from Qt's translation folder) once, so
// Qt's own texts read German; false when none could be loaded.
bool installGermanTranslations();

// The program's ten windows, created once in a fixed order with the main
// window first. The secondary windows are owned by the main window.
struct AppWindows {
    std::unique_ptr<TFrmMain> main;
    TAboutBox* aboutBox = nullptr;
    TFrmSearchCSV* searchCsv = nullptr;
    TFrmSettings* settings = nullptr;
    TFrmCollection* collection = nullptr;
    TFrmFilter* filter = nullptr;
    TFrmStat* stat = nullptr;
    TFrmWebBrowser* webBrowser = nullptr;
    TFrmBackup* backup = nullptr;
    TFrmZugz* zugz = nullptr;
    HelpRouter* help = nullptr; // F1 in any window

    AppWindows();
    AppWindows(AppWindows&&) noexcept;
    ~AppWindows();
};

AppWindows createAppWindows(const ProgramPaths& paths);

} // namespace vm
