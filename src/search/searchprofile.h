#pragma once

#include "common/inifile.h"
#include "common/status.h"

#include <QString>
#include <QStringList>

namespace vm {

// The section of a producer's search profile: the producer name in upper case
// by the rules of Windows-1252 (a letter whose upper case the code page cannot
// hold stays as it is), then every "Ä" replaced by "AE", "Ü" by "UE", "Ö" by
// "OE" and "ß" by "SS". "Märklin" has the section "MAERKLIN".
QString ProfileSectionName(const QString& producer);

// How the article page of a producer is reached.
enum class FindMode {
    Direct,       // "U": the search address is the article page itself
    SearchEngine, // "I": the first result of a web search engine query
    FormCommands, // "P": the commands of "FINDCMD" are run on the search page
};

// "U", "I" or "P" without regard to letter case; anything else is Direct.
FindMode parseFindMode(const QString& value);

// One item of "FINDCMD": the name is the text before the first ":", the
// argument the text after it. An item without ":" has an empty name and the
// whole item as its argument.
struct ProfileCommand {
    QString name;
    QString argument;
};
ProfileCommand splitProfileCommand(const QString& item);

// A producer's search profile as the file gives it. Value patterns and
// address templates are kept as written; the search cuts and fills them.
struct SearchProfile {
    QString section;
    bool hasFindPage = false; // "FINDPAGE" is present, whatever its value
    QString findPage;
    FindMode findMode = FindMode::Direct;
    QStringList findCommands; // "FINDCMD" split as comma text
    QString spur;
    QString epoche;
    QString luep;
    QString beschr;
    QString baureihe;
    QString imageHttp;
    QString imageLarge;
    QString imageMiddle;
    QString imageSmall;
};

// The search-profile file (the program path with ".plk"): one section per
// producer and the section "SYSTEM". The program only reads it.
class SearchProfiles {
public:
    // Reads the file. A missing file is no error: no producer has a profile.
    // A file that cannot be read gives a failure and no profiles; a damaged
    // one (a NUL in it) gives a failure and keeps the profiles before the NUL.
    Status load(const QString& path);

    // True when the file existed at the last load.
    bool exists() const { return m_exists; }

    // The profile of a producer (by its name as the producer list shows it);
    // a producer without a section gets the defaults.
    SearchProfile profile(const QString& producer) const;
    // True when the producer's profile has the key "FINDPAGE".
    bool hasFindPage(const QString& producer) const;
    // "DEBUG" of the section "SYSTEM": non-zero asks for the fetched article
    // pages to be written out for inspection.
    int debug() const;

    const IniFile& file() const { return m_file; }

private:
    IniFile m_file;
    bool m_exists = false;
};

} // namespace vm
