/*
 * Drives the editor widgets through real key, mouse and wheel events: the date field, the
 * function-key table with its combo-box cell editor, the rich-text description field with its
 * format shortcuts, context menu and paste handling, and the amount field. Form and KeyTable put
 * the widget under test in a shown window next to a line edit, because most tests make a field
 * commit what was typed by moving the focus away. initTestCase sets a German locale, on which the
 * dotted date texts and the decimal comma of amounts depend. ScriptedPrompts supplies the colour
 * for the colour entries of the format menu.
 */
#include "platform/prompts.h"
#include "ui/collection/amountedit.h"
#include "ui/collection/dateedit.h"
#include "ui/collection/descriptionedit.h"
#include "ui/digital/functionkeytable.h"

#include <QApplication>
#include <QBuffer>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace vm;

namespace {

// A field with a neighbour to move the focus to, shown in a window.
template <typename Field> struct Form {
    // field and other are children of window and are deleted with it; window is declared first, so
    // it exists when they are created.
    QWidget window;
    Field* field = new Field(&window);
    QLineEdit* other = new QLineEdit(&window);

    Form()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        // Showing and activating the window lets the field take keyboard focus, which the
        // simulated key events need.
        window.show();
        window.activateWindow();
    }
};

// Uses the default locale, German after initTestCase, so a date reads like 15.03.2019.
QString dateText(QDate date)
{
    return QLocale().toString(date, QStringLiteral("dd.MM.yyyy"));
}

// The names offered in each cell's list: "Anfahrb. AUS" begins "Anfahrb. AUSSanden" and "Licht"
// begins "Licht hinten", for the tests on prefixes and letter case.
const QStringList kNames = {QStringLiteral("Anfahrb. AUS"), QStringLiteral("Anfahrb. AUSSanden"),
                            QStringLiteral("Licht"), QStringLiteral("Licht hinten"),
                            QStringLiteral("Sound")};

// A function-key table with a few values, in a window small enough to scroll.
struct KeyTable {
    QWidget window;
    FunctionKeyTable* table = new FunctionKeyTable(&window);
    QLineEdit* other = new QLineEdit(&window);

    KeyTable()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(table);
        layout->addWidget(other);
        table->setFunctionNames(kNames);
        // Keys 9 to 11 get values so moving between them can be checked; "Pfeife" is not one of
        // the offered names.
        table->setValue(9, QStringLiteral("Pfeife"));
        table->setValue(10, QStringLiteral("Anfahrb. AUS"));
        table->setValue(11, QStringLiteral("Sound"));
        window.resize(240, 200);
        window.show();
        window.activateWindow();
    }

    // Opens the cell editor of a key and returns it.
    QComboBox* edit(int key)
    {
        // Focus goes to the table first so that making the cell current opens its editor.
        table->setFocus();
        // Every cell edits when it becomes current.
        table->setCurrentCell(key, 1);
        return openEditor();
    }

    QComboBox* openEditor() const
    {
        // The open editor is taken as the first visible combo box among the table's children; null
        // means no editor is open, which tests wait for after leaving a cell.
        for (QComboBox* box : table->findChildren<QComboBox*>()) {
            if (box->isVisible()) {
                return box;
            }
        }
        return nullptr;
    }
};

// Maps the format names of the data rows to a check on a char format: bold is any weight above
// Medium, and colour and highlight must be exactly the red and yellow the colour dialog is
// scripted to return. An unknown name ends the run through qFatal.
bool hasFormat(const QTextCharFormat& format, const QString& name)
{
    if (name == QLatin1String("bold")) {
        return format.fontWeight() > QFont::Medium;
    }
    if (name == QLatin1String("italic")) {
        return format.fontItalic();
    }
    if (name == QLatin1String("underline")) {
        return format.fontUnderline();
    }
    if (name == QLatin1String("strikeout")) {
        return format.fontStrikeOut();
    }
    if (name == QLatin1String("superscript")) {
        return format.verticalAlignment() == QTextCharFormat::AlignSuperScript;
    }
    if (name == QLatin1String("subscript")) {
        return format.verticalAlignment() == QTextCharFormat::AlignSubScript;
    }
    if (name == QLatin1String("color")) {
        return format.foreground().style() != Qt::NoBrush &&
               format.foreground().color() == QColor(Qt::red);
    }
    if (name == QLatin1String("highlight")) {
        return format.background().style() != Qt::NoBrush &&
               format.background().color() == QColor(Qt::yellow);
    }
    qFatal("unknown format %s", qPrintable(name));
}

