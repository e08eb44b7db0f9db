#pragma once

#include "common/status.h"
#include "reference/formstore.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace vm {

class FramePlacer;

// Binds a window to its form store: takes the window's placement, focused
// control, properties and values into a snapshot for saving, and applies
// what a restore found. The window supplies its properties and values.
//
// The stored rectangle is the window's outer frame. A restore places the frame
// there, moved and shrunk onto the available area of the screen it lands on,
// so a window shown, stored, shown again and stored again keeps the same
// values. Until the window system has told the frame's size (a window that has
// not been mapped yet), the frame of another window of the program stands in
// for it, and the window is placed again once its own frame is known.
class FormStoreBinding {
public:
    FormStoreBinding(QWidget* window, FormStore store, QString path);

    std::function<QList<StoredProperty>()> properties;
    std::function<void(const QList<StoredProperty>&)> applyProperties;
    std::function<QList<StoredValue>()> values;
    std::function<void(const QList<StoredValue>&)> applyValues;

    const QString& path() const { return m_path; }
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

    // Restores the window from its section (when active).
    Status restore();
    // Saves the section; a store that has not restored since it was
    // activated saves nothing.
    Status save(bool destroying = false);
    // The saves the window lifecycle asks for.
    Status saveOnClose();
    Status saveOnDestroy();

private:
    FormSnapshot snapshot(bool destroying) const;

    QWidget* m_window;
    FormStore m_store;
    QString m_path;
    bool m_active = true;
    FormStoreSchedule m_schedule;
    QPointer<FramePlacer> m_placer; // a child of the window
};

// For a window being shown (called from its showEvent, after the base class's,
// where QDialog centres itself): while the window system has not framed the
// window yet, takes its position as the place of its outer frame, as Qt's
// positioning means it, and places the frame there. Without this a dialog
// opens the first time lower by its title bar than at every later time.
void placeFrameAtPosition(QWidget* window);

} // namespace vm
