#pragma once

#include "collection/record.h"
#include "search/searchresult.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vm {

// The entries of the editor's lists that a found kind, epoch, scale or
// decoder is looked up in. A found entry becomes the editor's entry of the
// same text (letter case ignored, spelled as the editor lists it). Without a
// list the found text is taken as it is.
struct ApplyChoices {
    std::optional<QStringList> arts;
    std::optional<QStringList> epochs;
    std::optional<QStringList> scales;
    std::optional<QStringList> decoders;

    // The editor's lists for list (tab index 0 to 4): its Art vocabulary, the
    // fixed epochs and scales, and the decoders of the decoder box.
    static ApplyChoices forEditor(int listIndex, const QStringList& decoders);
};

// What taking a search result over does to the record in the editor.
struct ApplyOutcome {
    Record record;
    // The new text of the description box, when the result replaces it.
    std::optional<QString> description;
    // The picture to attach to the record (AddPictureFile), or empty. When
    // removePictureAfterAttach is set it is the temporary download file and is
    // deleted afterwards, whether attaching worked or not.
    QString pictureToAttach;
    bool removePictureAfterAttach = false;
};

// Copies the search result into the editor's fields, in the order kind,
// railway company, producer, article number, epoch, scale, series, years,
// decoder, length, description. An empty editor field takes what the search
// shows, even nothing. A filled one is replaced only with overwrite, and only
// by a found value: an empty text, no selection, the empty entry of a list,
// a length of 0 or an entry the editor's list lacks leaves it as it is.
// Every other field of the record (price, pictures, functions, ...) is kept.
// description is the plain text of the editor's description box.
ApplyOutcome ApplySearchResult(const Record& record, const QString& description,
                               const SearchResult& result, const ApplyChoices& choices,
                               bool overwrite);

// The record fields of ApplySearchResult, with the editor's fixed epochs and
// scales and the kind and decoder taken as they are found.
Record apply(const Record& record, const SearchResult& result, bool overwrite);

// A new record that took a result over is stored at once when the user asked
// for it and it can be stored (it has a kind and an article number).
bool saveAfterApply(const Record& applied, bool isNewRecord, bool saveAutomatically);

} // namespace vm
