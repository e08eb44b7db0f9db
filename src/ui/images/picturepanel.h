#pragma once

#include <QFrame>
#include <QImage>
#include <QStringList>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QMimeData;
class QSpinBox;

namespace vm {

class ThumbnailLoader;

// The viewer: the picture fitted to the widget, proportions kept.
class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

    void setPicture(const QImage& picture, const QString& missingName = QString());
    void clear() { setPicture(QImage()); }
    // A picture of at most 1 by 1 pixel counts as none.
    bool hasPicture() const;
    const QImage& picture() const { return m_picture; }

Q_SIGNALS:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
    QString m_missing; // the name of a picture that could not be read
};

// The picture panel of the record in the editor: the viewer, the number box
// with its count, and the strip of thumbnails. It shows the picture list it
// is given and reports the user's changes to it; files are added and deleted
// by its owner.
class PicturePanel : public QFrame {
    Q_OBJECT
public:
    struct Actions {
        QAction* add = nullptr;
        QAction* findWeb = nullptr;
        QAction* remove = nullptr;
        QAction* show = nullptr;
    };
    PicturePanel(QWidget* parent, const Actions& actions);

    // Shows a record's pictures, the first in the viewer (ShowRecord); an
    // empty list clears the panel (NewRecord).
    void setPictures(const QStringList& pictures, const QString& dataFolder);
    const QStringList& pictures() const { return m_pictures; }
    // Appends a picture added to the data folder and shows it.
    void appendPicture(const QString& name);
    // Takes picture number (from 1) out of the list; the first is shown.
    void removePicture(int number);
    // The number of the picture shown; 0 without pictures.
    int currentNumber() const;
    void setPreviewEnabled(bool enabled);

    PictureView* viewer() const { return m_viewer; }
    QListWidget* strip() const { return m_strip; }
    QSpinBox* numberBox() const { return m_number; }

    // Pictures offered by a drop or a paste: local files, or a picture.
    void acceptMimeData(const QMimeData* data);

    void ShowPictureNumber(int number);
    void SetPictureCount(int value);
    void RefreshPictureStrip();
    void ImgMoveRight();
    void ImgMoveLeft();

Q_SIGNALS:
    // The user changed the order of the pictures.
    void picturesChanged();
    // Pictures dropped onto the panel or pasted into it (files).
    void filesOffered(const QStringList& paths);
    void imageOffered(const QImage& image);
    void enlargeRequested();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SEImgNoChange();
    void PreViewImageSelect(int index);
    void updateMoveEntries(int index);
    void swapPictures(int from, int to);

    QStringList m_pictures;
    QString m_dataFolder;
    bool m_previewEnabled = true;
    PictureView* m_viewer = nullptr;
    QListWidget* m_strip = nullptr;
    QSpinBox* m_number = nullptr;
    QLabel* m_count = nullptr;
    QMenu* m_stripMenu = nullptr;
    QAction* m_moveRight = nullptr;
    QAction* m_moveLeft = nullptr;
    Actions m_actions;
    ThumbnailLoader* m_loader = nullptr;
};

} // namespace vm
