#include "search/apply.h"

#include "digital/decoder.h"
#include "reference/vocabularies.h"

namespace vm {

namespace {

// The editor's entry for a found text; none when the editor's list lacks it.
std::optional<QString> editorEntry(const std::optional<QStringList>& items, const QString& text)
{
    if (!items)
        return text;
    const int index = indexOfIgnoringCase(*items, text);
    if (index < 0)
        return std::nullopt;
    return items->at(index);
}

void copyText(QString& field, const QString& found, bool overwrite)
{
    if (field.isEmpty() || (overwrite && !found.isEmpty()))
        field = found;
}

void copySelection(QString& field, const std::optional<QString>& found,
                   const std::optional<QStringList>& items, bool overwrite)
{
    if (field.isEmpty()) {
        field = found ? editorEntry(items, *found).value_or(QString()) : QString();
        return;
    }
    if (!overwrite || !found || found->isEmpty())
        return;
    // An entry the editor cannot show would only empty the field.
    if (const std::optional<QString> entry = editorEntry(items, *found))
        field = *entry;
}

// The length box shows 0 for an empty cell and for a cell holding 0; any
// other text (a number, or a text it keeps and shows as it is) fills it.
bool lengthIsEmpty(const QString& length)
{
    if (length.trimmed().isEmpty())
        return true;
    const std::optional<int> value = readWholeNumber(length);
    return value && *value == 0;
}

void copyLength(QString& field, int found, bool overwrite)
{
    if (found <= 0)
        return; // the field keeps its text; an empty one stays 0
    if (lengthIsEmpty(field) || overwrite)
        field = QString::number(found);
}

} // namespace

ApplyChoices ApplyChoices::forEditor(int listIndex, const QStringList& decoders)
{
    ApplyChoices choices;
    choices.arts = artVocabulary(listIndex);
    choices.epochs = vm::epochs();
    choices.scales = vm::scales();
    choices.decoders = decoders;
    return choices;
}

ApplyOutcome ApplySearchResult(const Record& record, const QString& description,
                               const SearchResult& result, const ApplyChoices& choices,
                               bool overwrite)
{
    ApplyOutcome outcome;
    Record& r = outcome.record;
    r = record;
    copySelection(r.art, result.art, choices.arts, overwrite);
    copyText(r.railCompany, result.railCompany, overwrite);
    copyText(r.producer, result.producer, overwrite);
    copyText(r.articleNumber, result.articleNumber, overwrite);
    copySelection(r.epoch, result.epoch, choices.epochs, overwrite);
    copySelection(r.scale, result.scale, choices.scales, overwrite);
    copyText(r.series, result.series, overwrite);
    copyText(r.year, result.years, overwrite);
    copySelection(r.decoder, result.decoder, choices.decoders, overwrite);
    copyLength(r.length, result.length, overwrite);

    QString newDescription = description;
    copyText(newDescription, result.description, overwrite);
    if (newDescription != description)
        outcome.description = newDescription;

    if (!result.pictureFile.isEmpty()) {
        outcome.pictureToAttach = result.pictureFile;
        outcome.removePictureAfterAttach = result.pictureIsDownload;
    }
    return outcome;
}

Record apply(const Record& record, const SearchResult& result, bool overwrite)
{
    ApplyChoices choices;
    choices.epochs = vm::epochs();
    choices.scales = vm::scales();
    return ApplySearchResult(record, QString(), result, choices, overwrite).record;
}

bool saveAfterApply(const Record& applied, bool isNewRecord, bool saveAutomatically)
{
    return isNewRecord && saveAutomatically && !applied.art.isEmpty() &&
           !applied.articleNumber.isEmpty();
}

} // namespace vm
