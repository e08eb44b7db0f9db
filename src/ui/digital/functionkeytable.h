#pragma once

#include <QPointer>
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

    // Shows the first keys. A cell editor still open is closed without
    // taking its text: the values shown are those of the record filled in.
    void scrollToFirstKey();
    // Takes the text of a cell editor still open into its key (valueChanged
    // follows when it differs) and closes the editor. For callers that are
    // about to read the values while the user may still be typing in a cell.
    void commitOpenEditor();

Q_SIGNALS:
    // A value changed, by the user or by the program.
    void valueChanged(int key);

private:
    class Delegate;

    // Up, Down, Page Up and Page Down in a cell editor: the typed text is
    // kept and the next key becomes current. False for any other key.
    bool leaveEditor(QWidget* editor, const QKeyEvent* event);
    void closeOpenEditor(bool keepText);

    QStringList m_names;
    bool m_f0Locked = false;
    QPointer<QWidget> m_openEditor; // the cell editor while one is open
    QPersistentModelIndex m_openIndex;
};

} // namespace vm
