#pragma once
// A line at the foot of a dialog, shown only while its condition holds (a stop not yet sent, a window left
// on another drive). The dialog grows by the lines shown and shrinks back by them, whatever order they come
// and go in: the lines of one dialog stack under its own height.

#include <QObject>
#include <QString>
#include <functional>

class QLabel;
class QWidget;

class FootLine : public QObject {
    Q_OBJECT
public:
    // The line looks at its condition by itself every 100 ms (and at once on Update).
    FootLine(QWidget* dialog, const QString& text, std::function<bool()> shown);
    ~FootLine() override;
    QLabel* Label() const { return m_label; }
    bool Shown() const { return m_shown; }
    // Shows or hides the line now.
    void Update();

private:
    QWidget* m_dialog;
    QLabel* m_label;
    std::function<bool()> m_condition;
    bool m_shown = false;
};
