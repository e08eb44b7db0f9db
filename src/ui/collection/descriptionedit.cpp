/*
 * DescriptionEdit adds character and list formatting on top of a rich-text editor. Each toggle
 * asks selectionHas() whether the whole selection already carries a format and merges the
 * opposite, so the shortcuts, the context menu and direct callers all act alike. The three format
 * keys are recognised by formatShortcut(): event() uses it to claim them during ShortcutOverride,
 * and keyPressEvent() uses it to apply them. Pasted HTML is built in a separate document, reduced,
 * has its pictures copied over as resources, and is only then inserted into the description.
 */
#include "ui/collection/descriptionedit.h"

#include "common/richtext.h"
#include "platform/prompts.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QUrl>

#include <memory>

namespace vm {

namespace {

bool isBold(const QTextCharFormat& format)
{
    // Any weight above Medium counts as bold, so DemiBold and heavier do; Medium and lighter do
    // not.
    return format.fontWeight() > QFont::Medium;
}

bool isItalic(const QTextCharFormat& format)
{
    return format.fontItalic();
}

bool isUnderlined(const QTextCharFormat& format)
{
    // Either the plain underline flag or any other underline style, such as a wave underline,
    // counts as underlined.
    return format.fontUnderline() || format.underlineStyle() != QTextCharFormat::NoUnderline;
}

bool isStruckOut(const QTextCharFormat& format)
{
    return format.fontStrikeOut();
}

bool isSuperscript(const QTextCharFormat& format)
{
    // Superscript and subscript share the one vertical-alignment property, so text can carry only
    // one of them at a time.
    return format.verticalAlignment() == QTextCharFormat::AlignSuperScript;
}

bool isSubscript(const QTextCharFormat& format)
{
    return format.verticalAlignment() == QTextCharFormat::AlignSubScript;
}

} // namespace

DescriptionEdit::DescriptionEdit(QWidget* parent)
    : QTextEdit(parent)
{}

// Without a selection the answer comes from the format for the text about to be typed. With one,
// every fragment that overlaps the range from start to end must pass the test.
bool DescriptionEdit::selectionHas(const std::function<bool(const QTextCharFormat&)>& has) const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        return has(currentCharFormat());
    }
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    bool seen = false;
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Fragments that only touch the range are skipped. Example: for a selection from 3 to
            // 8, a fragment from 0 to 3 ends at 3 and is skipped, and one starting at 8 is skipped
            // too.
            if (fragment.position() + fragment.length() <= start || fragment.position() >= end) {
                continue;
            }
            if (!has(fragment.charFormat())) {
                return false;
            }
            seen = true;
        }
    }
    // When no fragment overlapped, for instance a selection of paragraph breaks only, the format
    // at the cursor decides.
    return seen || has(cursor.charFormat());
}

void DescriptionEdit::toggleBold()
{
    QTextCharFormat format;
    // A selection that is only partly bold becomes wholly bold; only a wholly bold one goes back
    // to normal. mergeCurrentCharFormat applies to the selection, or without one to the text about
    // to be typed.
    format.setFontWeight(selectionHas(isBold) ? QFont::Normal : QFont::Bold);
    mergeCurrentCharFormat(format);
}

void DescriptionEdit::toggleItalic()
{
    QTextCharFormat format;
    format.setFontItalic(!selectionHas(isItalic));
    mergeCurrentCharFormat(format);
}

void DescriptionEdit::toggleUnderline()
{
    QTextCharFormat format;
    format.setFontUnderline(!selectionHas(isUnderlined));
    mergeCurrentCharFormat(format);
}

void DescriptionEdit::toggleStrikeOut()
{
    QTextCharFormat format;
    format.setFontStrikeOut(!selectionHas(isStruckOut));
    mergeCurrentCharFormat(format);
}

void DescriptionEdit::toggleSuperscript()
{
    QTextCharFormat format;
    // Setting superscript replaces a subscript in the same text, and the other way round in
    // toggleSubscript.
    format.setVerticalAlignment(selectionHas(isSuperscript) ? QTextCharFormat::AlignNormal
                                                            : QTextCharFormat::AlignSuperScript);
    mergeCurrentCharFormat(format);
}

void DescriptionEdit::toggleSubscript()
{
    QTextCharFormat format;
    format.setVerticalAlignment(selectionHas(isSubscript) ? QTextCharFormat::AlignNormal
                                                          : QTextCharFormat::AlignSubScript);
    mergeCurrentCharFormat(format);
}