// The format of the character at position pos.
QTextCharFormat formatAt(QTextDocument* doc, int pos)
{
    // A cursor's char format is that of the character before it, hence pos + 1: pos 9 reads the
    // "m" of "mit".
    QTextCursor cursor(doc);
    cursor.setPosition(pos + 1);
    return cursor.charFormat();
}

// "Dampflok mit Tender" with "mit" (positions 9 to 11) selected.
void selectMit(DescriptionEdit* edit)
{
    edit->setPlainText(QStringLiteral("Dampflok mit Tender"));
    QTextCursor cursor = edit->textCursor();
    // Anchor 9 and position 12 select characters 9, 10 and 11, which spell "mit".
    cursor.setPosition(9);
    cursor.setPosition(12, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}

// Returns the submenu of the entry whose text is exactly "Format", or null if the menu has none.
QMenu* formatSubmenu(QMenu* contextMenu)
{
    for (QAction* action : contextMenu->actions()) {
        if (action->menu() && action->text() == QLatin1String("Format")) {
            return action->menu();
        }
    }
    return nullptr;
}

// Matches the whole text, dots included, so "Textfarbe..." must be given with its dots; null if no
// entry matches.
QAction* menuEntry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

class TestEditorFields : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void dateIsTakenAsTyped_data();
    void dateIsTakenAsTyped();
    void dateFromTheCalendar();

    void arrowKeysMoveBetweenKeys_data();
    void arrowKeysMoveBetweenKeys();
    void typedNameIsKeptAsTyped_data();
    void typedNameIsKeptAsTyped();
    void pickFromTheListChangesTheName();
    void openCellEditorWhenARecordIsShownOrStored();

    void formatShortcutsToggle_data();
    void formatShortcutsToggle();
    void formatMenu_data();
    void formatMenu();
    void listEntriesMakeAndEndLists();
    void richPasteIsReducedBeforeItIsInserted();

    void amountKeepsTypedTextWhileTheFocusIsAwayForAWhile_data();
    void amountKeepsTypedTextWhileTheFocusIsAwayForAWhile();
};

