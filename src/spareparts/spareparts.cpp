/*
 * Builds a record's spare-part link from a producer template and its article number. It also edits
 * the "@" item of an Attach cell that names a local spare-part file, and decides what the
 * spare-part page shows. spareLink chains the template lookup and the filling; the lookup prefers
 * the settings and falls back to the built-in table. The disk-checking overload of spareListView
 * only works out whether the local file exists and then hands over to the other overload, which
 * takes that answer as a flag.
 */
#include "spareparts/spareparts.h"

#include "collection/attachcell.h"
#include "common/commatext.h"
#include "reference/windowstores.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace vm {

namespace {

// The built-in templates: the producer's document server followed by the path
// under which it keeps its spare-part lists, "*" standing for the article
// number.
struct BuiltInTemplate {
    QStringView producer; // upper-cased
    QStringView server;   // the producer's document server
    QStringView path;
};

// Each producer here must already be upper case, because the lookup compares it exactly with the
// upper-cased name; an entry with a lower-case letter could never match.
constexpr BuiltInTemplate kBuiltInTemplates[] = {
    {u"MÄRKLIN", u"https://media.maerklin.example.com", u"/product_files/1/pdf/*_explo.pdf"},
    {u"ROCO", u"https://www.roco.example.com", u"/fileadmin/downloads/Ersatzteilblaetter/*.pdf"},
    {u"FLEISCHMANN", u"https://www.fleischmann.example.com",
     u"/fileadmin/downloads/Ersatzteilblaetter/*.pdf"},
    {u"PIKO", u"https://www.piko.example.com",
     u"/produkt_db/check.php?page=ersatzteil_neu&grand_id=3&parent_id=15&id=*"},
};

bool isSpareItem(const QString& item)
{
    return item.contains(u'@');
}

// The cell text of items; one empty item is an empty cell.
QString joinItems(const QStringList& items)
{
    // A list holding only an emptied first item, which setLocalSpareFile leaves after dropping a
    // sole "@" item, becomes an empty cell rather than a written list of one empty item.
    if (items.size() == 1 && items.first().isEmpty()) {
        return QString();
    }
    return writeCommaText(items);
}

} // namespace

QString builtInSpareLinkTemplate(const QString& producer)
{
    // Letter case of the typed name does not matter, but blanks are not trimmed, so a name with a
    // leading blank finds no entry.
    const QString upper = producer.toUpper();
    for (const BuiltInTemplate& entry : kBuiltInTemplates) {
        if (upper == entry.producer) {
            return entry.server.toString().append(entry.path);
        }
    }
    return QString();
}

QString spareLinkTemplate(const IniFile& settings, const QString& producer)
{
    if (producer.isEmpty()) {
        return QString();
    }
    // Any non-empty settings value wins, even one without "*"; only an empty value falls back to
    // the built-in table.
    const QString own = settings.value(kSpareLinksSection, producer);
    return own.isEmpty() ? builtInSpareLinkTemplate(producer) : own;
}

QString fillSpareLinkTemplate(const QString& linkTemplate, const QString& articleNumber)
{
    return QString(linkTemplate).replace(u'*', articleNumber);
}

QString spareLink(const IniFile& settings, const QString& producer, const QString& articleNumber)
{
    return fillSpareLinkTemplate(spareLinkTemplate(settings, producer), articleNumber);
}

QString localSpareFile(const QString& attachCell)
{
    return readAttachCell(attachCell).sparePartPath;
}

Status setLocalSpareFile(QString& attachCell, const QString& path)
{
    if (path.contains(u'@')) {
        return Status::failure(
            QStringLiteral("Der Pfad der lokalen Ersatzteilliste darf kein „@“ enthalten: %1")
                .arg(path));
    }
    if (path.contains(u'\t') || path.contains(u'\r') || path.contains(u'\n') ||
        path.contains(QChar(u'\0'))) {
        return Status::failure(
            QStringLiteral("Der Pfad der lokalen Ersatzteilliste darf keinen Tabulator und keinen "
                           "Zeilenumbruch enthalten."));
    }

    QStringList items = readCommaText(attachCell);
    // keep stays -1 for an empty path, so the loop below drops every "@" item and the local file
    // is removed.
    qsizetype keep = -1; // the "@" item that takes the new path
    if (!path.isEmpty()) {
        for (qsizetype i = items.size() - 1; i >= 0; --i) {
            if (isSpareItem(items[i])) {
                keep = i;
                break;
            }
        }
    }
    // Drop every other "@" item from the back, so indices before stay valid.
    // The first item is the description's place: it is emptied, not removed.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        if (i != keep && isSpareItem(items[i])) {
            // Example: items ["@a", "x", "@b"] with a new path give keep 2; "@a" at index 0 is
            // emptied, so the result is ["", "x", "@new"].
            if (i == 0) {
                items[0].clear();
            } else {
                items.removeAt(i);
                // Removing an item before keep shifts keep's item one place left; without this the
                // new path would overwrite the wrong item.
                if (keep > i) {
                    --keep;
                }
            }
        }
    }

    if (path.isEmpty()) {
        attachCell = joinItems(items);
    } else if (keep >= 0) {
        items[keep] = u'@' + path;
        attachCell = joinItems(items);
    } else if (items.isEmpty() || (items.size() == 1 && items.first().isEmpty())) {
        attachCell = writeAttachCell(AttachCell{QString(), {}, path});
    } else {
        items.append(u'@' + path);
        attachCell = joinItems(items);
    }
    return Status::success();
}

bool isAddress(const QString& localFile)
{
    static const QRegularExpression kScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return kScheme.match(localFile).hasMatch();
}

SpareListView spareListView(bool noSpareList, const QString& localFile, bool localFileExists,
                            const QString& link)
{
    SpareListView view{QString(kBlankPage), QString()};
    if (noSpareList) {
        return view;
    }
    if (localFile.isEmpty()) {
        if (!link.isEmpty()) {
            view.address = link;
        }
        return view;
    }

    const bool address = isAddress(localFile);
    // A file: address is checked on disk like a path; any other scheme, such as http, is shown
    // without a check.
    const bool onDisk = !address || QUrl(localFile).isLocalFile();
    if (onDisk && !localFileExists) {
        view.notice =
            QStringLiteral("Die lokale Ersatzteilliste „%1“ wurde nicht gefunden.").arg(localFile);
        return view;
    }
    view.address =
        address ? localFile : QUrl::fromLocalFile(localFile).toString(QUrl::FullyEncoded);
    return view;
}

SpareListView spareListView(bool noSpareList, const QString& localFile, const QString& link)
{
    bool exists = false;
    if (!noSpareList && !localFile.isEmpty()) {
        // A file: address is turned back into a path for the check; a web address gives an empty
        // path and so false, which the other overload ignores for non-file addresses.
        const QString path = isAddress(localFile) ? QUrl(localFile).toLocalFile() : localFile;
        exists = !path.isEmpty() && QFileInfo(path).isFile();
    }
    return spareListView(noSpareList, localFile, exists, link);
}

QString spareWindowCaption(const QString& producer, const QString& articleNumber)
{
    return QStringLiteral("Ersatzteilliste ") + producer + u' ' + articleNumber;
}

} // namespace vm
