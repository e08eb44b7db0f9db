/*
 * Copies into a search result only the fields that a catalogue line filled, leaving every other
 * field unchanged. selectionOf turns an empty epoch or scale text into no selection.
 */
#include "search/searchresult.h"

namespace vm {

namespace {

std::optional<QString> selectionOf(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

void takeCatalogueResult(SearchResult& result, const CatalogueResult& filled)
{
    if (filled.epoch)
        result.epoch = selectionOf(*filled.epoch);
    if (filled.series)
        result.series = *filled.series;
    if (filled.years)
        result.years = *filled.years;
    if (filled.company)
        result.railCompany = *filled.company;
    if (filled.pictureFile) {
        result.pictureFile = *filled.pictureFile;
        // A picture taken from the catalogue is a file in its folder, so it must not be removed
        // later like a download.
        result.pictureIsDownload = false;
    }
    if (filled.scale)
        result.scale = selectionOf(*filled.scale);
}

} // namespace vm
