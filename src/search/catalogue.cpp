/*
 * Reads producer catalogues from the data folder and turns one catalogue line into search result
 * fields. Every file and folder is found by findInFolder, which ignores letter case and goes
 * through joinSafely, and text files are read as Windows-1252 lines by readTextLines.
 * LoadProducerList merges the catalogue names in PROD with the lines of PRODUCER.CSV that have a
 * find page. Catalogue::load must run first: it sets the folder, producer, lines, column names and
 * index that CatalogueColumn, FindInCatalogue and FillFromCatalogueRow read afterwards. Faults
 * come back as a Status whose German message names the native path.
 */
#include "search/catalogue.h"

#include "common/atomicfile.h"
#include "common/commatext.h"
#include "common/safepath.h"
#include "common/textlines.h"
#include "common/win1252.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace vm {

namespace {

// Hidden and system files count too, so a catalogue that carries those attributes is still found.
constexpr QDir::Filters kAnyFile = QDir::Files | QDir::Hidden | QDir::System;
// NoDotAndDotDot keeps the folder itself and its parent out of the scan, so they can never match a
// name.
constexpr QDir::Filters kAnyDir = QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// The path of name in folder, found without regard to letter case as Windows
// finds it (an exact match first), and only when it stays inside the folder.
std::optional<QString> findInFolder(const QString& folder, const QString& name,
                                    QDir::Filters filters)
{
    // When joinSafely refuses the name, the scan below is skipped as well, so a refused name
    // cannot match in another spelling either.
    const std::optional<QString> exact = joinSafely(folder, name);
    if (!exact) {
        return std::nullopt;
    }
    const QFileInfo info(*exact);
    // The exact path counts only if it is of the kind asked for: a file named PROD does not
    // satisfy a folder lookup.
    if (info.exists() && ((filters & QDir::Dirs) ? info.isDir() : info.isFile())) {
        return exact;
    }
    // When several entries differ only in letter case, the first one in this name order wins.
    const QStringList entries = QDir(folder).entryList(filters, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            // The entry is joined again, so the path returned carries the spelling found on disk.
            return joinSafely(folder, entry);
        }
    }
    return std::nullopt;
}

std::optional<QString> producerFolder(const QString& dataFolder)
{
    return findInFolder(dataFolder, QStringLiteral("PROD"), kAnyDir);
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

Status readTextLines(const QString& path, QStringList& lines)
{
    QByteArray bytes;
    const Status status = readWholeFile(path, bytes);
    if (!status) {
        return status;
    }
    // lines are set before the NUL check, so a caller that gets this failure still has the text
    // that was read.
    lines = splitLines(decodeWindows1252(bytes));
    if (contentCutAtNul(bytes)) {
        return Status::failure(
            QStringLiteral("Die Datei \"%1\" ist beschädigt: Sie enthält ein Nullzeichen, was "
                           "danach steht, konnte nicht gelesen werden.")
                .arg(nativePath(path)));
    }
    return Status::success();
}

bool lessIgnoringCase(const QString& a, const QString& b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    // Equal texts in different cases get a fixed order through the case-sensitive tie break: "ABC"
    // sorts before "abc".
    return c != 0 ? c < 0 : a < b;
}

QString blanksForUnderscores(QString text)
{
    // Catalogue fields write blanks as underscores, so "Baureihe_01" becomes "Baureihe 01".
    return text.replace(u'_', u' ');
}

// The first entry of list that equals text as a whole, letter case ignored;
// empty when there is none (the list then has no selection).
QString selectByText(const QStringList& list, const QString& text)
{
    for (const QString& entry : list) {
        if (entry.compare(text, Qt::CaseInsensitive) == 0) {
            return entry;
        }
    }
    return QString();
}

} // namespace

const QStringList& catalogueEpochs()
{
    // Built once, on the first call. The position of each epoch chooses the numbering scheme in
    // FillFromCatalogueRow, so the order matters.
    static const QStringList epochs = {
        QStringLiteral("I"),  QStringLiteral("II"), QStringLiteral("IIa"), QStringLiteral("III"),
        QStringLiteral("IV"), QStringLiteral("V"),  QStringLiteral("VI"),  QStringLiteral("VII")};
    return epochs;
}

const QStringList& catalogueScales()
{
    static const QStringList scales = {
        QStringLiteral("0"),   QStringLiteral("1"), QStringLiteral("H0"), QStringLiteral("H0e"),
        QStringLiteral("H0m"), QStringLiteral("N"), QStringLiteral("Z")};
    return scales;
}

