#pragma once
// A line at the foot of a dialog, shown while it has something to say (a stop not yet sent, a window left
// on another drive). A line is as tall as its whole text needs at the dialog's width, in either language;
// the dialog grows by the lines shown and shrinks back by them, whatever order they come and go in and
// whatever their texts become: the lines of one dialog stack under its own height.

#include <QObject>
#include <QString>
#include <functional>

class QLabel;
class QWidget;

class FootLine : public QObject {
    Q_OBJECT
public:
    // text: what the line says now, empty while it has nothing to say (the line is hidden). The line asks
    // by itself every 100 ms (and at once on Update).
    FootLine(QWidget* dialog, std::function<QString()> text);
    ~FootLine() override;
    QLabel* Label() const { return m_label; }
    // Whether the line says something now (and has its room at the dialog's foot).
    bool Shown() const;
    // Shows, hides or lays out the line again now, as its text asks.
    void Update();

private:
    QWidget* m_dialog;
    QLabel* m_label;
    std::function<QString()> m_text;
};