void TestEditorFields::initTestCase()
{
    // The German locale gives the dd.MM.yyyy dates and the comma in "12,345" their meaning.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

// ---------------------------------------------------------------- date

void TestEditorFields::dateIsTakenAsTyped_data()
{
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<QString>("entry"); // how the field is entered before typing
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<bool>("valid");

    // The last rows depend on today because a date exactly one year ahead is accepted and one day
    // later is not.
    const QDate today = QDate::currentDate();
    // Ctrl+A selects the whole shown date, so typing replaces it.
    QTest::newRow("over a selection") << QDate(2019, 3, 12) << "selectAll"
                                      << "15.03.2019" << QDate(2019, 3, 15) << true;
    QTest::newRow("tabbed in, key by key") << QDate(2018, 5, 15) << "tab"
                                           << "20.05.2018" << QDate(2018, 5, 20) << true;
    QTest::newRow("erased, key by key") << QDate(2018, 5, 15) << "erase"
                                        << "20.05.2018" << QDate(2018, 5, 20) << true;
    QTest::newRow("one-digit day and month") << QDate(2018, 5, 15) << "selectAll"
                                             << "1.5.2019" << QDate(2019, 5, 1) << true;
    QTest::newRow("two-digit year") << QDate(2018, 5, 15) << "selectAll"
                                    << "15.03.19" << QDate(2019, 3, 15) << true;
    QTest::newRow("one year ahead") << QDate(2018, 5, 15) << "selectAll"
                                    << dateText(today.addYears(1)) << today.addYears(1) << true;

    // A day that does not exist gives a null date and stays as typed.
    QTest::newRow("no such day") << QDate(2018, 5, 15) << "selectAll"
                                 << "31.02.2019" << QDate() << false;
    QTest::newRow("year missing") << QDate(2018, 5, 15) << "selectAll"
                                  << "15.03." << QDate() << false;
    // A click at the left edge only places the cursor, so the keys go into the shown date and the
    // result is no date.
    QTest::newRow("typed into the date") << QDate(2018, 5, 15) << "click"
                                         << "20.05.2018" << QDate() << false;
    QTest::newRow("emptied") << QDate(2018, 5, 15) << "erase"
                             << "" << QDate() << false;
    // A year far ahead still parses as a date, which is kept but reported as a problem.
    QTest::newRow("year slip") << QDate(2018, 5, 15) << "selectAll"
                               << "15.03.6202" << QDate(6202, 3, 15) << false;
    // Dates before 1900 are likewise kept and reported.
    QTest::newRow("before 1900") << QDate(2018, 5, 15) << "selectAll"
                                 << "15.03.1899" << QDate(1899, 3, 15) << false;
    // One day past the one-year limit is kept and reported.
    QTest::newRow("more than a year ahead")
        << QDate(2018, 5, 15) << "selectAll" << dateText(today.addYears(1).addDays(1))
        << today.addYears(1).addDays(1) << false;
}

// Each row enters the field one way (tab, select all, erase or plain click), types the text and
// tabs away, then checks the date, its validity, the problem text and the last dateChanged value.
void TestEditorFields::dateIsTakenAsTyped()
{
    QFETCH(QDate, shown);
    QFETCH(QString, entry);
    QFETCH(QString, typed);
    QFETCH(QDate, expected);
    QFETCH(bool, valid);

    Form<DateEdit> form;
    DateEdit* edit = form.field;
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setDate(shown);
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    QSignalSpy changed(edit, &DateEdit::dateChanged);

    if (entry == QLatin1String("tab")) {
        form.other->setFocus();
        QTest::keyClick(form.other, Qt::Key_Tab);
        QVERIFY(edit->hasFocus());
    } else {
        // A click near the left edge, vertically centred, gives the field focus.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(6, edit->height() / 2));
        QVERIFY(edit->hasFocus());
        if (entry == QLatin1String("selectAll")) {
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        } else if (entry == QLatin1String("erase")) {
            // End then ten backspaces erase all ten characters of dd.MM.yyyy.
            QTest::keyClick(edit, Qt::Key_End);
            for (int i = 0; i < 10; ++i) {
                QTest::keyClick(edit, Qt::Key_Backspace);
            }
        }
    }
    QTest::keyClicks(edit, typed);
    // Moving the focus with a tab reason makes the field take what was typed.
    form.other->setFocus(Qt::TabFocusReason);

    QCOMPARE(edit->date(), expected);
    QCOMPARE(edit->hasValidDate(), valid);
    if (valid) {
        QVERIFY(edit->problem().isEmpty());
        // Leaving the field shows the date as it is stored.
        QCOMPARE(edit->text(), dateText(expected));
    } else {
        // Every problem text names the field as "Datum" in quotes.
        QVERIFY2(edit->problem().contains(QLatin1String("\"Datum\"")), qPrintable(edit->problem()));
        // What is no date stays as typed, for the user to put right.
        if (!expected.isValid()) {
            QVERIFY(edit->text().contains(typed));
        }
    }
    // dateChanged fires at least once, and its last value is the expected date, a null date when
    // the text is no date.
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.last().at(0).toDate(), expected);
}

