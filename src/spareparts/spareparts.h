#pragma once

#include "common/inifile.h"
#include "common/status.h"

#include <QLatin1StringView>
#include <QString>

namespace vm {

// What the spare-part page shows before and instead of a document.
inline constexpr QLatin1StringView kBlankPage{"about:blank"};

// The built-in link template of a producer, chosen by the producer name
// upper-cased and compared exactly; empty when the producer has none.
QString builtInSpareLinkTemplate(const QString& producer);

// The link template of a producer: the value of the key named like the
// producer in the settings section "SPARE_LINKS" (keys found without regard to
// case), else the built-in template; empty for an empty producer and when
// neither exists.
QString spareLinkTemplate(const IniFile& settings, const QString& producer);

// Every "*" of the template replaced by the article number as typed, neither
// trimmed nor encoded; a template without "*" comes back unchanged.
QString fillSpareLinkTemplate(const QString& linkTemplate, const QString& articleNumber);

// The address of a record's spare-part list at its producer: the template of
// the producer filled with the article number, or empty when there is none.
QString spareLink(const IniFile& settings, const QString& producer, const QString& articleNumber);

// The local spare-part file named by an Attach cell: its item that holds "@"
// (the last one when there are several) with every "@" removed; empty when
// there is none.
QString localSpareFile(const QString& attachCell);

// Sets the local spare-part file of an Attach cell, or removes it for an empty
// path. Only the "@" items change: every other item keeps its text and place.
// An existing "@" item takes the new path where it stands (earlier, stale ones
// are dropped); otherwise the item is added at the end. A path holding "@"
// (which reading would remove) or a TAB, CR, LF or NUL (which a list file
// cannot keep) would not read back as given: the cell is left unchanged and the
// failure says why.
Status setLocalSpareFile(QString& attachCell, const QString& path);

// What the spare-part page shows for the record in the editor.
struct SpareListView {
    // The address the browser opens: the local file when one is set, else the
    // producer link; kBlankPage when the list is switched off, when there is
    // neither, and when the local file does not exist.
    QString address;
    // A German line the page shows instead of a document: set only when the
    // local file does not exist, naming the file and the reason.
    QString notice;

    bool operator==(const SpareListView&) const = default;
};

// Decides the page from the option "Ersatzteilliste nicht anzeigen"
// (noSpareList), the text of the local-file field, whether that file exists,
// and the producer link. A local file is shown whatever the link says; the
// field may also hold a web address, which is shown as it is.
SpareListView spareListView(bool noSpareList, const QString& localFile, bool localFileExists,
                            const QString& link);

// The same, looking on the disk whether the local file exists.
SpareListView spareListView(bool noSpareList, const QString& localFile, const QString& link);

// True when the text of the local-file field is a web or file address rather
// than a path (a scheme of at least two letters, so "C:\..." stays a path).
bool isAddress(const QString& localFile);

// The caption of the separate spare-part window: "Ersatzteilliste ", the
// producer, a blank and the article number.
QString spareWindowCaption(const QString& producer, const QString& articleNumber);

} // namespace vm
