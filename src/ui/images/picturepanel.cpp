/*
 * Shows the pictures named by a record: PictureView draws one decoded picture scaled to fit, and
 * PicturePanel ties a number spin box, a count label, an optional thumbnail strip and a reorder
 * menu to the name list m_pictures and the data folder. The spin box value, counted from 1, is the
 * current picture. ShowPictureNumber loads that picture, SetPictureCount resets the range, and
 * RefreshPictureStrip rebuilds the strip and asks ThumbnailLoader for thumbnails, which arrive
 * later by index. Strip row and spin box are kept in step under QSignalBlocker, so their handlers
 * do not call each other in a loop. Drops and pastes become filesOffered or imageOffered for the
 * owner.
 */
#include "ui/images/picturepanel.h"

#include "common/safepath.h"
#include "images/thumbnailloader.h"
#include "images/thumbnails.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace vm {

namespace {

// 72 by 54 is a 4:3 tile. It sizes the strip icons, the placeholder, the strip grid (80 by 62) and
// the strip's fixed height.
constexpr QSize kThumbnail(72, 54);

// A grey tile with the name wrapped at any character, inset 2 pixels. It is called with an empty
// name for a tile still waiting for its thumbnail, and with the picture name when no picture came
// back.
QIcon placeholderIcon(const QString& name)
{
    QPixmap pixmap(kThumbnail);
    pixmap.fill(Qt::lightGray);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    painter.drawText(pixmap.rect().adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWrapAnywhere,
                     name);
    return QIcon(pixmap);
}

} // namespace

PictureView::PictureView(QWidget* parent)
    : QWidget(parent)
{
    setMinimumHeight(60);
}

bool PictureView::hasPicture() const
{
    return holdsPicture(m_picture);
}

void PictureView::setPicture(const QImage& picture, const QString& missingName)
{
    m_picture = picture;
    m_missing = missingName;
    update();
}

void PictureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (hasPicture()) {
        // Fits the picture inside the widget and centres it. Example: a 400x300 picture in a
        // 200x200 view scales to 200x150 and is drawn at (0, 25).
        const QSize size = m_picture.size().scaled(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2),
                           size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_picture);
    } else if (!m_missing.isEmpty()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(
            rect(), Qt::AlignCenter | Qt::TextWordWrap,
            QStringLiteral("Bild \"%1\" nicht gefunden oder nicht lesbar").arg(m_missing));
    }
}

void PictureView::mouseDoubleClickEvent(QMouseEvent*)
{
    Q_EMIT doubleClicked();
}

