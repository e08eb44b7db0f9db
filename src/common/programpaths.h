#pragma once

#include <QString>

namespace vm {

// The places the program keeps its files, all derived from the path of its
// executable.
//
// The program folder is the folder of the executable. A program run from a
// folder it may write to is portable: the data folder DATA, the settings file
// (program path with ".INI"), the language file (".GER"), the search profiles
// (".plk") and downloaded pictures lie beside it. An installed program keeps
// the same files under the same names in the user's data folder
// ($XDG_DATA_HOME/Velmarotte, usually ~/.local/share/Velmarotte). A program
// counts as installed when its folder exists and refuses a new file, or when
// it sits in <prefix>/bin with its shipped files in <prefix>/share/velmarotte
// (so that a program installed into a folder the user may write to, such as
// ~/.local/bin, does not fill that folder with its data).
struct ProgramPaths {
    enum class Placement {
        Detect,    // decide from the executable's folder, as described above
        Portable,  // user files beside the executable
        Installed, // user files in the user's data folder
    };

    // The folder of the executable: program files, updates, backups of the
    // whole program.
    QString programFolder;
    QString executablePath;
    // Where DATA, the settings, language and search-profile files and
    // downloads live; the program folder when the program is portable. An
    // empty value means the program folder.
    QString userFolder;
    // Where the files shipped with the program (the help file) lie: the
    // program folder, or <prefix>/share/velmarotte of an installed program.
    QString resourceFolder;

    static ProgramPaths fromExecutable(const QString& executablePath,
                                       Placement placement = Placement::Detect);

    // The user's data folder an installed program uses.
    static QString installedUserFolder();
    // Whether a new file can be made in folder (tried with a temporary file
    // that is removed again; permission bits alone do not tell).
    static bool folderAcceptsFiles(const QString& folder);

    bool isPortable() const;
    QString dataFolder() const;
    QString dataFile(const QString& name) const;
    QString settingsFile() const;
    QString languageFile() const;
    // The folder pictures fetched from producer sites are downloaded to.
    QString downloadFolder() const;
    // The program's file name with its extension replaced (or added), e.g.
    // ".plk", in the user folder.
    QString withExtension(const QString& extension) const;

private:
    QString userFiles() const;
};

} // namespace vm
