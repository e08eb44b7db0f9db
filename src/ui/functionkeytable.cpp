/*
 * Builds the 21-row table of function keys: column 0 holds fixed labels F0 to F20, column 1 holds
 * value cells edited through a combo-box delegate that offers the table's function-name list.
 * Values are read and written by row number, which is the key number. Every change to a column-1
 * cell, whether typed or set by code, is passed on as valueChanged with that row. Row 0's
 * editability is switched by setF0Locked through the cell's item flags.
 */
#include "ui/functionkeytable.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace vm {

namespace {

// Edits a function value in an editable drop-down box holding the names.
class FunctionDelegate : public QStyledItemDelegate {
public:
    // Parented to the table, so the table deletes the delegate. m_table is kept to read the
    // current pick list.
    explicit FunctionDelegate(FunctionKeyTable* table)
        : QStyledItemDelegate(table)
        , m_table(table)
    {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override
    {
        // The pick list is read from the table each time an editor opens, so setFunctionNames
        // takes effect at the next edit. NoInsert keeps typed text out of the list but still
        // allows it as the value.
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(m_table->functionNames());
        box->setMaxVisibleItems(16);
        return box;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // A text that is not in the list gives -1, which leaves no entry chosen. setEditText then
        // shows the stored text in either case, so a free value survives opening the editor.
        const int found = box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        box->setCurrentIndex(found);
        box->setEditText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        // For an editable box, currentText is the edit line, so a typed value is stored exactly as
        // entered.
        model->setData(index, box->currentText(), Qt::EditRole);
    }

private:
    FunctionKeyTable* m_table;
};

} // namespace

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
    setItemDelegateForColumn(1, new FunctionDelegate(this));

    // Key cells are only enabled, so they can be neither selected nor edited. Value cells carry
    // the edit flag that setF0Locked later removes from row 0.
    for (int key = 0; key < kKeyCount; ++key) {
        auto* keyItem = new QTableWidgetItem(QStringLiteral("F%1").arg(key));
        keyItem->setFlags(Qt::ItemIsEnabled);
        setItem(key, 0, keyItem);
        auto* valueItem = new QTableWidgetItem();
        valueItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        setItem(key, 1, valueItem);
    }
    // Key cells never change after construction, so only column 1 is reported, with the row
    // standing for the key number.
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
    // Only a different text is written, so rewriting the same value raises no itemChanged and
    // hence no valueChanged.
    if (cell && cell->text() != text) {
        cell->setText(text);
    }
}

void FunctionKeyTable::clearValues(int firstKey, int lastKey)
{
    // Both bounds are inclusive. The defaults cover rows 0 to 20, all 21 keys.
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
    // An editor that is already open is closed first, since dropping the edit flag alone does not
    // take it away.
    if (locked && isPersistentEditorOpen(cell)) {
        closePersistentEditor(cell);
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!locked) {
        flags |= Qt::ItemIsEditable;
    }
    cell->setFlags(flags);
}

} // namespace vm