void TestEditorFields::dateFromTheCalendar()
{
    Form<DateEdit> form;
    DateEdit* edit = form.field;
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setDate(QDate(2018, 5, 15));
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    QSignalSpy changed(edit, &DateEdit::dateChanged);

    edit->setFocus();
    // Alt+Down opens the calendar popup.
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    auto* calendar = edit->findChild<QCalendarWidget*>();
    QVERIFY(calendar);
    QTRY_VERIFY(calendar->isVisible());
    QCOMPARE(calendar->selectedDate(), QDate(2018, 5, 15));
    calendar->setSelectedDate(QDate(2018, 6, 2));
    // Return in the focused calendar confirms the new selection and closes the popup.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QTRY_VERIFY(!calendar->isVisible());
    QCOMPARE(edit->date(), QDate(2018, 6, 2));
    QCOMPARE(edit->text(), QStringLiteral("02.06.2018"));
    // Picking from the calendar emits dateChanged exactly once.
    QCOMPARE(changed.size(), 1);
}

// ---------------------------------------------------------------- function keys

void TestEditorFields::arrowKeysMoveBetweenKeys_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expectedF10");
    QTest::addColumn<int>("expectedRow"); // -1: below F11

    // Down from F10 makes F11 current, up makes F9 current, and F10 keeps its value.
    QTest::newRow("down") << "down"
                          << ""
                          << "Anfahrb. AUS" << 11;
    QTest::newRow("up") << "up"
                        << ""
                        << "Anfahrb. AUS" << 9;
    // Page down jumps past F11.
    QTest::newRow("page down") << "pageDown"
                               << ""
                               << "Anfahrb. AUS" << -1;
    // One wheel notch over the open editor leaves the current key at F10 and does not change its
    // value through the list.
    QTest::newRow("wheel") << "wheel"
                           << ""
                           << "Anfahrb. AUS" << 10;
    // A typed name is committed when the arrow key leaves the cell.
    QTest::newRow("typed, then down") << "down"
                                      << "Rangierlicht"
                                      << "Rangierlicht" << 11;
}

void TestEditorFields::arrowKeysMoveBetweenKeys()
{
    QFETCH(QString, action);
    QFETCH(QString, typed);
    QFETCH(QString, expectedF10);
    QFETCH(int, expectedRow);

    KeyTable t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    // Opens the editor of F10, which holds "Anfahrb. AUS".
    QComboBox* box = t.edit(10);
    QVERIFY(box);
    if (!typed.isEmpty()) {
        // Selecting the shown text makes the typed name replace it.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box, typed);
    }
    // The spy starts after typing, so only the commit on leaving is counted.
    QSignalSpy changed(t.table, &FunctionKeyTable::valueChanged);

    if (action == QLatin1String("down")) {
        QTest::keyClick(box, Qt::Key_Down);
    } else if (action == QLatin1String("up")) {
        QTest::keyClick(box, Qt::Key_Up);
    } else if (action == QLatin1String("pageDown")) {
        QTest::keyClick(box, Qt::Key_PageDown);
    } else {
        const QPoint at(box->width() / 2, box->height() / 2);
        // An angle delta of -120 on the y axis is one notch of scrolling down.
        QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
    }

    if (expectedRow >= 0) {
        QCOMPARE(t.table->currentRow(), expectedRow);
    } else {
        QVERIFY(t.table->currentRow() > 11);
    }
    // Whatever cell editor is open now takes its text when the user leaves.
    t.other->setFocus();
    // Waits until the editor has closed after the focus moved away.
    QTRY_VERIFY(!t.openEditor());
    QCOMPARE(t.table->value(10), expectedF10);
    QCOMPARE(t.table->value(9), QStringLiteral("Pfeife"));
    QCOMPARE(t.table->value(11), QStringLiteral("Sound"));
    // Only a typed name changes a value; moving between keys alone emits nothing.
    QCOMPARE(changed.size(), typed.isEmpty() ? 0 : 1);
}

