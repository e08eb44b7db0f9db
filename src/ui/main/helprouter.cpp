/*
 * Turns an F1 key press into a help topic number and passes it to the open callback. The event
 * filter handles F1 on a watched widget. In a menu with a highlighted entry, it uses that entry's
 * topic, or else the topic of the menu's parent widget. Otherwise it walks up the parent chain
 * with topicFor. request stores the topic in m_lastTopic even when no open callback is set.
 */
#include "ui/main/helprouter.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

namespace vm {

HelpRouter::HelpRouter(QObject* parent)
    : QObject(parent)
{}

int HelpRouter::topicFor(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant topic = w->property("helpTopic");
        if (topic.isValid()) {
            return topic.toInt();
        }
        // A tool button carries the topic of its command.
        if (const auto* button = qobject_cast<const QToolButton*>(w)) {
            if (const QAction* action = button->defaultAction();
                action && action->property("helpTopic").isValid()) {
                return action->property("helpTopic").toInt();
            }
        }
        // The walk stops at the window boundary, so a dialog without its own topic yields 0 rather
        // than the topic of the window behind it.
        if (w->isWindow()) {
            break; // a window without a topic does not borrow its owner's
        }
    }
    return 0;
}

void HelpRouter::request(int topic)
{
    m_lastTopic = topic;
    if (open) {
        open(topic);
    }
}

bool HelpRouter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 ||
        !watched->isWidgetType()) {
        return QObject::eventFilter(watched, event);
    }
    auto* widget = static_cast<QWidget*>(watched);
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        if (QAction* action = menu->activeAction()) {
            const QVariant topic = action->property("helpTopic");
            request(topic.isValid() ? topic.toInt() : topicFor(menu->parentWidget()));
            return true;
        }
    }
    QWidget* focus = QApplication::focusWidget();
    // The focused control is used only when it lies in the window that received the key. Focus in
    // another window, or no focus at all, falls back to the watched widget.
    request(topicFor(focus && widget->window()->isAncestorOf(focus) ? focus : widget));
    return true;
}

} // namespace vm