Status LoadProducerList(const QString& dataFolder, const SearchProfiles& profiles,
                        QStringList& producers)
{
    // Cleared first, so without a PROD folder the list holds only the entries of PRODUCER.CSV.
    producers.clear();
    if (const std::optional<QString> prod = producerFolder(dataFolder)) {
        const QFileInfoList files =
            QDir(*prod, QStringLiteral("*.CSV"), QDir::NoSort, kAnyFile).entryInfoList();
        for (const QFileInfo& file : files) {
            // completeBaseName drops only the last extension: "A.B.CSV" gives "A.B".
            producers.append(file.completeBaseName());
        }
    }
    Status status = Status::success();
    const std::optional<QString> table =
        findInFolder(dataFolder, QStringLiteral("PRODUCER.CSV"), kAnyFile);
    if (table) {
        QStringList lines;
        // A read failure is kept and returned only after sorting, while the lines read before it
        // are still used.
        status = readTextLines(*table, lines);
        for (const QString& line : lines) {
            if (line.isEmpty() || !profiles.hasFindPage(line)) {
                continue;
            }
            // The check runs against the growing list, so a repeated line in PRODUCER.CSV is added
            // only once.
            const bool listed =
                std::any_of(producers.cbegin(), producers.cend(), [&](const QString& p) {
                    return p.compare(line, Qt::CaseInsensitive) == 0;
                });
            if (!listed) {
                producers.append(line);
            }
        }
    }
    std::sort(producers.begin(), producers.end(), lessIgnoringCase);
    return status;
}

Status Catalogue::load(const QString& dataFolder, const QString& producer)
{
    // All state is reset first, so an empty or failed load keeps nothing of the previous producer.
    m_dataFolder = dataFolder;
    m_producer = producer;
    m_path.clear();
    m_lines.clear();
    m_index.clear();
    m_columns.clear();

    const std::optional<QString> prod = producerFolder(dataFolder);
    if (producer.isEmpty() || !prod) {
        return Status::success();
    }
    const std::optional<QString> path =
        findInFolder(*prod, producer + QStringLiteral(".CSV"), kAnyFile);
    if (!path) {
        return Status::success();
    }
    m_path = *path;
    // The read status is held back: the index is still built from whatever lines were read.
    Status status = readTextLines(m_path, m_lines);
    if (!m_lines.isEmpty()) {
        m_columns = readCommaText(m_lines.first());
    }
    // One empty entry per line. Position 0, the header, stays empty and can never match.
    m_index.fill(QString(), m_lines.size());

    const std::optional<int> column = CatalogueColumn(QStringLiteral("Art.Nr."));
    // Without the column the index stays all empty, so every search finds nothing.
    if (!column) {
        return Status::failure(
            QStringLiteral("Der Katalog \"%1\" hat keine Spalte \"Art.Nr.\"; in ihm kann nicht "
                           "gesucht werden.")
                .arg(nativePath(m_path)));
    }
    QStringList damaged;
    // Line n is reported as n + 1, the line number as counted in the file.
    for (int n = 1; n < m_lines.size(); ++n) {
        const QStringList fields = readCommaText(m_lines[n]);
        if (fields.isEmpty()) {
            continue; // a blank line
        }
        if (fields.size() <= *column) {
            damaged.append(QString::number(n + 1));
            continue;
        }
        const QString& number = fields[*column];
        const qsizetype dot = number.indexOf(u'.');
        // "3456.10" is indexed as "3456", and a number without a dot as it stands.
        m_index[n] = dot < 0 ? number : number.left(dot);
    }
    // A read fault is reported ahead of the list of damaged lines.
    if (!status) {
        return status;
    }
    if (!damaged.isEmpty()) {
        // At most ten line numbers are named. Twelve damaged lines give ten numbers followed by ",
        // …".
        const int shown = 10;
        QString where = damaged.mid(0, shown).join(QStringLiteral(", "));
        if (damaged.size() > shown) {
            where += QStringLiteral(", …");
        }
        return Status::failure(
            QStringLiteral("Der Katalog \"%1\" ist fehlerhaft: Zeile %2 hat zu wenige Felder und "
                           "keine Artikelnummer. Diese Zeilen werden bei der Suche übergangen.")
                .arg(nativePath(m_path), where));
    }
    return Status::success();
}

std::optional<int> Catalogue::CatalogueColumn(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return std::nullopt;
}

CatalogueMatch Catalogue::FindInCatalogue(const QString& typedNumber) const
{
    CatalogueMatch match;
    // Damaged lines have empty index entries, so without this return an empty typed number would
    // match them.
    if (typedNumber.isEmpty()) {
        return match;
    }
    const std::optional<int> column = CatalogueColumn(QStringLiteral("Art.Nr."));
    if (!column) {
        return match;
    }
    for (int n = 1; n < m_index.size(); ++n) {
        // The first row must match the base number as a whole: typed "3456" finds the index entry
        // "3456" of "3456.10".
        if (m_index[n].compare(typedNumber, Qt::CaseInsensitive) == 0) {
            match.firstRow = n;
            break;
        }
    }
    if (!match.found()) {
        return match;
    }
    // The run goes on only over adjacent lines whose full number starts with the typed text.
    // "3456.10", "3456.20", "3457" gives the first two, while an adjacent "34567" would also be
    // taken.
    for (int n = match.firstRow; n < m_lines.size(); ++n) {
        const QStringList fields = readCommaText(m_lines[n]);
        if (fields.size() <= *column ||
            !fields[*column].startsWith(typedNumber, Qt::CaseInsensitive)) {
            break;
        }
        // Entry i belongs to line firstRow + i, which rowOf relies on, so the run never skips a
        // line.
        match.foundNumbers.append(fields[*column]);
    }
    return match;
}