void TestEditorFields::typedNameIsKeptAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byReturn"); // else by moving the focus away

    // Names that differ from a choice only in letter case, or begin one.
    QTest::newRow("other case, return") << "sound" << true;
    QTest::newRow("other case, focus away") << "sound" << false;
    QTest::newRow("beginning of a choice") << "Lic" << true;
    // "Licht" matches a choice exactly while "Licht hinten" also begins with it; completion must
    // not extend it.
    QTest::newRow("a choice, longer ones exist") << "Licht" << false;
}

void TestEditorFields::typedNameIsKeptAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, byReturn);

    KeyTable t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    // F7 has no value before typing.
    QComboBox* box = t.edit(7);
    QVERIFY(box);
    QTest::keyClicks(box, typed);
    if (byReturn) {
        QTest::keyClick(box, Qt::Key_Return);
    } else {
        t.other->setFocus();
    }
    QTRY_VERIFY(!t.openEditor());
    // The value is exactly what was typed, never the case or completion of a listed choice.
    QCOMPARE(t.table->value(7), typed);
}

void TestEditorFields::pickFromTheListChangesTheName()
{
    KeyTable t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    QComboBox* box = t.edit(10);
    QVERIFY(box);

    // Alt+Down opens the list of names.
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(box->view()->isVisible());
    // Down moves from the current choice "Anfahrb. AUS" to the next one, "Anfahrb. AUSSanden".
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Return);
    QTRY_VERIFY(!box->view()->isVisible());
    // After the list closes, a second Return commits the editor.
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY(!t.openEditor());

    QCOMPARE(t.table->value(10), QStringLiteral("Anfahrb. AUSSanden"));
}

void TestEditorFields::openCellEditorWhenARecordIsShownOrStored()
{
    KeyTable t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.window));
    QSignalSpy changed(t.table, &FunctionKeyTable::valueChanged);

    // Storing takes what is typed in a cell still open.
    QComboBox* box = t.edit(20);
    // commitOpenEditor takes "Rauch" into F20 with one valueChanged, and the editor then closes.
    QVERIFY(box);
    QTest::keyClicks(box, QStringLiteral("Rauch"));
    t.table->commitOpenEditor();
    QCOMPARE(t.table->value(20), QStringLiteral("Rauch"));
    QCOMPARE(changed.size(), 1);
    QTRY_VERIFY(!t.openEditor());

    // A record shown anew starts at F0, and text typed for the record shown
    // before does not reach it.
    box = t.edit(19);
    QVERIFY(box);
    QTest::keyClicks(box, QStringLiteral("Pfiff"));
    // A top row above 0 shows the table had scrolled down to reach F19.
    QVERIFY(t.table->rowAt(0) > 0);
    t.table->clearValues(); // the next record, F19 empty as before
    t.table->scrollToFirstKey();
    QCOMPARE(t.table->rowAt(0), 0);
    QTRY_VERIFY(!t.openEditor());
    t.other->setFocus();
    // The text typed before the reset must not be written into the next record's F19.
    QCOMPARE(t.table->value(19), QString());
}

// ---------------------------------------------------------------- description

void TestEditorFields::formatShortcutsToggle_data()
{
    // The key codes are stored as int and cast back to Qt::Key in the test.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("format");

    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << "bold";
    QTest::newRow("Ctrl+I") << int(Qt::Key_I) << "italic";
    QTest::newRow("Ctrl+U") << int(Qt::Key_U) << "underline";
}

