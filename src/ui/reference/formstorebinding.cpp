#include "ui/reference/formstorebinding.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <optional>

namespace vm {

namespace {

bool isFrameless(const QWidget* window)
{
    return window->windowFlags().testFlag(Qt::FramelessWindowHint);
}

// The margins between a window's client area and its outer frame as the
// window system has told them; none before it has. They are asked of the
// native window, as the widget's own record of them can lag behind.
QMargins knownFrameMargins(const QWidget* window)
{
    if (const QWindow* handle = window->windowHandle(); handle && handle->handle()) {
        return handle->frameMargins();
    }
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

// Whether other is a visible window of the program whose frame can stand in
// for that of window, which is not mapped yet.
bool canStandIn(const QWidget* other, const QWidget* window)
{
    if (!other || other == window || !other->isWindow() || !other->isVisible() ||
        isFrameless(other)) {
        return false;
    }
    const Qt::WindowType type = other->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) {
        return false;
    }
    return !knownFrameMargins(other).isNull();
}

// The window's frame margins. own tells whether they are the window's own;
// when they are not known yet, those of another window of the program stand
// in for them (the parent's window first), or none when there is no such
// window.
QMargins frameMargins(const QWidget* window, bool* own)
{
    *own = true;
    if (isFrameless(window)) {
        return QMargins();
    }
    const QMargins known = knownFrameMargins(window);
    if (!known.isNull()) {
        return known;
    }
    *own = false;
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (canStandIn(parent, window)) {
        return knownFrameMargins(parent);
    }
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (canStandIn(other, window)) {
            return knownFrameMargins(other);
        }
    }
    return QMargins();
}

} // namespace