// Any of the four actions may be null. The toolbar lambda skips those, and later uses of m_actions
// check for null each time.
PicturePanel::PicturePanel(QWidget* parent, const Actions& actions)
    : QFrame(parent)
    , m_actions(actions)
{
    setObjectName(QStringLiteral("PanelImage"));
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
    setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("SpeedBar2"));
    bar->setIconSize(QSize(22, 22));
    const auto button = [bar](QAction* action, const char* name) {
        if (action) {
            bar->addAction(action);
            bar->widgetForAction(action)->setObjectName(QString::fromLatin1(name));
        }
    };
    button(actions.add, "BtnLoadImage");
    button(actions.findWeb, "BtnFindImage");
    bar->addSeparator();
    button(actions.remove, "BtnDelImage");
    bar->addSeparator();
    button(actions.show, "SpeedItem2");
    bar->addSeparator();
    auto* numberLabel = new QLabel(QStringLiteral(" Bild &Nummer "), bar);
    bar->addWidget(numberLabel);
    m_number = new QSpinBox(bar);
    m_number->setObjectName(QStringLiteral("SEImgNo"));
    // Starts at range 0..0 and disabled, which is the "no pictures" state that SetPictureCount(0)
    // at the end confirms.
    m_number->setRange(0, 0);
    m_number->setEnabled(false);
    numberLabel->setBuddy(m_number);
    bar->addWidget(m_number);
    m_count = new QLabel(bar);
    m_count->setObjectName(QStringLiteral("LblMaxImages"));
    bar->addWidget(m_count);
    layout->addWidget(bar);

    m_viewer = new PictureView(this);
    m_viewer->setObjectName(QStringLiteral("Image1"));
    m_viewer->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_viewer, 1);

    m_strip = new QListWidget(this);
    m_strip->setObjectName(QStringLiteral("PreView"));
    m_strip->setViewMode(QListView::IconMode);
    m_strip->setFlow(QListView::LeftToRight);
    m_strip->setWrapping(false);
    m_strip->setMovement(QListView::Static);
    m_strip->setIconSize(kThumbnail);
    m_strip->setGridSize(kThumbnail + QSize(8, 8));
    m_strip->setUniformItemSizes(true);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One thumbnail row plus margin and the always-shown horizontal scroll bar, so the strip never
    // needs a vertical scroll.
    m_strip->setFixedHeight(kThumbnail.height() + 12 +
                            m_strip->horizontalScrollBar()->sizeHint().height());
    m_strip->setSelectionMode(QAbstractItemView::SingleSelection);
    m_strip->setContextMenuPolicy(Qt::CustomContextMenu);
    // Hidden until RefreshPictureStrip finds at least two pictures with the preview enabled.
    m_strip->hide();
    layout->addWidget(m_strip);

    m_stripMenu = new QMenu(this);
    m_stripMenu->setObjectName(QStringLiteral("PopUpPreView"));
    m_moveRight = m_stripMenu->addAction(QStringLiteral("nach &rechts verschieben"));
    m_moveRight->setObjectName(QStringLiteral("ImgMoveRight"));
    m_moveLeft = m_stripMenu->addAction(QStringLiteral("nach &links verschieben"));
    m_moveLeft->setObjectName(QStringLiteral("ImgMoveLeft"));
    m_moveRight->setEnabled(false);
    m_moveLeft->setEnabled(false);
    connect(m_moveRight, &QAction::triggered, this, &PicturePanel::ImgMoveRight);
    connect(m_moveLeft, &QAction::triggered, this, &PicturePanel::ImgMoveLeft);
    connect(m_strip, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_stripMenu->popup(m_strip->mapToGlobal(at)); });

    m_loader = new ThumbnailLoader(this);
    connect(m_loader, &ThumbnailLoader::thumbnailReady, this,
            [this](int index, const QImage& image) {
                // The strip may have been cleared or shortened since the load began, so an index
                // beyond the current strip or list is ignored.
                if (index < m_strip->count() && index < m_pictures.size()) {
                    m_strip->item(index)->setIcon(holdsPicture(image)
                                                      ? QIcon(QPixmap::fromImage(image))
                                                      : placeholderIcon(m_pictures[index]));
                }
            });
    connect(m_number, &QSpinBox::valueChanged, this, &PicturePanel::SEImgNoChange);
    // A cleared strip reports row -1, which must not reach the spin box as picture 0.
    connect(m_strip, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) {
            PreViewImageSelect(row);
        }
    });
    connect(m_strip, &QListWidget::itemDoubleClicked, this, &PicturePanel::enlargeRequested);
    connect(m_viewer, &PictureView::doubleClicked, this, &PicturePanel::enlargeRequested);
    // With the list still empty, this puts the number box, count label and actions into their
    // disabled state.
    SetPictureCount(0);
}

// The strip is rebuilt before the count is set. SetPictureCount(1) then shows the first picture
// and moves the strip row to 0.
void PicturePanel::setPictures(const QStringList& pictures, const QString& dataFolder)
{
    m_pictures = pictures;
    m_dataFolder = dataFolder;
    m_viewer->clear();
    m_strip->clear();
    RefreshPictureStrip();
    SetPictureCount(1);
}

// Raising the maximum before setting the value keeps the value from being clamped. Example: with 2
// pictures, appending sets the maximum to 3, the label to "von 3" and the value to 3.
void PicturePanel::appendPicture(const QString& name)
{
    m_pictures.append(name);
    const int count = int(m_pictures.size());
    m_number->setMaximum(count);
    m_count->setText(QStringLiteral("von %1").arg(count));
    RefreshPictureStrip();
    // A panel that had no pictures still has minimum 0. Setting it to 1 brings the range to
    // 1..count.
    m_number->setMinimum(1);
    m_number->setValue(count);
    // Called explicitly because setValue raises no valueChanged when the value is already count,
    // and the new picture must still be shown.
    SEImgNoChange();
}

