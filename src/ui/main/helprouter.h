#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace vm {

// Routes F1 to the help file: the topic is that of the menu entry under the
// mouse, or of the focused control, or of the nearest enclosing widget that
// names one (the "helpTopic" property), and 0 when none does.
class HelpRouter : public QObject {
    Q_OBJECT
public:
    explicit HelpRouter(QObject* parent = nullptr);

    // What opens the help file at a topic.
    std::function<void(int topic)> open;

    // The topic for F1 pressed over a widget.
    static int topicFor(const QWidget* widget);

    int lastTopic() const { return m_lastTopic; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void request(int topic);

    int m_lastTopic = -1;
};

} // namespace vm