Status Catalogue::FillFromCatalogueRow(int row, const QString& typedNumber,
                                       CatalogueResult& result) const
{
    // The result is reset first, so fields that the filling does not reach stay without a value.
    result = CatalogueResult();
    if (row < 1 || row >= m_lines.size()) {
        return Status::failure(QStringLiteral("Der Katalog \"%1\" hat keine Zeile %2.")
                                   .arg(nativePath(m_path))
                                   .arg(row + 1));
    }
    const QStringList fields = readCommaText(m_lines[row]);
    QString fault;
    // The field of a column; a missing column or a line too short for it
    // stops the filling, and the fault says which.
    const auto field = [&](const QString& name) -> std::optional<QString> {
        const std::optional<int> column = CatalogueColumn(name);
        if (!column) {
            fault = QStringLiteral("Der Katalog \"%1\" hat keine Spalte \"%2\".")
                        .arg(nativePath(m_path), name);
            return std::nullopt;
        }
        // A line shorter than the header is a fault only for the columns that are actually read.
        if (*column >= fields.size()) {
            fault = QStringLiteral("Zeile %1 des Katalogs \"%2\" hat zu wenige Felder: Die Spalte "
                                   "\"%3\" fehlt.")
                        .arg(row + 1)
                        .arg(nativePath(m_path), name);
            return std::nullopt;
        }
        return fields[*column];
    };

    // Each field is stored before the next one is looked up, so a failure keeps the fields filled
    // before it.
    const std::optional<QString> epoch = field(QStringLiteral("Ep."));
    if (!epoch) {
        return Status::failure(fault);
    }
    // An epoch text not in the list gives an empty entry, meaning no selection.
    result.epoch = selectByText(catalogueEpochs(), *epoch);

    const std::optional<QString> runningNumber = field(QStringLiteral("Betr.Nr"));
    if (!runningNumber) {
        return Status::failure(fault);
    }
    QString series = blanksForUnderscores(*runningNumber);
    if (series.isEmpty()) {
        // The series designation of the numbering scheme of the epoch.
        const qsizetype epochIndex = catalogueEpochs().indexOf(*result.epoch);
        // An unknown or empty epoch has index -1 and, like III and later, uses "4Baureihe". "I"
        // uses "1Baureihe", "II" and "IIa" use "2Baureihe".
        const QString scheme = epochIndex == 0                      ? QStringLiteral("1Baureihe")
                               : epochIndex == 1 || epochIndex == 2 ? QStringLiteral("2Baureihe")
                                                                    : QStringLiteral("4Baureihe");
        const std::optional<QString> designation = field(scheme);
        if (!designation) {
            return Status::failure(fault);
        }
        series = blanksForUnderscores(*designation);
    }
    result.series = series;

    const std::optional<QString> until = field(QStringLiteral("bis"));
    if (!until) {
        return Status::failure(fault);
    }
    const std::optional<QString> from = field(QStringLiteral("von"));
    if (!from) {
        return Status::failure(fault);
    }
    QString years = *until;
    // With von "1950": bis "1970" gives "1950-1970", bis "-" gives "1950-", and an empty bis gives
    // "1950".
    if (!years.isEmpty() && years != u"-") {
        years.prepend(u'-');
    }
    result.years = *from + years;

    const std::optional<QString> company = field(QStringLiteral("Betreiber"));
    if (!company) {
        return Status::failure(fault);
    }
    result.company = blanksForUnderscores(*company);

    // The typed number names the picture; a number that would lead out of the
    // picture folder names none.
    result.pictureFile = QString();
    // The picture is PROD/<producer>.IMG/<typed number>.JPG. findInFolder refuses a number that
    // would lead out of the picture folder.
    if (const std::optional<QString> prod = producerFolder(m_dataFolder)) {
        if (const std::optional<QString> pictures =
                findInFolder(*prod, m_producer + QStringLiteral(".IMG"), kAnyDir)) {
            if (const std::optional<QString> picture =
                    findInFolder(*pictures, typedNumber + QStringLiteral(".JPG"), kAnyFile)) {
                result.pictureFile = QFileInfo(*picture).absoluteFilePath();
            }
        }
    }

    // A catalogue without the column defaults to H0 and is no fault. With the column present, a
    // line too short for it is a fault.
    if (!CatalogueColumn(QStringLiteral("Nenngr."))) {
        result.scale = QStringLiteral("H0");
    } else {
        const std::optional<QString> scale = field(QStringLiteral("Nenngr."));
        if (!scale) {
            return Status::failure(fault);
        }
        result.scale = selectByText(catalogueScales(), *scale);
    }
    return Status::success();
}

} // namespace vm
