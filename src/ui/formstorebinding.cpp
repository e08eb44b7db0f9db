/*
 * Connects a window to a FormStore and a file path so that its placement, focused control and
 * extra data can be saved and brought back. snapshot gathers the current screen, normal rectangle,
 * state and focused control, plus whatever the optional properties and values callbacks return.
 * restore hands such a snapshot to the store and applies what the store gives back; save and its
 * close and destroy variants write a snapshot. restore and all save calls do nothing and report
 * success while m_active is false.
 */
#include "ui/formstorebinding.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace vm {

FormStoreBinding::FormStoreBinding(QWidget* window, FormStore store, QString path)
    : m_window(window)
    , m_store(std::move(store))
    , m_path(std::move(path))
{}

FormSnapshot FormStoreBinding::snapshot(bool destroying) const
{
    FormSnapshot form;
    // The window's own screen is preferred, then the primary screen; with neither, the screen
    // fields keep their defaults.
    const QScreen* screen = m_window->screen() ? m_window->screen() : QApplication::primaryScreen();
    if (screen) {
        form.pixelsPerInch = qRound(screen->logicalDotsPerInch());
        form.screenWidth = screen->geometry().width();
        form.screenHeight = screen->geometry().height();
    }
    // The normal rectangle, also while the window is maximised.
    const QRect normal = m_window->isMaximized() || m_window->isMinimized()
                             ? m_window->normalGeometry()
                             : m_window->geometry();
    WindowPlacement& place = form.placement;
    place.left = normal.x();
    place.top = normal.y();
    // The rectangle is stored as edges: x 100 with width 800 gives left 100 and right 900.
    place.right = normal.x() + normal.width();
    place.bottom = normal.y() + normal.height();
    // The state is coded 2 when minimised, 3 when maximised and 1 otherwise.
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
    // The schedule is told of every restore attempt, including one that failed or was not
    // accepted.
    m_schedule.restored();
    if (!status || !result.accepted) {
        return status;
    }
    if (result.placementApplies) {
        const WindowPlacement& p = result.placement;
        // With a fixed border the current size is kept and the window is only moved.
        if (m_store.fixedBorder) {
            m_window->move(p.left, p.top);
        } else {
            m_window->setGeometry(p.left, p.top, p.right - p.left, p.bottom - p.top);
        }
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
            // Focus returns only to a control that is enabled and accepts focus.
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
    // Only a successful write is reported to the schedule.
    const Status status = m_store.saveToFile(m_path, snapshot(destroying));
    if (status) {
        m_schedule.saved();
    }
    return status;
}

Status FormStoreBinding::saveOnClose()
{
    // The schedule decides whether closing saves. A save on close passes destroying as false;
    // saveOnDestroy passes true.
    return m_active && m_schedule.savesOnClose() ? save(false) : Status::success();
}

Status FormStoreBinding::saveOnDestroy()
{
    return m_active && m_schedule.savesOnDestroy() ? save(true) : Status::success();
}

} // namespace vm
