#include "ui/digital/functionkeytable.h"

#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace vm {

// Edits a function value in an editable drop-down box holding the names.
// Only typing or a pick from the drop-down list changes the name: the arrow
// and page keys move to another key and the wheel scrolls the table, instead
// of stepping through the names.
class FunctionKeyTable::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(FunctionKeyTable* table)
        : QStyledItemDelegate(table)
        , m_table(table)
    {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(m_table->functionNames());
        box->setMaxVisibleItems(16);
        // Nothing is completed into the typed text, and a typed name that
        // equals a choice but for letter case keeps its case: the box takes
        // over a choice on leaving only when it matches in the way its
        // completer does, and this completer matches case-sensitively and
        // offers nothing.
        auto* completer = new QCompleter(QStringList(), box);
        completer->setCaseSensitivity(Qt::CaseSensitive);
        box->setCompleter(completer);
        m_table->m_openEditor = box;
        m_table->m_openIndex = index;
        return box;
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        if (m_table->m_openEditor == editor) {
            m_table->m_openEditor = nullptr;
            m_table->m_openIndex = QPersistentModelIndex();
        }
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        const int found = box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        box->setCurrentIndex(found);
        box->setEditText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        // An editor left without a change changes nothing, also on a key
        // that was never given a value.
        const QString text = static_cast<QComboBox*>(editor)->currentText();
        if (text != index.data(Qt::EditRole).toString()) {
            model->setData(index, text, Qt::EditRole);
        }
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (auto* box = qobject_cast<QComboBox*>(object)) {
            if (event->type() == QEvent::KeyPress &&
                m_table->leaveEditor(box, static_cast<QKeyEvent*>(event))) {
                return true;
            }
            if (event->type() == QEvent::Wheel) {
                QCoreApplication::sendEvent(m_table->viewport(), event);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    FunctionKeyTable* m_table;
};

FunctionKeyTable::FunctionKeyTable(QWidget* parent)
    : QTableWidget(kKeyCount, 2, parent)
{
    setObjectName(QStringLiteral("VLEFunction"));
    setHorizontalHeaderLabels({QStringLiteral("Taste"), QStringLiteral("Funktion")});
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(true);
    setColumnWidth(0, 44);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setItemDelegateForColumn(1, new Delegate(this));

    for (int key = 0; key < kKeyCount; ++key) {
        auto* keyItem = new QTableWidgetItem(QStringLiteral("F%1").arg(key));
        keyItem->setFlags(Qt::ItemIsEnabled);
        setItem(key, 0, keyItem);
        auto* valueItem = new QTableWidgetItem();
        valueItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        setItem(key, 1, valueItem);
    }
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* changed) {
        if (changed->column() == 1) {
            Q_EMIT valueChanged(changed->row());
        }
    });
}

void FunctionKeyTable::setFunctionNames(const QStringList& names)
{
    m_names = names;
}

QString FunctionKeyTable::value(int key) const
{
    const QTableWidgetItem* cell = item(key, 1);
    return cell ? cell->text() : QString();
}

void FunctionKeyTable::setValue(int key, const QString& text)
{
    QTableWidgetItem* cell = item(key, 1);
    if (cell && cell->text() != text) {
        cell->setText(text);
    }
}

void FunctionKeyTable::clearValues(int firstKey, int lastKey)
{
    for (int key = firstKey; key <= lastKey; ++key) {
        setValue(key, QString());
    }
}

void FunctionKeyTable::setF0Locked(bool locked)
{
    m_f0Locked = locked;
    QTableWidgetItem* cell = item(0, 1);
    if (!cell) {
        return;
    }
    if (locked && isPersistentEditorOpen(cell)) {
        closePersistentEditor(cell);
    }
    if (locked && m_openEditor && m_openIndex.row() == 0) {
        closeOpenEditor(false); // F0 now shows the automatic light text
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!locked) {
        flags |= Qt::ItemIsEditable;
    }
    cell->setFlags(flags);
}

void FunctionKeyTable::scrollToFirstKey()
{
    closeOpenEditor(false);
    scrollToTop();
}

void FunctionKeyTable::commitOpenEditor()
{
    closeOpenEditor(true);
}

void FunctionKeyTable::closeOpenEditor(bool keepText)
{
    const QPointer<QWidget> editor = m_openEditor;
    if (!editor) {
        return;
    }
    if (keepText) {
        commitData(editor);
    }
    // Taking the text may have run the change handlers, which can close the
    // editor themselves (F0 locked for the light text).
    if (editor && editor == m_openEditor) {
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool FunctionKeyTable::leaveEditor(QWidget* editor, const QKeyEvent* event)
{
    // Alt+Down and the like open the pick list; only the plain keys move.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return false;
    }
    CursorAction action = MoveDown;
    switch (event->key()) {
    case Qt::Key_Up:
        action = MoveUp;
        break;
    case Qt::Key_Down:
        action = MoveDown;
        break;
    case Qt::Key_PageUp:
        action = MovePageUp;
        break;
    case Qt::Key_PageDown:
        action = MovePageDown;
        break;
    default:
        return false;
    }
    const QModelIndex target = moveCursor(action, Qt::NoModifier);
    const QPointer<QWidget> guard = editor;
    commitData(editor);
    if (guard && guard == m_openEditor) {
        closeEditor(guard, QAbstractItemDelegate::NoHint);
    }
    if (target.isValid() && target != currentIndex()) {
        setCurrentIndex(target);
    }
    return true;
}

} // namespace vm
