#pragma once

#include "common/status.h"
#include "search/searchprofile.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vm {

// The entries of the epoch and scale lists of the search result, in the order
// the lists show them.
const QStringList& catalogueEpochs();
const QStringList& catalogueScales();

// The producers of the search window: the base name of every "PROD/*.CSV" in
// the data folder (the extension in any letter case), then every line of
// "PRODUCER.CSV" whose search profile has the key "FINDPAGE" and that is not
// listed yet (letter case ignored). Sorted alphabetically without regard to
// letter case. A producer table that cannot be read gives a failure; the
// producers found so far are still given.
Status LoadProducerList(const QString& dataFolder, const SearchProfiles& profiles,
                        QStringList& producers);

// The catalogue lines found for a typed article number.
struct CatalogueMatch {
    int firstRow = -1;        // catalogue line of the first match; -1: no local match
    QStringList foundNumbers; // the full "Art.Nr." values from firstRow on, in order

    bool found() const { return firstRow > 0; }
    // The catalogue line of an entry of foundNumbers.
    int rowOf(int foundIndex) const { return firstRow + foundIndex; }
};

// The search result fields filled from one catalogue line. A field that was
// not reached (the filling stopped at a fault) has no value and keeps what
// the window shows. An empty epoch or scale means that the list has no
// selection.
struct CatalogueResult {
    std::optional<QString> epoch;   // an entry of catalogueEpochs(), or empty
    std::optional<QString> series;  // EdtBR
    std::optional<QString> years;   // EdtYear
    std::optional<QString> company; // the text of CBComp
    // The full path of the catalogue picture of the typed number, or empty
    // when there is none; the window then asks the producer's site and drops
    // a file that does not load as a picture.
    std::optional<QString> pictureFile;
    std::optional<QString> scale; // an entry of catalogueScales(), or empty
};

// A producer catalogue, "PROD/<producer>.CSV" in the data folder: Windows-1252
// text, line 1 the column names, every further line one article, each line
// comma text. It is kept as its lines and split again whenever a line is
// needed; the index holds the base article number of every line.
class Catalogue {
public:
    // Reads the catalogue of a producer and builds the index. A producer
    // without a catalogue (or whose name would lead out of the folder) gives
    // an empty catalogue and no error: every search goes to the web. A
    // catalogue without the column "Art.Nr." gives a failure and an index
    // that finds nothing. Lines without an article number (too few fields)
    // are indexed as empty, so that the articles after them are still found,
    // and give a failure that names them; blank lines are passed over.
    Status load(const QString& dataFolder, const QString& producer);

    QString producer() const { return m_producer; }
    // The path of the file read, or empty when there was none.
    QString path() const { return m_path; }
    bool isEmpty() const { return m_lines.isEmpty(); }
    // All lines, the column names at position 0.
    const QStringList& lines() const { return m_lines; }
    // Same positions as lines(): position 0 empty, position n the "Art.Nr."
    // field of line n cut before its first ".".
    const QStringList& index() const { return m_index; }

    // The position of the first column whose name equals name, letter case
    // ignored; none when line 1 has no such column.
    std::optional<int> CatalogueColumn(const QString& name) const;

    // The first line whose base article number equals the typed number
    // (letter case ignored) and, from it on, the "Art.Nr." values of the
    // lines that begin with the typed number, up to the first one that does
    // not. An empty typed number finds nothing.
    CatalogueMatch FindInCatalogue(const QString& typedNumber) const;

    // Fills the search result fields from catalogue line row (1 or more).
    // typedNumber is the number in the search window; it names the catalogue
    // picture. A missing column or a line with too few fields stops the
    // filling with a failure; the fields filled before keep their values.
    Status FillFromCatalogueRow(int row, const QString& typedNumber, CatalogueResult& result) const;

private:
    QString m_dataFolder;
    QString m_producer;
    QString m_path;
    QStringList m_lines;
    QStringList m_index;
    QStringList m_columns;
};

} // namespace vm
