/*
 * Record-level operations on an ItemList: copying a record together with fresh copies of its
 * attached files, deleting a record's files, removing a row, sorting by a column and renumbering.
 * A record's files are named by the comma text in its "Attach" column. Each name is joined to the
 * data folder by joinSafely, and a name it refuses is skipped. New file names take a time stamp
 * that moves on one second at a time until the name is free. Sorting builds one entry per record
 * row, sorts the entries stably, then hands the new order to reorderRows so no cell is copied.
 */
#include "collection/listoperations.h"

#include "collection/amounts.h"
#include "collection/attachcell.h"
#include "collection/listfile.h"
#include "collection/record.h"
#include "common/commatext.h"
#include "common/safepath.h"
#include "common/timestamp.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <vector>

namespace vm {

namespace {

// A name that cannot be joined to the folder counts as taken, so the callers' loops move on to the
// next second rather than return it.
bool isFree(const QString& folder, const QString& name)
{
    const std::optional<QString> path = joinSafely(folder, name);
    return path && !QFileInfo::exists(*path);
}

// Without an "Attach" column ColumnByHeader gives -1, and a cell outside the table reads as empty,
// so such a row has no items.
QString attachCell(const ItemList& list, int row)
{
    return list.cell(row, ColumnByHeader(list, QStringLiteral("Attach")));
}

// Copies source over target (an existing target is replaced). A missing
// source is no error: the copy just has no such file yet.
void copyFile(const QString& source, const QString& target, QStringList& failures)
{
    if (!QFileInfo::exists(source)) {
        return;
    }
    // QFile::copy does not overwrite an existing file, so the target is removed first.
    if (QFileInfo::exists(target)) {
        QFile::remove(target);
    }
    QFile file(source);
    if (!file.copy(target)) {
        failures << QStringLiteral("Die Datei \"%1\" konnte nicht nach \"%2\" kopiert werden: %3")
                        .arg(source, target, file.errorString());
    }
}

} // namespace

QString newDescriptionName(const QString& dataFolder, const QDateTime& when)
{
    QDateTime at = when;
    // Both the description name and its settings name must be free; if either is taken, the stamp
    // of one second later is tried.
    for (;;) {
        const QString ts = timeStamp(at);
        const QString name = QStringLiteral("DESC-") + ts + QStringLiteral(".txt");
        if (isFree(dataFolder, name) && isFree(dataFolder, settingsFileName(name))) {
            return name;
        }
        at = at.addSecs(1);
    }
}

QString newPictureName(const QString& dataFolder, const QString& picture, const QDateTime& when)
{
    const QFileInfo info(picture);
    QString base = info.completeBaseName();
    const QString extension = info.suffix();
    // A copied picture gets a time stamp of its own in place of the one it
    // has; a name without one (a camera's "IMG_1234") keeps all of it.
    static const QRegularExpression stamped(QStringLiteral("_\\d{8}-\\d{6}$"));
    // The pattern is "_", eight digits, "-" and six digits, 16 characters in all, so chop(16)
    // removes exactly the old stamp.
    if (stamped.match(base).hasMatch()) {
        base.chop(16);
    }
    QDateTime at = when;
    for (;;) {
        QString name = base + u'_' + timeStamp(at);
        // "a.jpg" keeps ".jpg", and a name ending in "." keeps its dot even though its suffix is
        // empty; a name without a dot gets none.
        if (!extension.isEmpty() || picture.endsWith(u'.')) {
            name += u'.' + extension;
        }
        if (isFree(dataFolder, name)) {
            return name;
        }
        at = at.addSecs(1);
    }
}

CopyResult copyRecordRow(ItemList& list, int currentRow, const QString& dataFolder,
                         const QDateTime& now)
{
    CopyResult result;
    // Neither the header row nor a row outside the table is copied; the default result is
    // returned.
    if (currentRow < 1 || currentRow >= list.rowCount()) {
        return result;
    }
    const QStringList source = list.row(currentRow);
    // A last row whose "#" is empty, such as the single empty row of a list without records, is
    // reused instead of a new row being appended.
    if (!list.cell(list.rowCount() - 1, 0).isEmpty()) {
        list.appendRow();
    }
    const int target = list.rowCount() - 1;
    // NextNumber runs before the target's "#" is set, so only the existing numbers count: with
    // 0007 as the highest, the copy gets "0008".
    const QString number = FormatRecordNumber(NextNumber(list));
    for (int c = 1; c < list.columnCount(); ++c) {
        // source.value(c) gives an empty text for a column the source row does not reach.
        list.setCell(target, c, source.value(c));
    }
    list.setCell(target, 0, number);
    result.row = target;

    const int attachColumn = ColumnByHeader(list, QStringLiteral("Attach"));
    if (attachColumn < 0) {
        return result;
    }
    QStringList items = readCommaText(list.cell(target, attachColumn));
    // The Attach text was copied unchanged above, so here the copy names the same picture files as
    // its source.
    if (items.isEmpty() || items.first().isEmpty()) {
        // Without a description file the copy shares the pictures.
        return result;
    }

    const QString description = items.first();
    const std::optional<QString> descriptionPath = joinSafely(dataFolder, description);
    const std::optional<QString> settingsPath =
        joinSafely(dataFolder, settingsFileName(description));
    if (!canBeDescriptionName(description)) {
        // A first item that is no description: the record has none, and the
        // copy shares its files as above.
        return result;
    }
    // If either path cannot be joined, the description keeps its old name, but the pictures below
    // are still copied.
    if (descriptionPath && settingsPath) {
        const QString name = newDescriptionName(dataFolder, now);
        // Dereferencing the join is sound because newDescriptionName only returns names that
        // isFree could join.
        copyFile(*descriptionPath, *joinSafely(dataFolder, name), result.failures);
        copyFile(*settingsPath, *joinSafely(dataFolder, settingsFileName(name)), result.failures);
        items[0] = name;
    }
    for (int i = 1; i < items.size(); ++i) {
        const QString& item = items[i];
        // Items with "@" and program file names are neither copied nor renamed.
        if (item.isEmpty() || item.contains(u'@') || isProgramFileName(item)) {
            continue;
        }
        const std::optional<QString> picturePath = joinSafely(dataFolder, item);
        if (!picturePath) {
            continue;
        }
        const QString name = newPictureName(dataFolder, item, now);
        // newPictureName only returns names that isFree could join, so this join has a value.
        copyFile(*picturePath, *joinSafely(dataFolder, name), result.failures);
        items[i] = name;
    }
    QStringList quoted;
    quoted.reserve(items.size());
    // Each item is quoted again so that names containing commas survive a later readCommaText.
    for (const QString& item : items) {
        quoted << quoteCommaItem(item);
    }
    list.setCell(target, attachColumn, quoted.join(u','));
    return result;
}

QStringList deleteRecordFiles(const ItemList& list, int row, const QString& dataFolder,
                              const QList<const ItemList*>& otherLists)
{
    QStringList deleted;
    const QStringList items = readCommaText(attachCell(list, row));
    // An item counts as listed elsewhere when the Attach text of another row, in this list or in
    // one of the other lists, contains it as text.
    const auto listedElsewhere = [&](const QString& item) {
        for (int r = 1; r < list.rowCount(); ++r) {
            if (r != row && attachCell(list, r).contains(item)) {
                return true;
            }
        }
        for (const ItemList* other : otherLists) {
            // Null lists are skipped, and so is this list, whose own rows were already checked
            // above with the current row left out.
            if (!other || other == &list) {
                continue;
            }
            for (int r = 1; r < other->rowCount(); ++r) {
                if (attachCell(*other, r).contains(item)) {
                    return true;
                }
            }
        }
        return false;
    };
    const auto remove = [&](const QString& name) {
        const std::optional<QString> path = joinSafely(dataFolder, name);
        // Only files that were actually removed are reported; a failed removal is skipped without
        // a message.
        if (path && QFile::remove(*path)) {
            deleted << *path;
        }
    };
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const QString& item = items[i];
        if (item.isEmpty() || item.contains(u'@') || isProgramFileName(item) ||
            listedElsewhere(item)) {
            continue;
        }
        // A first item counts as the description only when it can be one;
        // a picture there is the record's own, anything else is left alone.
        const bool isDescription = i == 0 && canBeDescriptionName(item);
        // A first item that is neither a description name nor a picture is kept.
        if (i == 0 && !isDescription && !isPictureFileName(item)) {
            continue;
        }
        remove(item);
        if (isDescription) {
            // The record settings belong to the description file.
            remove(settingsFileName(item));
        }
    }
    return deleted;
}

