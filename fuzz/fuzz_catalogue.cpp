// Producer catalogues: any bytes read as the catalogue "PROD/X.CSV" give an
// index of the same length as the lines, every entry a base number (nothing
// after a "."); a number is found exactly when an index entry equals it,
// letter case ignored, and the found numbers are catalogue lines that begin
// with it, within the catalogue; filling the result from any found line stays
// within its columns and lists, and the catalogue picture it names lies in
// the producer's picture folder.

#include "fuzzcheck.h"

#include "search/catalogue.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// A data folder with a picture folder for X, one picture in it, and pictures
// beside and above it that a number must never reach.
struct DataFolder {
    QTemporaryDir dir;
    QString data;
    QString prod;
    QString pictures;
    QString catalogue;

    DataFolder()
    {
        if (!dir.isValid()) {
            std::abort();
        }
        data = dir.filePath(QStringLiteral("DATA"));
        prod = data + QStringLiteral("/PROD");
        pictures = prod + QStringLiteral("/X.IMG");
        catalogue = prod + QStringLiteral("/X.CSV");
        if (!QDir().mkpath(pictures)) {
            std::abort();
        }
        for (const QString& path :
             {pictures + QStringLiteral("/12345.JPG"), prod + QStringLiteral("/OUT.JPG"),
              data + QStringLiteral("/OUT.JPG")}) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write("JPG") != 3) {
                std::abort();
            }
        }
    }
};

DataFolder& dataFolder()
{
    static DataFolder folder;
    return folder;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Numbers to look up: fixed ones, some taken from the index, and one of
// them in other letter case.
QStringList numbersFor(const vm::Catalogue& catalogue)
{
    QStringList numbers = {QStringLiteral("12345"), QStringLiteral("1"), QString(),
                           QStringLiteral("../OUT"), QStringLiteral("..")};
    const QStringList& index = catalogue.index();
    for (qsizetype n : {qsizetype(1), index.size() / 2, index.size() - 1}) {
        if (n >= 1 && n < index.size()) {
            numbers.append(index[n]);
            numbers.append(index[n].toUpper());
            numbers.append(index[n].left(index[n].size() / 2));
        }
    }
    return numbers;
}

void checkFill(const vm::Catalogue& catalogue, const DataFolder& folder, int row,
               const QString& number)
{
    vm::CatalogueResult result;
    const vm::Status status = catalogue.FillFromCatalogueRow(row, number, result);
    if (result.epoch) {
        VM_FUZZ_CHECK(result.epoch->isEmpty() || vm::catalogueEpochs().contains(*result.epoch));
    }
    if (result.scale) {
        VM_FUZZ_CHECK(result.scale->isEmpty() || vm::catalogueScales().contains(*result.scale));
    }
    if (result.series) {
        VM_FUZZ_CHECK(!result.series->contains(u'_'));
    }
    if (result.company) {
        VM_FUZZ_CHECK(!result.company->contains(u'_'));
    }
    if (result.pictureFile && !result.pictureFile->isEmpty()) {
        VM_FUZZ_CHECK(QFileInfo(*result.pictureFile).absolutePath() ==
                      QFileInfo(folder.pictures).absoluteFilePath());
    }
    if (status) {
        // Every field was reached.
        VM_FUZZ_CHECK(result.epoch && result.series && result.years && result.company &&
                      result.pictureFile && result.scale);
        if (number.compare(u"12345", Qt::CaseInsensitive) == 0) {
            VM_FUZZ_CHECK(!result.pictureFile->isEmpty());
        }
    } else {
        VM_FUZZ_CHECK(!status.message().isEmpty());
        VM_FUZZ_CHECK(!result.scale);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DataFolder& folder = dataFolder();
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!writeFile(folder.catalogue, content)) {
        std::abort();
    }

    vm::Catalogue catalogue;
    const vm::Status loaded = catalogue.load(folder.data, QStringLiteral("x"));
    VM_FUZZ_CHECK(!catalogue.path().isEmpty());
    VM_FUZZ_CHECK(catalogue.index().size() == catalogue.lines().size());
    if (content.contains('\0')) {
        VM_FUZZ_CHECK(!loaded);
    }
    const QStringList& index = catalogue.index();
    const QStringList& lines = catalogue.lines();
    if (!index.isEmpty()) {
        VM_FUZZ_CHECK(index[0].isEmpty());
    }
    for (const QString& entry : index) {
        VM_FUZZ_CHECK(!entry.contains(u'.'));
    }
    const bool hasNumbers = catalogue.CatalogueColumn(QStringLiteral("ART.NR.")).has_value();
    if (!hasNumbers) {
        VM_FUZZ_CHECK(!loaded);
    }

    for (const QString& number : numbersFor(catalogue)) {
        const vm::CatalogueMatch match = catalogue.FindInCatalogue(number);
        bool inIndex = false;
        for (qsizetype n = 1; n < index.size() && !number.isEmpty(); ++n) {
            if (index[n].compare(number, Qt::CaseInsensitive) == 0) {
                inIndex = true;
                break;
            }
        }
        VM_FUZZ_CHECK(match.found() == (inIndex && hasNumbers));
        if (!match.found()) {
            VM_FUZZ_CHECK(match.foundNumbers.isEmpty());
            continue;
        }
        VM_FUZZ_CHECK(match.firstRow >= 1 && match.firstRow < lines.size());
        VM_FUZZ_CHECK(index[match.firstRow].compare(number, Qt::CaseInsensitive) == 0);
        for (qsizetype n = 1; n < match.firstRow; ++n) {
            VM_FUZZ_CHECK(index[n].compare(number, Qt::CaseInsensitive) != 0);
        }
        VM_FUZZ_CHECK(!match.foundNumbers.isEmpty());
        VM_FUZZ_CHECK(match.rowOf(int(match.foundNumbers.size()) - 1) < lines.size());
        for (int i = 0; i < match.foundNumbers.size(); ++i) {
            VM_FUZZ_CHECK(match.foundNumbers[i].startsWith(number, Qt::CaseInsensitive));
            checkFill(catalogue, folder, match.rowOf(i), number);
        }
    }

    // Rows outside the catalogue are refused.
    for (int row : {0, int(lines.size()), -1}) {
        vm::CatalogueResult result;
        VM_FUZZ_CHECK(!catalogue.FillFromCatalogueRow(row, QStringLiteral("12345"), result));
    }
    return 0;
}
