#pragma once

#include "common/status.h"
#include "reference/formstore.h"

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace vm {

// Binds a window to its form store: takes the window's placement, focused
// control, properties and values into a snapshot for saving, and applies
// what a restore found. The window supplies its properties and values.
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
};

} // namespace vm