// number counts from 1 and matches the spin box, so removing picture 2 removes list index 1.
// Out-of-range numbers do nothing.
void PicturePanel::removePicture(int number)
{
    if (number < 1 || number > m_pictures.size()) {
        return;
    }
    m_pictures.removeAt(number - 1);
    SetPictureCount(1);
    // Rebuilding after the count reset makes the strip read the new number, 1, and select row 0.
    RefreshPictureStrip();
}

int PicturePanel::currentNumber() const
{
    return m_number->value();
}

void PicturePanel::setPreviewEnabled(bool enabled)
{
    m_previewEnabled = enabled;
    RefreshPictureStrip();
}

void PicturePanel::ShowPictureNumber(int number)
{
    if (number < 1 || number > m_pictures.size()) {
        m_viewer->clear();
    } else {
        const QString& name = m_pictures[number - 1];
        // A name from the Attach cell never leads outside the data folder; a
        // missing or unreadable file shows its name instead of a picture.
        const std::optional<QString> path = joinSafely(m_dataFolder, name);
        // A name that joinSafely refuses gets no path and is treated like an unreadable file. The
        // viewer then shows the name.
        const QImage picture = path ? loadPicture(*path) : QImage();
        m_viewer->setPicture(picture, picture.isNull() ? name : QString());
    }
    if (m_actions.remove) {
        // The delete command works on a listed picture, readable or not.
        m_actions.remove->setEnabled(number >= 1 && number <= m_pictures.size());
    }
}

void PicturePanel::SetPictureCount(int value)
{
    const int count = int(m_pictures.size());
    // Clamps the requested number into 1..count. Example: with 3 pictures, 5 becomes 3 and 0
    // becomes 1.
    value = qMin(value, count);
    m_viewer->clear();
    // With the spin box signals blocked, setRange and setValue do not re-enter SEImgNoChange, so
    // the picture is shown once, by the explicit call below.
    const QSignalBlocker blocker(m_number);
    if (count > 0) {
        m_number->setRange(1, count);
        m_number->setValue(qMax(1, value));
        m_number->setEnabled(true);
        ShowPictureNumber(m_number->value());
        m_count->setText(QStringLiteral("von %1").arg(count));
        if (m_actions.show) {
            m_actions.show->setEnabled(true);
        }
        if (m_strip->isVisible() || !m_strip->isHidden()) {
            // This strip change is not blocked. PreViewImageSelect follows it, but its setValue
            // hits the still-blocked spin box and only refreshes the move entries.
            m_strip->setCurrentRow(m_number->value() - 1);
        }
    } else {
        m_number->setRange(0, 0);
        m_number->setValue(0);
        m_number->setEnabled(false);
        m_count->clear();
        if (m_actions.show) {
            m_actions.show->setEnabled(false);
        }
        if (m_actions.remove) {
            m_actions.remove->setEnabled(false);
        }
    }
}

void PicturePanel::SEImgNoChange()
{
    // A maximum above 0 means pictures are listed, since the range is 0..0 only for an empty list.
    if (m_number->maximum() > 0) {
        m_number->setEnabled(true);
        ShowPictureNumber(m_number->value());
        if (!m_strip->isHidden()) {
            // Blocked so that moving the strip row does not call PreViewImageSelect and set the
            // spin box again.
            const QSignalBlocker blocker(m_strip);
            m_strip->setCurrentRow(m_number->value() - 1);
            updateMoveEntries(m_number->value() - 1);
        }
    } else {
        // Blocked because setValue(0) would otherwise re-enter this method.
        const QSignalBlocker blocker(m_number);
        m_number->setValue(0);
        m_number->setEnabled(false);
        if (m_actions.remove) {
            m_actions.remove->setEnabled(false);
        }
    }
}

