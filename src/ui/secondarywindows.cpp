/*
 * Builds the program's secondary dialogs. A shared base sets each dialog's object name from a
 * Latin-1 string and its caption, and keeps the dialog alive when it is closed; each subclass then
 * adds modality, a help topic or window flags. Within this file, only the filter dialog builds
 * content: a list of checkable kinds and an OK button that accepts. Its list is filled by setArts,
 * changed by setTicked, and read back through arts and untickedArts.
 */
#include "ui/secondarywindows.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vm {

SecondaryWindow::SecondaryWindow(const char* objectName, const QString& caption, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(caption);
    // Closing hides the dialog instead of deleting it, so pointers held to it stay valid.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

TAboutBox::TAboutBox(QWidget* parent)
    : SecondaryWindow("AboutBox", QStringLiteral("Informationen"), parent)
{
    setModal(true);
    // A dynamic Qt property, readable by name through property("helpTopic") without a member of
    // its own.
    setProperty("helpTopic", 20);
}

TFrmSearchCSV::TFrmSearchCSV(QWidget* parent)
    : SecondaryWindow("FrmSearchCSV", QStringLiteral("Produkt suchen"), parent)
{
    setModal(true);
}

TFrmCollection::TFrmCollection(QWidget* parent)
    : SecondaryWindow("FrmCollection", QStringLiteral("Zugzusammenstellung"), parent)
{}

TFrmFilter::TFrmFilter(QWidget* parent)
    : SecondaryWindow("FrmFilter", QStringLiteral("Art filtern"), parent)
{
    setModal(true);
    // setWindowFlags replaces the whole set, giving a fixed-size dialog frame with a title and a
    // close button only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    ChBListArt = new QListWidget(this);
    ChBListArt->setObjectName(QStringLiteral("ChBListArt"));
    ChBListArt->setToolTip(QStringLiteral("Angehakte Arten werden in der Liste angezeigt"));
    layout->addWidget(ChBListArt);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    layout->addWidget(BitBtn1, 0, Qt::AlignRight);
    // OK only accepts, because the ticks already live in the list items and need no separate
    // saving.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(260, 380);
}

void TFrmFilter::setArts(const QStringList& arts)
{
    // clear deletes the old items, so earlier ticks are lost and every new item starts ticked.
    ChBListArt->clear();
    for (const QString& art : arts) {
        // Giving the list as parent appends the item, so rows follow the order of arts, and a
        // duplicate name becomes a second row.
        auto* item = new QListWidgetItem(art, ChBListArt);
        // Without ItemIsSelectable a row can be ticked but not selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

QStringList TFrmFilter::arts() const
{
    QStringList result;
    for (int i = 0; i < ChBListArt->count(); ++i) {
        result.append(ChBListArt->item(i)->text());
    }
    return result;
}

QStringList TFrmFilter::untickedArts() const
{
    QStringList result;
    for (int i = 0; i < ChBListArt->count(); ++i) {
        // Any state other than Checked counts as unticked.
        if (ChBListArt->item(i)->checkState() != Qt::Checked) {
            result.append(ChBListArt->item(i)->text());
        }
    }
    return result;
}

void TFrmFilter::setTicked(const QString& art, bool ticked)
{
    for (int i = 0; i < ChBListArt->count(); ++i) {
        // Every row with exactly this text is changed, so duplicates move together; an unknown
        // name changes nothing.
        if (ChBListArt->item(i)->text() == art) {
            ChBListArt->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        }
    }
}

TFrmStat::TFrmStat(QWidget* parent)
    : SecondaryWindow("FrmStat", QStringLiteral("Velmarotte Statistik"), parent)
{}

TFrmWebBrowser::TFrmWebBrowser(QWidget* parent)
    : SecondaryWindow("FrmWebBrowser", QStringLiteral("Anzeige"), parent)
{
    setModal(false);
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
}

TFrmBackup::TFrmBackup(QWidget* parent)
    : SecondaryWindow("FrmBackup", QStringLiteral("Datensicherung"), parent)
{
    setModal(true);
    setProperty("helpTopic", 21);
}

TFrmZugz::TFrmZugz(QWidget* parent)
    : SecondaryWindow("FrmZugz", QStringLiteral("Zugzusammenstellungen"), parent)
{}

} // namespace vm