// Places a window's outer frame on a rectangle. While the window's own frame
// margins are not known, it places with those that stand in for them, and
// places once more when the window's own turn out to differ: at the latest
// when the window is first exposed, as by then the window system has framed it.
class FramePlacer : public QObject {
public:
    explicit FramePlacer(QWidget* window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

    // frame: the outer frame's place; keepSize: only its top-left counts, the
    // window keeps its size (a window with a fixed border).
    void place(const QRect& frame, bool keepSize)
    {
        bool own = false;
        const QMargins margins = frameMargins(m_window, &own);
        m_keepSize = keepSize;
        apply(frame, margins);
        if (own) {
            m_pending.reset();
            return;
        }
        // The window system is asked to put the frame itself there: the margins
        // only stood in, and a window moved before it was made has its
        // position taken as its frame's by the window system (the client area
        // would land lower by the title bar).
        if (QWindow* handle = m_window->windowHandle()) {
            handle->setFramePosition(frame.topLeft());
        }
        m_pending = frame;
        m_assumed = margins;
        watchNativeWindow();
    }

    // The placer of window, made on first use.
    static FramePlacer* of(QWidget* window)
    {
        const QString name = QStringLiteral("vm_framePlacer");
        if (QObject* placer = window->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) {
            return static_cast<FramePlacer*>(placer);
        }
        auto* placer = new FramePlacer(window);
        placer->setObjectName(name);
        return placer;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window) {
            if (event->type() == QEvent::Expose && watched == m_window->windowHandle()) {
                settle();
            }
            return false;
        }
        switch (event->type()) {
        case QEvent::Show:
            if (m_pending) {
                watchNativeWindow();
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            settle();
            break;
        case QEvent::Hide:
            m_pending.reset();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void apply(const QRect& frame, const QMargins& margins)
    {
        const QSize size = m_keepSize ? m_window->size() : frame.size().shrunkBy(margins);
        const QPoint clientTopLeft = frame.topLeft() + QPoint(margins.left(), margins.top());
        m_window->setGeometry(QRect(clientTopLeft, size));
    }

    void watchNativeWindow()
    {
        if (QWindow* handle = m_window->windowHandle()) {
            handle->installEventFilter(this);
        }
    }

    // Once the window's own margins are known, places it again when they
    // differ from those it was placed with.
    void settle()
    {
        if (!m_pending || m_window->windowState() != Qt::WindowNoState) {
            return;
        }
        const QMargins margins = knownFrameMargins(m_window);
        if (margins.isNull()) {
            return;
        }
        // Taken first: placing again sends further events.
        const QRect frame = *m_pending;
        m_pending.reset();
        const bool moved = margins.left() != m_assumed.left() || margins.top() != m_assumed.top();
        if (moved || (!m_keepSize && margins != m_assumed)) {
            apply(frame, margins);
        }
    }

    QWidget* m_window;
    bool m_keepSize = false;
    std::optional<QRect> m_pending; // placed with margins not the window's own
    QMargins m_assumed;
};

FormStoreBinding::FormStoreBinding(QWidget* window, FormStore store, QString path)
    : m_window(window)
    , m_store(std::move(store))
    , m_path(std::move(path))
    , m_placer(FramePlacer::of(window))
{}

FormSnapshot FormStoreBinding::snapshot(bool destroying) const
{
    FormSnapshot form;
    const QScreen* screen = m_window->screen() ? m_window->screen() : QApplication::primaryScreen();
    if (screen) {
        form.pixelsPerInch = qRound(screen->logicalDotsPerInch());
        form.screenWidth = screen->geometry().width();
        form.screenHeight = screen->geometry().height();
    }
    // The outer frame of the normal rectangle, also while the window is
    // maximised or minimised.
    bool own = false;
    const QMargins margins = frameMargins(m_window, &own);
    const QRect client = m_window->isMaximized() || m_window->isMinimized()
                             ? m_window->normalGeometry()
                             : m_window->geometry();
    const QRect frame = client.marginsAdded(margins);
    WindowPlacement& place = form.placement;
    place.left = frame.x();
    place.top = frame.y();
    place.right = frame.x() + frame.width();
    place.bottom = frame.y() + frame.height();
    place.showCmd = m_window->isMinimized() ? 2 : m_window->isMaximized() ? 3 : 1;
    form.visible = destroying;
    if (m_store.keepsActiveControl) {
        const QWidget* focus = QApplication::focusWidget();
        if (focus && m_window->isAncestorOf(focus)) {
            // The nearest control with a name of its own.
            while (focus && focus != m_window && focus->objectName().isEmpty()) {
                focus = focus->parentWidget();
            }
            if (focus && focus != m_window) {
                form.activeControl = focus->objectName();
            }
        }
    }
    if (properties) {
        form.properties = properties();
    }
    if (values) {
        form.values = values();
    }
    return form;
}

Status FormStoreBinding::restore()
{
    if (!m_active) {
        return Status::success();
    }
    FormRestore result;
    const Status status = m_store.restoreFromFile(m_path, snapshot(false), result);
    m_schedule.restored();
    if (!status || !result.accepted) {
        return status;
    }
    if (result.placementApplies && m_placer) {
        const WindowPlacement& p = result.placement;
        QRect frame(p.left, p.top, p.right - p.left, p.bottom - p.top);
        // A window cannot be made smaller than its minimum size: fitted with
        // a smaller frame it would reach beyond the screen. (A window with a
        // fixed border comes with its own size already.)
        if (!m_store.fixedBorder) {
            bool own = false;
            const QMargins margins = frameMargins(m_window, &own);
            frame.setSize(frame.size().expandedTo(m_window->minimumSize().grownBy(margins)));
        }
        // The screen the frame lies on; one stored on a screen that is gone
        // comes onto the window's own.
        const QScreen* screen = QApplication::screenAt(frame.center());
        if (!screen) {
            screen = m_window->screen() ? m_window->screen() : QApplication::primaryScreen();
        }
        const QRect fitted = screen ? fitOntoScreen(frame, screen->availableGeometry()) : frame;
        m_placer->place(fitted, m_store.fixedBorder);
    }
    if (result.state) {
        switch (*result.state) {
        case WindowState::Maximized:
            m_window->setWindowState(Qt::WindowMaximized);
            break;
        case WindowState::Minimized:
            m_window->setWindowState(Qt::WindowMinimized);
            break;
        case WindowState::Normal:
            m_window->setWindowState(Qt::WindowNoState);
            break;
        }
    }
    if (m_store.keepsActiveControl && !result.activeControl.isEmpty()) {
        if (auto* control = m_window->findChild<QWidget*>(result.activeControl)) {
            if (control->isEnabled() && control->focusPolicy() != Qt::NoFocus) {
                control->setFocus();
            }
        }
    }
    if (applyProperties) {
        applyProperties(result.properties);
    }
    if (applyValues) {
        applyValues(result.values);
    }
    return Status::success();
}

Status FormStoreBinding::save(bool destroying)
{
    if (!m_active) {
        return Status::success();
    }
    const Status status = m_store.saveToFile(m_path, snapshot(destroying));
    if (status) {
        m_schedule.saved();
    }
    return status;
}

Status FormStoreBinding::saveOnClose()
{
    return m_active && m_schedule.savesOnClose() ? save(false) : Status::success();
}

Status FormStoreBinding::saveOnDestroy()
{
    return m_active && m_schedule.savesOnDestroy() ? save(true) : Status::success();
}

void placeFrameAtPosition(QWidget* window)
{
    if (window->windowState() != Qt::WindowNoState) {
        return;
    }
    bool own = false;
    frameMargins(window, &own);
    if (!own) {
        FramePlacer::of(window)->place(QRect(window->pos(), window->size()), true);
    }
}

} // namespace vm