void DescriptionEdit::chooseTextColor()
{
    const QBrush current = currentCharFormat().foreground();
    // A foreground of NoBrush means the default colour, so the prompt starts at the palette's text
    // colour.
    const QColor initial =
        current.style() == Qt::NoBrush ? palette().text().color() : current.color();
    const QColor color = Prompts::instance().color(this, initial, QStringLiteral("Textfarbe"));
    // An invalid colour from the prompt leaves the format unchanged.
    if (color.isValid()) {
        QTextCharFormat format;
        format.setForeground(color);
        mergeCurrentCharFormat(format);
    }
}

void DescriptionEdit::chooseHighlight()
{
    const QBrush current = currentCharFormat().background();
    // Text without a highlight starts the prompt at yellow.
    const QColor initial = current.style() == Qt::NoBrush ? QColor(Qt::yellow) : current.color();
    const QColor color = Prompts::instance().color(this, initial, QStringLiteral("Hervorhebung"));
    if (color.isValid()) {
        QTextCharFormat format;
        format.setBackground(color);
        mergeCurrentCharFormat(format);
    }
}

void DescriptionEdit::toggleList(QTextListFormat::Style style)
{
    // Edits made through a QTextCursor are not stopped by read-only mode, so the check is made
    // here.
    if (isReadOnly()) {
        return;
    }
    QTextCursor cursor = textCursor();
    // The edit block makes the whole change a single undo step.
    cursor.beginEditBlock();
    QTextList* list = cursor.currentList();
    // Three cases: the cursor's list already has this style, so the paragraphs leave it; it has
    // another style, so the list changes style; or there is no list, so a new one is made.
    if (list && list->format().style() == style) {
        // The selected paragraphs leave their list and return to the margin.
        const int start = cursor.selectionStart();
        const int end = cursor.selectionEnd();
        // The end test uses <=, so the paragraph in which the selection ends is included even when
        // the selection stops at its first character.
        for (QTextBlock block = document()->findBlock(start);
             block.isValid() && block.position() <= end; block = block.next()) {
            if (QTextList* in = block.textList()) {
                // The indent is saved first and put back after remove(), so the paragraph keeps
                // its own indent whatever remove() does to it.
                const int indent = block.blockFormat().indent();
                in->remove(block);
                QTextBlockFormat format = block.blockFormat();
                format.setIndent(indent);
                QTextCursor(block).setBlockFormat(format);
            }
        }
    } else if (list) {
        // The style changes for the whole list, including items outside the selection.
        QTextListFormat format = list->format();
        format.setStyle(style);
        list->setFormat(format);
    } else {
        cursor.createList(style);
    }
    cursor.endEditBlock();
}

