#pragma once

#include "search/catalogue.h"

#include <QString>
#include <optional>

namespace vm {

// The fields of the search window that hold one article's data, as the window
// shows them when the user takes the result over. A list field is optional:
// no value means the list has no selection, while an empty text is the
// list's empty entry. A text field is empty when nothing was found.
struct SearchResult {
    std::optional<QString> art; // CBArt
    QString railCompany;        // the text of CBComp
    QString producer;           // the text of CBProducer
    QString articleNumber;      // EdtArtNum
    std::optional<QString> epoch;
    std::optional<QString> scale;
    QString series; // EdtBR
    QString years;  // EdtYear
    std::optional<QString> decoder;
    int length = 0;      // SELength, millimetres
    QString description; // REDesc as plain text
    // The full path of the picture of the result, or empty. A picture that
    // was downloaded into the temporary download file is removed once it is
    // attached; a catalogue picture stays in its folder.
    QString pictureFile;
    bool pictureIsDownload = false;

    bool operator==(const SearchResult&) const = default;
};

// Takes the fields that the filling from a catalogue line reached into the
// result; the others keep their values. An empty epoch or scale leaves its
// list without selection. A catalogue picture is never a download.
void takeCatalogueResult(SearchResult& result, const CatalogueResult& filled);

} // namespace vm