void PicturePanel::RefreshPictureStrip()
{
    // Pending loads for the old list are cancelled first, so their thumbnails cannot land on the
    // new tiles.
    m_loader->cancel();
    // While blocked, clearing and selecting rows calls no PreViewImageSelect, so the spin box
    // keeps its value.
    const QSignalBlocker blocker(m_strip);
    m_strip->clear();
    // One picture needs no strip. Example: with a single picture, or with the preview switched
    // off, the strip is hidden and no thumbnails are loaded.
    if (m_pictures.size() < 2 || !m_previewEnabled) {
        m_strip->hide();
        return;
    }
    m_strip->show();
    for (const QString& name : m_pictures) {
        auto* item = new QListWidgetItem(placeholderIcon(QString()), QString(), m_strip);
        item->setToolTip(name);
    }
    m_strip->setCurrentRow(qMax(0, m_number->value() - 1));
    updateMoveEntries(m_strip->currentRow());

    // Thumbnails are decoded on other threads, appear as they are ready and
    // are kept for the next showing; those of a record shown before are
    // dropped by the loader.
    QStringList paths;
    for (const QString& name : m_pictures) {
        // Refused names get an empty path instead of being skipped, so each path keeps the index
        // of its picture and strip tile.
        paths << joinSafely(m_dataFolder, name).value_or(QString());
    }
    m_loader->load(paths, kThumbnail);
}

void PicturePanel::PreViewImageSelect(int index)
{
    // Strip rows count from 0 and picture numbers from 1. A changed value reaches SEImgNoChange,
    // which shows the picture.
    m_number->setValue(index + 1);
    updateMoveEntries(index);
}

void PicturePanel::updateMoveEntries(int index)
{
    // The entries move the picture the way their captions say: "nach
    // rechts" towards the last picture, "nach links" towards the first.
    const int count = int(m_pictures.size());
    // Example with 3 pictures: row 0 enables only "rechts", row 2 only "links", row 1 both. Row -1
    // enables neither.
    m_moveRight->setEnabled(index >= 0 && index < count - 1);
    m_moveLeft->setEnabled(index > 0 && index < count);
}

void PicturePanel::swapPictures(int from, int to)
{
    // Moving right from the last picture, left from the first, or with no current row gives an
    // index out of range, and nothing happens.
    if (from < 0 || to < 0 || from >= m_pictures.size() || to >= m_pictures.size()) {
        return;
    }
    m_pictures.swapItemsAt(from, to);
    {
        const QSignalBlocker blocker(m_strip);
        // Callers pass neighbouring rows, and for those, taking an item out and inserting it at
        // the other row swaps the two tiles.
        QListWidgetItem* item = m_strip->takeItem(from);
        m_strip->insertItem(to, item);
        m_strip->setCurrentRow(to);
    }
    // The spin box is blocked, so setValue does not trigger SEImgNoChange. The moved picture is
    // shown by the direct call below.
    const QSignalBlocker blocker(m_number);
    m_number->setValue(to + 1);
    ShowPictureNumber(to + 1);
    updateMoveEntries(to);
    Q_EMIT picturesChanged();
}

void PicturePanel::ImgMoveRight()
{
    // Towards the last position.
    const int p = m_strip->currentRow();
    swapPictures(p, p + 1);
}

void PicturePanel::ImgMoveLeft()
{
    // Towards the first position.
    const int p = m_strip->currentRow();
    swapPictures(p, p - 1);
}

void PicturePanel::dragEnterEvent(QDragEnterEvent* event)
{
    // Only URLs or image data are accepted. Other drags are refused, so no drop follows.
    if (event->mimeData()->hasUrls() || event->mimeData()->hasImage()) {
        event->acceptProposedAction();
    }
}

void PicturePanel::dropEvent(QDropEvent* event)
{
    acceptMimeData(event->mimeData());
    event->acceptProposedAction();
}

void PicturePanel::acceptMimeData(const QMimeData* data)
{
    if (!data) {
        return;
    }
    QStringList paths;
    // Only local files are collected. Remote URLs are dropped, and if none is local, attached
    // image data is offered instead.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    if (!paths.isEmpty()) {
        Q_EMIT filesOffered(paths);
    } else if (data->hasImage()) {
        Q_EMIT imageOffered(qvariant_cast<QImage>(data->imageData()));
    }
}

void PicturePanel::keyPressEvent(QKeyEvent* event)
{
    // The panel gets focus only by a click, so the paste shortcut reaches it after the user has
    // clicked into it.
    if (event->matches(QKeySequence::Paste)) {
        acceptMimeData(QApplication::clipboard()->mimeData());
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace vm