QMenu* DescriptionEdit::createContextMenu(const QPoint& pos)
{
    // The menu position comes in viewport coordinates; adding the scroll offsets turns it into
    // document coordinates. Example: scrolled down by 200 pixels, a click at y 30 becomes y 230.
    const QPoint inDocument =
        pos + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QMenu* menu = createStandardContextMenu(inDocument);
    menu->addSeparator();
    QMenu* format = menu->addMenu(QStringLiteral("Format"));
    format->setObjectName(QStringLiteral("FormatMenu"));
    // The submenu is still filled when the field is read-only, but greyed out as a whole.
    format->setEnabled(!isReadOnly());

    // checked is -1 for an entry without a check mark, 0 or 1 otherwise; the bools passed below
    // convert to 0 or 1. The shortcut is shown next to the entry's text.
    const auto add = [this, format](const QString& text, auto slot, int checked = -1,
                                    QKeySequence::StandardKey keys = QKeySequence::UnknownKey) {
        QAction* action = format->addAction(text);
        if (checked >= 0) {
            action->setCheckable(true);
            action->setChecked(checked == 1);
        }
        if (keys != QKeySequence::UnknownKey) {
            action->setShortcut(keys);
            action->setShortcutVisibleInContextMenu(true);
        }
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(QStringLiteral("Fett"), &DescriptionEdit::toggleBold, selectionHas(isBold),
        QKeySequence::Bold);
    add(QStringLiteral("Kursiv"), &DescriptionEdit::toggleItalic, selectionHas(isItalic),
        QKeySequence::Italic);
    add(QStringLiteral("Unterstrichen"), &DescriptionEdit::toggleUnderline,
        selectionHas(isUnderlined), QKeySequence::Underline);
    add(QStringLiteral("Durchgestrichen"), &DescriptionEdit::toggleStrikeOut,
        selectionHas(isStruckOut));
    add(QStringLiteral("Hochgestellt"), &DescriptionEdit::toggleSuperscript,
        selectionHas(isSuperscript));
    add(QStringLiteral("Tiefgestellt"), &DescriptionEdit::toggleSubscript,
        selectionHas(isSubscript));
    format->addSeparator();
    add(QStringLiteral("Textfarbe..."), &DescriptionEdit::chooseTextColor);
    add(QStringLiteral("Hervorhebung..."), &DescriptionEdit::chooseHighlight);
    format->addSeparator();
    const QTextList* list = textCursor().currentList();
    // Outside a list the style is ListStyleUndefined, so neither list entry is checked.
    const auto listStyle = list ? list->format().style() : QTextListFormat::ListStyleUndefined;
    add(
        QStringLiteral("Aufzählung"), [this] { toggleList(QTextListFormat::ListDisc); },
        listStyle == QTextListFormat::ListDisc);
    add(
        QStringLiteral("Nummerierung"), [this] { toggleList(QTextListFormat::ListDecimal); },
        listStyle == QTextListFormat::ListDecimal);
    return menu;
}

bool DescriptionEdit::formatShortcut(const QKeyEvent* event, bool apply)
{
    // Read-only returns false, so the format keys then go on to any window action using them.
    if (isReadOnly()) {
        return false;
    }
    void (DescriptionEdit::*toggle)() = nullptr;
    if (event->matches(QKeySequence::Bold)) {
        toggle = &DescriptionEdit::toggleBold;
    } else if (event->matches(QKeySequence::Italic)) {
        toggle = &DescriptionEdit::toggleItalic;
    } else if (event->matches(QKeySequence::Underline)) {
        toggle = &DescriptionEdit::toggleUnderline;
    } else {
        return false;
    }
    // With apply false the keys are only recognised; this lets event() claim them without toggling
    // twice.
    if (apply) {
        (this->*toggle)();
    }
    return true;
}

bool DescriptionEdit::event(QEvent* event)
{
    // The format keys belong to the description while it has the focus, also
    // when a window action uses the same keys.
    if (event->type() == QEvent::ShortcutOverride &&
        formatShortcut(static_cast<QKeyEvent*>(event), false)) {
        // Accepting ShortcutOverride makes Qt deliver the key to keyPressEvent() as a key press
        // instead of firing the window's shortcut.
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

void DescriptionEdit::keyPressEvent(QKeyEvent* event)
{
    if (formatShortcut(event, true)) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void DescriptionEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The unique_ptr deletes the menu once exec() returns, since the caller owns it.
    const std::unique_ptr<QMenu> menu(createContextMenu(event->pos()));
    menu->exec(event->globalPos());
}

void DescriptionEdit::insertFromMimeData(const QMimeData* source)
{
    // A null source or a read-only description inserts nothing.
    if (isReadOnly() || !source) {
        return;
    }
    // Plain-text mode or data without HTML goes to the base class as usual.
    if (!acceptRichText() || !source->hasHtml()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    // The pasted text is reduced on its own document before it joins the
    // description, so the description never holds formatting it cannot keep.
    QTextDocument pasted;
    // The description's default font is copied, so pasted text without a font of its own matches
    // the text around it.
    pasted.setDefaultFont(document()->defaultFont());
    pasted.setHtml(source->html());
    reduceToKeptFormatting(pasted);
    // Pictures are resources of the document that holds them.
    for (QTextBlock block = pasted.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) {
                continue;
            }
            // The image's name serves as the resource key; the picture goes into the description
            // under the same name so it still shows after the fragment moves. A name without a
            // resource is skipped.
            const QUrl name(format.toImageFormat().name());
            const QVariant picture = pasted.resource(QTextDocument::ImageResource, name);
            if (picture.isValid()) {
                document()->addResource(QTextDocument::ImageResource, name, picture);
            }
        }
    }
    QTextCursor cursor = textCursor();
    cursor.insertFragment(QTextDocumentFragment(&pasted));
    // Setting the cursor back puts the widget's cursor after the pasted text.
    setTextCursor(cursor);
    ensureCursorVisible();
}

} // namespace vm
