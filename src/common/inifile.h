#pragma once

#include "common/status.h"

#include <QString>
#include <QStringList>

namespace vm {

// An INI file in Windows-1252 as the program keeps its settings, language,
// record settings and search profiles: "[section]" lines open a section, each
// entry is one "key=value" line. Sections and keys are found without regard to
// letter case. Entries are updated in place, new entries go to the end of
// their section and new sections to the end of the file; lines the program
// does not touch keep their text.
class IniFile {
public:
    static constexpr int kMaxValueLength = 2047;

    explicit IniFile(const QString& path = QString());

    const QString& path() const { return m_path; }

    // Reads the file. A missing file is an empty INI file and no error; a file
    // that exists but cannot be read gives a failure and leaves the content
    // empty. A file that holds a NUL is damaged: its content ends there, so
    // load keeps the lines before the NUL and gives a failure that says so.
    Status load();
    // Writes the whole file atomically with CR LF line ends. After a load that
    // found the file damaged or could not read it, save refuses, so that what
    // was lost in reading is not also lost on disk, until allowOverwrite() or
    // a load that succeeds.
    Status save() const;
    // Lets save write over a file that load found damaged or could not read,
    // for when the user chose to replace it.
    void allowOverwrite() { m_keepFile = false; }
    // True while save refuses for that reason.
    bool overwriteRefused() const { return m_keepFile; }

    void setText(const QString& text);
    QString text() const;

    // The value of key in section: blanks around it dropped, one pair of double
    // or single quotes enclosing the whole value removed, at most maxLength
    // characters; defaultValue when the key does not exist.
    QString value(const QString& section, const QString& key,
                  const QString& defaultValue = QString(), int maxLength = kMaxValueLength) const;
    int intValue(const QString& section, const QString& key, int defaultValue) const;
    bool contains(const QString& section, const QString& key) const;

    bool hasSection(const QString& section) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // A value is one line: a text with a line break is cut at it. A key that
    // would not be found again when the file is read (see isStorableKey), or a
    // section name that would not (empty is allowed; blanks around it, "]", a
    // line break or a NUL are not), is not written: the content stays as it
    // was and the failure says why.
    Status setValue(const QString& section, const QString& key, const QString& value);
    // True when key can be written as "key=value" and is found again on
    // reading: not empty, no blank (space or tab) at either end, not starting
    // with "[" or ";", and no "=", line break or NUL.
    static bool isStorableKey(const QString& key);
    void removeKey(const QString& section, const QString& key);
    void removeSection(const QString& section);

private:
    struct Span {
        int header = -1; // line of "[section]"
        int end = -1;    // one past the last line of the section
    };
    Span findSection(const QString& section) const;
    int findKey(const Span& span, const QString& key) const;

    QString m_path;
    QStringList m_lines;
    bool m_keepFile = false; // load found the file damaged or could not read it
};

} // namespace vm
