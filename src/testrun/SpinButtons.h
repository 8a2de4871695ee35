#pragma once
// An up-down control beside an entry: two arrow buttons that report a proposed step, +1 for the up arrow
// and -1 for the down arrow (a range whose minimum is below its maximum). The owner changes the entry.

#include <QWidget>

class SpinButtons : public QWidget {
    Q_OBJECT
public:
    explicit SpinButtons(QWidget* parent = nullptr);

signals:
    void deltaPos(int delta);
};
