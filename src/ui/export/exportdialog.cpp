/*
 * Builds the export dialog and runs the export it sets up. The list and format combo boxes drive
 * updateTarget, which rewrites the target field so it keeps its folder and takes the file name for
 * the new choice, or so it holds only the folder when all lists go out as separate CSV files. The
 * export button checks the target and asks before replacing files. It then turns the chosen lists
 * into ExportSource entries and hands them to the CSV folder writer or the single file writer,
 * closing the dialog only on success. runExportDialog picks the starting folder and shows the
 * dialog modally.
 */
#include "ui/export/exportdialog.h"

#include "platform/prompts.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace vm {

namespace {

// The caption of the list with this number, read from its UTF-16 list info; it is used in the list
// combo text, the file names and the sources.
QString caption(int list)
{
    return QString::fromUtf16(listInfo(list).caption);
}

// The name of the one file all five lists go into as sheets.
const QString kCollectionName = QStringLiteral("Sammlung");

} // namespace

// shownList is clamped into 0 to kListCount - 1, so -1 selects list 0. The collection is held by
// reference and must outlive the dialog; the column and row lists are stored as members.
TFrmExport::TFrmExport(QWidget* parent, const Collection& collection, int shownList,
                       const QList<bool>& printColumns, const QList<QList<int>>& rowsInViewPerList,
                       const QString& startFolder)
    : QDialog(parent)
    , m_collection(collection)
    , m_shownList(qBound(0, shownList, kListCount - 1))
    , m_printColumns(printColumns)
    , m_rowsInView(rowsInViewPerList)
{
    setObjectName(QStringLiteral("FrmExport"));
    setWindowTitle(QStringLiteral("Exportieren"));

    CBList = new QComboBox(this);
    CBList->setObjectName(QStringLiteral("CBList"));
    // Item 0 is the shown list and item 1 is all lists; allLists depends on this order.
    CBList->addItem(QStringLiteral("Angezeigte Liste (%1)").arg(caption(m_shownList)));
    CBList->addItem(QStringLiteral("Alle fünf Listen"));

    CBFormat = new QComboBox(this);
    CBFormat->setObjectName(QStringLiteral("CBFormat"));
    // Each format item carries its ExportFormat as int data, which format() casts back.
    CBFormat->addItem(QStringLiteral("CSV, Komma-getrennt (Dezimalpunkt)"), int(ExportFormat::Csv));
    CBFormat->addItem(QStringLiteral("CSV, Semikolon-getrennt (Dezimalkomma)"),
                      int(ExportFormat::CsvSemicolon));
    CBFormat->addItem(QStringLiteral("OpenDocument-Tabelle (ODS)"), int(ExportFormat::Ods));

    EdTarget = new QLineEdit(this);
    EdTarget->setObjectName(QStringLiteral("EdTarget"));
    EdTarget->setMinimumWidth(360);
    // Both combo boxes still stand at their first items here, so the target starts as a file in
    // startFolder named after the shown list.
    EdTarget->setText(QDir(startFolder).filePath(defaultFileName()));
    BtnBrowse = new QPushButton(QStringLiteral("&Durchsuchen ..."), this);
    BtnBrowse->setObjectName(QStringLiteral("BtnBrowse"));

    BtnExport = new QPushButton(QStringLiteral("&Exportieren"), this);
    BtnExport->setObjectName(QStringLiteral("BtnExport"));
    BtnExport->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto* listLabel = new QLabel(QStringLiteral("&Liste:"), this);
    listLabel->setBuddy(CBList);
    auto* formatLabel = new QLabel(QStringLiteral("&Format:"), this);
    formatLabel->setBuddy(CBFormat);
    auto* targetLabel = new QLabel(QStringLiteral("&Ziel:"), this);
    targetLabel->setBuddy(EdTarget);

    auto* grid = new QGridLayout;
    grid->addWidget(listLabel, 0, 0);
    grid->addWidget(CBList, 0, 1, 1, 2);
    grid->addWidget(formatLabel, 1, 0);
    grid->addWidget(CBFormat, 1, 1, 1, 2);
    grid->addWidget(targetLabel, 2, 0);
    grid->addWidget(EdTarget, 2, 1);
    grid->addWidget(BtnBrowse, 2, 2);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnExport);
    buttons->addWidget(BtnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(CBList, &QComboBox::currentIndexChanged, this, [this] { updateTarget(); });
    connect(CBFormat, &QComboBox::currentIndexChanged, this, [this] { updateTarget(); });
    connect(BtnBrowse, &QPushButton::clicked, this, [this] { BtnBrowseClick(); });
    connect(BtnExport, &QPushButton::clicked, this, [this] { BtnExportClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmExport::allLists() const
{
    return CBList->currentIndex() == 1;
}

ExportFormat TFrmExport::format() const
{
    return ExportFormat(CBFormat->currentData().toInt());
}

bool TFrmExport::targetIsFolder() const
{
    return allLists() && format() != ExportFormat::Ods;
}

QString TFrmExport::defaultFileName() const
{
    if (targetIsFolder()) {
        return QString();
    }
    return exportFileName(allLists() ? kCollectionName : caption(m_shownList), format());
}

void TFrmExport::updateTarget()
{
    // A text that is not an existing folder counts as a file path and keeps only its parent:
    // Daten/Sammlung.ods becomes the folder Daten before the new name is added. A folder that does
    // not exist yet also loses its last part this way.
    const QString text = QDir::cleanPath(EdTarget->text().trimmed());
    QString folder = text;
    if (!text.isEmpty() && !QFileInfo(text).isDir()) {
        folder = QFileInfo(text).path();
    }
    const QString name = defaultFileName();
    EdTarget->setText(name.isEmpty() ? QDir::toNativeSeparators(folder)
                                     : QDir::toNativeSeparators(QDir(folder).filePath(name)));
}

void TFrmExport::BtnBrowseClick()
{
    const QString text = EdTarget->text().trimmed();
    // The prompt starts at the target itself when it is a folder, else at the folder of the file
    // named there.
    const QString current =
        targetIsFolder() || QFileInfo(text).isDir() ? text : QFileInfo(text).path();
    const QString folder =
        Prompts::instance().existingFolder(this, QStringLiteral("Zielordner wählen"), current);
    // An empty answer, as on cancel, leaves the target unchanged.
    if (folder.isEmpty()) {
        return;
    }
    if (targetIsFolder()) {
        EdTarget->setText(QDir::toNativeSeparators(folder));
        return;
    }
    // The typed file name is kept. Only when the text names a folder, or has no name part, does
    // the default name for the current choice take its place.
    QString name = QFileInfo(text).isDir() ? QString() : QFileInfo(text).fileName();
    if (name.isEmpty()) {
        name = defaultFileName();
    }
    EdTarget->setText(QDir::toNativeSeparators(QDir(folder).filePath(name)));
}

QList<ExportSource> TFrmExport::sources() const
{
    QList<int> lists;
    if (allLists()) {
        for (int i = 0; i < kListCount; ++i) {
            lists.append(i);
        }
    } else {
        lists.append(m_shownList);
    }
    QList<ExportSource> result;
    for (const int i : lists) {
        ExportSource source{caption(i), &m_collection.list(i), {}};
        // Rows come from the view when the caller gave an entry for this list. Otherwise every row
        // from 1 up is taken: a list with rowCount 4 exports rows 1, 2 and 3.
        if (i < m_rowsInView.size()) {
            source.rows = m_rowsInView[i];
        } else {
            for (int row = 1; row < source.list->rowCount(); ++row) {
                source.rows.append(row);
            }
        }
        result.append(source);
    }
    return result;
}

void TFrmExport::BtnExportClick()
{
    Prompts& prompts = Prompts::instance();
    // The field shows native separators; they are turned back before any path test.
    const QString target = QDir::fromNativeSeparators(EdTarget->text().trimmed());
    if (target.isEmpty()) {
        prompts.warning(this, QStringLiteral("Bitte ein Ziel für den Export angeben."));
        EdTarget->setFocus();
        return;
    }
    const QList<ExportSource> lists = sources();
    Status status = Status::success();
    if (targetIsFolder()) {
        // In folder mode the folder must already exist; the dialog refuses one that does not.
        if (!QFileInfo(target).isDir()) {
            prompts.error(this, QStringLiteral("Der Ordner \"%1\" besteht nicht.")
                                    .arg(QDir::toNativeSeparators(target)));
            return;
        }
        // Names that would be overwritten are collected so one question covers them all; declining
        // stops the whole export.
        QStringList existing;
        for (const ExportSource& source : lists) {
            const QString name = exportFileName(source.caption, format());
            if (QFileInfo::exists(QDir(target).filePath(name))) {
                existing.append(name);
            }
        }
        if (!existing.isEmpty() &&
            !prompts.question(this,
                              QStringLiteral("Im Ordner \"%1\" bestehen bereits:\n%2\n\n"
                                             "Sollen sie ersetzt werden?")
                                  .arg(QDir::toNativeSeparators(target), existing.join(u'\n')),
                              QStringLiteral("Exportieren"), QuestionIcon::Exclamation)) {
            return;
        }
        status = exportCsvToFolder(target, lists, m_printColumns, format());
    } else {
        QString path = target;
        const QString suffix =
            format() == ExportFormat::Ods ? QStringLiteral("ods") : QStringLiteral("csv");
        // A missing or different suffix is added, not replaced: Liste becomes Liste.ods and
        // daten.txt becomes daten.txt.csv. Liste.CSV stays as it is for CSV, since the comparison
        // ignores case. A target that is an existing folder gets no suffix and is refused next.
        if (QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) != 0 &&
            !QFileInfo(path).isDir()) {
            path += u'.' + suffix;
        }
        if (QFileInfo(path).isDir()) {
            prompts.error(this, QStringLiteral("\"%1\" ist ein Ordner; bitte einen Dateinamen "
                                               "angeben.")
                                    .arg(QDir::toNativeSeparators(path)));
            return;
        }
        if (QFileInfo::exists(path) &&
            !prompts.question(this,
                              QStringLiteral("Die Datei \"%1\" besteht bereits.\n\n"
                                             "Soll sie ersetzt werden?")
                                  .arg(QDir::toNativeSeparators(path)),
                              QStringLiteral("Exportieren"), QuestionIcon::Exclamation)) {
            return;
        }
        status = exportToFile(path, lists, m_printColumns, format());
    }
    // On failure the message is shown and the dialog stays open, so the target or format can be
    // changed.
    if (!status) {
        prompts.error(this, status.message(), QStringLiteral("Exportieren"));
        return;
    }
    accept();
}

void runExportDialog(QWidget* parent, const Collection& c, int shownList,
                     const QList<bool>& printColumns, const QList<QList<int>>& rowsInViewPerList,
                     const QString& fallbackFolder)
{
    // The documents location is used only when it is known and exists as a folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = fallbackFolder;
    }
    TFrmExport dialog(parent, c, shownList, printColumns, rowsInViewPerList, folder);
    // The dialog runs modally, and its result is not passed on.
    dialog.exec();
}

} // namespace vm