void TestEditorFields::formatShortcutsToggle()
{
    QFETCH(int, key);
    QFETCH(QString, format);

    Form<DescriptionEdit> form;
    DescriptionEdit* edit = form.field;
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    selectMit(edit);
    QTextDocument* doc = edit->document();

    QTest::keyClick(edit, Qt::Key(key), Qt::ControlModifier);
    for (int pos = 9; pos < 12; ++pos) {
        QVERIFY2(hasFormat(formatAt(doc, pos), format), qPrintable(QString::number(pos)));
    }
    // The spaces at 8 and 12 on either side of "mit" stay unformatted.
    QVERIFY(!hasFormat(formatAt(doc, 8), format));
    QVERIFY(!hasFormat(formatAt(doc, 12), format));
    // Formatting never changes the plain text.
    QCOMPARE(doc->toPlainText(), QStringLiteral("Dampflok mit Tender"));

    // A selection that has the format only in part gets it throughout.
    QTextCursor cursor = edit->textCursor();
    // Selects characters 7, 8 and 9 ("k", space, "m"); only 9 already has the format.
    cursor.setPosition(7);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    QTest::keyClick(edit, Qt::Key(key), Qt::ControlModifier);
    for (int pos = 7; pos < 12; ++pos) {
        QVERIFY(hasFormat(formatAt(doc, pos), format));
    }
    // Pressed again, the key takes it away.
    QTest::keyClick(edit, Qt::Key(key), Qt::ControlModifier);
    QVERIFY(!hasFormat(formatAt(doc, 7), format));
    QVERIFY(!hasFormat(formatAt(doc, 9), format));
    // 10 and 11 lie outside the selection 7 to 9 and keep the format.
    QVERIFY(hasFormat(formatAt(doc, 11), format));

    // Without a selection the key sets the format of what is typed next.
    cursor.movePosition(QTextCursor::End);
    edit->setTextCursor(cursor);
    QTest::keyClick(edit, Qt::Key(key), Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("XY"));
    QCOMPARE(doc->toPlainText(), QStringLiteral("Dampflok mit TenderXY"));
    // The typed "XY" at 19 and 20 has the format; 18, the "r" of "Tender", does not.
    QVERIFY(hasFormat(formatAt(doc, 19), format));
    QVERIFY(hasFormat(formatAt(doc, 20), format));
    QVERIFY(!hasFormat(formatAt(doc, 18), format));
}

// Entries ending in dots open the colour dialog; the format names are those hasFormat knows.
void TestEditorFields::formatMenu_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("format");

    QTest::newRow("Fett") << "Fett"
                          << "bold";
    QTest::newRow("Kursiv") << "Kursiv"
                            << "italic";
    QTest::newRow("Unterstrichen") << "Unterstrichen"
                                   << "underline";
    QTest::newRow("Durchgestrichen") << "Durchgestrichen"
                                     << "strikeout";
    QTest::newRow("Hochgestellt") << "Hochgestellt"
                                  << "superscript";
    QTest::newRow("Tiefgestellt") << "Tiefgestellt"
                                  << "subscript";
    QTest::newRow("Textfarbe") << "Textfarbe..."
                               << "color";
    QTest::newRow("Hervorhebung") << "Hervorhebung..."
                                  << "highlight";
}

void TestEditorFields::formatMenu()
{
    QFETCH(QString, entry);
    QFETCH(QString, format);

    ScriptedPrompts prompts;
    // Red for Textfarbe, yellow otherwise; only Hervorhebung asks for it among the other entries.
    prompts.answerNextColor(format == QLatin1String("color") ? QColor(Qt::red)
                                                             : QColor(Qt::yellow));
    DescriptionEdit edit;
    selectMit(&edit);
    // The test deletes the returned menu through unique_ptr.
    const std::unique_ptr<QMenu> menu(edit.createContextMenu(QPoint(2, 2)));
    QMenu* formats = formatSubmenu(menu.get());
    QVERIFY(formats);
    QStringList entries;
    for (QAction* action : formats->actions()) {
        if (!action->isSeparator()) {
            entries.append(action->text());
        }
    }
    // Separators are skipped; the order checked ends with the two list entries.
    QCOMPARE(entries, QStringList({"Fett", "Kursiv", "Unterstrichen", "Durchgestrichen",
                                   "Hochgestellt", "Tiefgestellt", "Textfarbe...",
                                   "Hervorhebung...", "Aufzählung", "Nummerierung"}));

    QAction* action = menuEntry(formats, entry);
    QVERIFY(action);
    action->trigger();

    for (int pos = 9; pos < 12; ++pos) {
        QVERIFY(hasFormat(formatAt(edit.document(), pos), format));
    }
    QVERIFY(!hasFormat(formatAt(edit.document(), 8), format));
    // Only the dotted entries ask for a colour.
    QCOMPARE(prompts.texts(PromptKind::ColorDialog).size(), entry.endsWith(u'.') ? 1 : 0);

    // A colour dialog that is cancelled changes nothing.
    if (entry.endsWith(u'.')) {
        // The single queued colour was used by the first dialog, so this second one gets none and
        // the fresh selection stays unformatted.
        DescriptionEdit fresh;
        selectMit(&fresh);
        const std::unique_ptr<QMenu> again(fresh.createContextMenu(QPoint(2, 2)));
        menuEntry(formatSubmenu(again.get()), entry)->trigger();
        QVERIFY(!hasFormat(formatAt(fresh.document(), 10), format));
        QCOMPARE(prompts.texts(PromptKind::ColorDialog).size(), 2);
    }
}

