#pragma once

#include <QStringList>
#include <QTableWidget>

namespace vm {

// The decoder's function keys F0 to F20: one row per key, the key fixed at
// the left and its function beside it, picked from the function-name list or
// typed freely.
class FunctionKeyTable : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int kKeyCount = 21;

    explicit FunctionKeyTable(QWidget* parent = nullptr);

    // The pick list offered by every row.
    void setFunctionNames(const QStringList& names);
    const QStringList& functionNames() const { return m_names; }

    QString value(int key) const;
    void setValue(int key, const QString& text);
    void clearValues(int firstKey = 0, int lastKey = kKeyCount - 1);

    // Row F0 shows an automatic light text and cannot be edited while locked;
    // unlocked it offers the pick list again.
    void setF0Locked(bool locked);
    bool isF0Locked() const { return m_f0Locked; }

Q_SIGNALS:
    // A value changed, by the user or by the program.
    void valueChanged(int key);

private:
    QStringList m_names;
    bool m_f0Locked = false;
};

} // namespace vm