int removeRow(ItemList& list, int currentRow)
{
    // Nothing changes for the header row or a row outside the table; a row in range is returned
    // instead. For example, row 0 in a list of 5 rows gives 1, and a list with only a header row
    // also gives 1.
    if (currentRow < 1 || currentRow >= list.rowCount()) {
        return std::clamp(currentRow, 1, std::max(1, list.rowCount() - 1));
    }
    // The last record is blanked rather than removed, so the list keeps its one empty record row.
    if (list.recordCount() <= 1) {
        for (int c = 0; c < list.columnCount(); ++c) {
            list.setCell(currentRow, c, QString());
        }
        return 1;
    }
    list.removeRow(currentRow);
    // This returns the row that followed the removed one, or the new last row. Removing row 4 of
    // rows 0 to 4 leaves 4 rows and returns min(4, 3) = 3.
    return std::min(currentRow, list.rowCount() - 1);
}

namespace {

// How the cells of a column are compared.
enum class SortKind { WholeNumber, Amount, Date, Text };

SortKind sortKind(const ItemList& list, int column)
{
    if (column == 0) {
        return SortKind::WholeNumber;
    }
    // Headers are matched as ColumnByHeader matches them: blanks and case do
    // not count.
    QString header = list.cell(0, column);
    header.remove(u' ');
    header = header.toUpper();
    static const QStringList amounts = {QStringLiteral("PREIS"), QStringLiteral("KATALOGWERT"),
                                        QStringLiteral("LÄNGE"), QStringLiteral("ANZAHL"),
                                        QStringLiteral("ADR.")};
    if (amounts.contains(header)) {
        return SortKind::Amount;
    }
    if (header == u"DATUM") {
        return SortKind::Date;
    }
    return SortKind::Text;
}

// Where a row goes: valued cells first, then text that is no value, then
// blank cells.
enum class SortRank { Valued, NoValue, Blank };

struct SortEntry {
    SortRank rank = SortRank::Blank;
    QString digits;    // a whole number without leading zeros
    double number = 0; // an amount, or a date as its Julian day
    QCollatorSortKey key;
    int row = 0; // the list row the entry stands for
};

// The digits of a whole number without its leading zeros, or nothing when
// the text is not a whole number. Compared by length first, they order any
// number of digits without overflow.
std::optional<QString> wholeNumberDigits(const QString& text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
    }
    qsizetype zeros = 0;
    // At least one digit is kept: "000" gives "0" and "0042" gives "42".
    while (zeros < text.size() - 1 && text.at(zeros) == u'0') {
        ++zeros;
    }
    return text.mid(zeros);
}