void TestEditorFields::listEntriesMakeAndEndLists()
{
    DescriptionEdit edit;
    edit.setPlainText(QStringLiteral("Vorbild\nBaureihe 01\nBaureihe 03"));
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(10);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    // Style of the list a block belongs to, or ListStyleUndefined when it is in none.
    const auto styleOf = [&edit](int blockNumber) {
        const QTextList* list = edit.document()->findBlockByNumber(blockNumber).textList();
        return list ? list->format().style() : QTextListFormat::ListStyleUndefined;
    };
    // Each call builds a new context menu, so each entry sees the document as it is now.
    const auto trigger = [&edit](const QString& text) {
        const std::unique_ptr<QMenu> menu(edit.createContextMenu(QPoint(2, 2)));
        menuEntry(formatSubmenu(menu.get()), text)->trigger();
    };

    trigger(QStringLiteral("Aufzählung"));
    QCOMPARE(styleOf(0), QTextListFormat::ListStyleUndefined);
    QCOMPARE(styleOf(1), QTextListFormat::ListDisc);
    QCOMPARE(styleOf(2), QTextListFormat::ListDisc);

    // Nummerierung over a bullet list turns it into a decimal list.
    trigger(QStringLiteral("Nummerierung"));
    QCOMPARE(styleOf(1), QTextListFormat::ListDecimal);
    QCOMPARE(styleOf(2), QTextListFormat::ListDecimal);

    // Nummerierung on lines already numbered ends the list, and the blocks keep no indent.
    trigger(QStringLiteral("Nummerierung"));
    QCOMPARE(styleOf(1), QTextListFormat::ListStyleUndefined);
    QCOMPARE(styleOf(2), QTextListFormat::ListStyleUndefined);
    QCOMPARE(edit.document()->findBlockByNumber(2).blockFormat().indent(), 0);
    QCOMPARE(edit.toPlainText(), QStringLiteral("Vorbild\nBaureihe 01\nBaureihe 03"));
}

void TestEditorFields::richPasteIsReducedBeforeItIsInserted()
{
    DescriptionEdit edit;
    edit.setPlainText(QStringLiteral("Anfang Ende"));
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(7);
    edit.setTextCursor(cursor);

    // A 4 by 3 red PNG, embedded below as a base64 data URL in the HTML.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The clipboard takes ownership of the QMimeData given to setMimeData, so it is not deleted
    // here.
    auto* rich = new QMimeData;
    rich->setHtml(QStringLiteral("<p>Vor <b>fett</b> <span style=\"font-variant:small-caps; "
                                 "text-decoration:overline\">klein</span> "
                                 "<img src=\"data:image/png;base64,%1\"></p>"
                                 "<table border=\"1\"><tr><td>Zelle</td></tr></table>")
                      .arg(QString::fromLatin1(png.toBase64())));
    // A plain-text form is offered as well; the checks show the HTML form is what gets inserted.
    rich->setText(QStringLiteral("Vor fett klein Zelle"));
    QApplication::clipboard()->setMimeData(rich);
    edit.paste();

    QTextDocument* doc = edit.document();
    const QString text = doc->toPlainText();
    // The pasted text follows "Anfang " and the table cell ends up on its own line.
    QVERIFY2(text.startsWith(QStringLiteral("Anfang Vor fett klein ")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("\nZelle\n")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("Ende")), qPrintable(text));
    // What storing would not keep is gone at once: the table, the overline.
    QVERIFY(doc->rootFrame()->childFrames().isEmpty());
    // "Anfang Vor " fills 0 to 10, so 11 is the "f" of "fett" and is bold, while 7, the "V" of
    // "Vor", is not.
    QVERIFY(hasFormat(formatAt(doc, 11), QStringLiteral("bold")));
    QVERIFY(!hasFormat(formatAt(doc, 7), QStringLiteral("bold")));
    // 16 is the "k" of "klein", whose overline was dropped.
    QVERIFY(!formatAt(doc, 16).fontOverline());
    // The picture comes along with its data.
    QImage pasted;
    // Finds the image fragment and loads its bytes from the document resource named in the image
    // format; a 4 by 3 result shows the data came along.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) {
                pasted = QImage::fromData(
                    doc->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
                        .toByteArray());
            }
        }
    }
    QCOMPARE(pasted.size(), QSize(4, 3));

    // Plain text is pasted as it is, in the format at the cursor.
    edit.setPlainText(QStringLiteral("Anfang Ende"));
    // The cursor returns to 7, between "Anfang " and "Ende".
    cursor = edit.textCursor();
    cursor.setPosition(7);
    edit.setTextCursor(cursor);
    auto* plain = new QMimeData;
    plain->setText(QStringLiteral("schlicht "));
    QApplication::clipboard()->setMimeData(plain);
    edit.paste();
    QCOMPARE(edit.toPlainText(), QStringLiteral("Anfang schlicht Ende"));
}

// ---------------------------------------------------------------- amounts

void TestEditorFields::amountKeepsTypedTextWhileTheFocusIsAwayForAWhile_data()
{
    QTest::addColumn<QString>("away");

    QTest::newRow("context menu") << "menu";
    QTest::newRow("other window") << "window";
}

void TestEditorFields::amountKeepsTypedTextWhileTheFocusIsAwayForAWhile()
{
    QFETCH(QString, away);

    Form<AmountEdit> form;
    AmountEdit* edit = form.field;
    // The field starts at 10 and is entered by tab, then Ctrl+A selects all so the typed amount
    // replaces it.
    edit->setCellText(QStringLiteral("10"));
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    edit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("12,345"));
    // Left moves the cursor from 6 to 5, which must survive the focus leaving and returning.
    QTest::keyClick(edit, Qt::Key_Left);

    if (away == QLatin1String("menu")) {
        QMenu menu;
        menu.addAction(QStringLiteral("Einfügen"));
        // A popup menu takes the focus for a while without the field settling its amount.
        menu.popup(edit->mapToGlobal(QPoint(4, 4)));
        QTRY_VERIFY(menu.isVisible());
        QCOMPARE(edit->text(), QStringLiteral("12,345"));
        menu.close();
    } else {
        QWidget second;
        second.show();
        second.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&second));
        QCOMPARE(edit->text(), QStringLiteral("12,345"));
        // While another window is active the stored text is still the unrounded typed text.
        QCOMPARE(edit->storedText(), QStringLiteral("12,345"));
        form.window.activateWindow();
    }
    QTRY_VERIFY(edit->hasFocus());
    QCOMPARE(edit->text(), QStringLiteral("12,345"));
    QCOMPARE(edit->cursorPosition(), 5);

    // Leaving the field still settles the amount.
    form.other->setFocus(Qt::TabFocusReason);
    // Leaving by tab settles the amount to two decimals: 12,345 becomes 12,35.
    QCOMPARE(edit->storedText(), QStringLiteral("12,35"));
    // Only the start of the shown text is checked against the settled amount.
    QVERIFY(edit->text().startsWith(QStringLiteral("12,35")));
}

QTEST_MAIN(TestEditorFields)
#include "tst_editorfields.moc"