int compareDigits(const QString& a, const QString& b)
{
    // A longer digit string is the larger number: "42" against "100" compares length 2 with length
    // 3 and gives -1 with no conversion.
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return a.compare(b);
}

SortEntry sortEntry(SortKind kind, const ItemList& list, int row, int column,
                    const QCollator& collator, const QLocale& locale)
{
    const QString text = list.cell(row, column).trimmed();
    // Every entry gets a collator key, because NoValue entries are ordered by it as well.
    SortEntry entry{SortRank::Blank, QString(), 0, collator.sortKey(text), row};
    if (text.isEmpty()) {
        return entry;
    }
    // A non-empty cell starts out as NoValue and is promoted to Valued only when its column's
    // parser accepts the text.
    entry.rank = SortRank::NoValue;
    switch (kind) {
    case SortKind::WholeNumber:
        if (const std::optional<QString> digits = wholeNumberDigits(text)) {
            entry.rank = SortRank::Valued;
            entry.digits = *digits;
        }
        break;
    case SortKind::Amount:
        if (const std::optional<double> amount = readAmount(text, locale)) {
            entry.rank = SortRank::Valued;
            entry.number = *amount;
        }
        break;
    case SortKind::Date:
        if (const QDate date = readDateCell(text, locale); date.isValid()) {
            entry.rank = SortRank::Valued;
            entry.number = double(date.toJulianDay());
        }
        break;
    case SortKind::Text:
        // In a text column every non-empty cell is valued and is ordered by its collator key.
        entry.rank = SortRank::Valued;
        break;
    }
    return entry;
}

int compareValues(SortKind kind, const SortEntry& a, const SortEntry& b)
{
    switch (kind) {
    case SortKind::WholeNumber:
        return compareDigits(a.digits, b.digits);
    case SortKind::Amount:
    case SortKind::Date:
        return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    case SortKind::Text:
        break;
    }
    return a.key.compare(b.key);
}

} // namespace

void sortByColumn(ItemList& list, int column, bool ascending, const QLocale& locale)
{
    if (column < 0 || column >= list.columnCount()) {
        return;
    }
    const SortKind kind = sortKind(list, column);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);

    std::vector<SortEntry> entries;
    entries.reserve(size_t(list.recordCount()));
    for (int r = 1; r < list.rowCount(); ++r) {
        entries.push_back(sortEntry(kind, list, r, column, collator, locale));
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [kind, ascending](const SortEntry& a, const SortEntry& b) {
                         // Ranks always ascend, so text without a value and blank cells stay after
                         // valued cells even when sorting descending.
                         if (a.rank != b.rank) {
                             return a.rank < b.rank;
                         }
                         switch (a.rank) {
                         case SortRank::Valued: {
                             const int order = compareValues(kind, a, b);
                             return ascending ? order < 0 : order > 0;
                         }
                         case SortRank::NoValue:
                             // Text without a value is always ordered ascending by the collator,
                             // whatever the direction.
                             return a.key.compare(b.key) < 0;
                         case SortRank::Blank:
                             // Blank entries compare equal, so the stable sort keeps them in their
                             // previous order.
                             break;
                         }
                         return false;
                     });
    // The rows move as they are; their cells are not copied.
    QList<int> order;
    order.reserve(list.rowCount());
    // The header row stays at row 0.
    order.append(0);
    for (const SortEntry& entry : entries) {
        order.append(entry.row);
    }
    list.reorderRows(order);
}

bool nextSortAscending(int lastColumn, bool lastAscending, int clickedColumn)
{
    // For example, after ascending on column 3, a click on column 3 gives descending, while a
    // click on column 5 gives ascending.
    return clickedColumn != lastColumn || !lastAscending;
}

void renumberList(ItemList& list)
{
    for (int r = 1; r < list.rowCount(); ++r) {
        // Numbers follow row positions, so row 12 gets "0012", whatever it held before.
        list.setCell(r, 0, FormatRecordNumber(r));
    }
}

} // namespace vm
