#pragma once
// The up-down control beside an edit: two arrow buttons without a buddy. Like the original control at its
// default range, the up arrow reports a position change of -1 and the down arrow +1; the owner changes the
// neighbouring edit by its own step and bounds.

#include <QWidget>

class SpinArrows : public QWidget {
    Q_OBJECT
public:
    explicit SpinArrows(QWidget* parent = nullptr);

    // Presses an arrow as a click would (-1 up, +1 down).
    void step(int delta) { emit deltaPos(delta); }

signals:
    void deltaPos(int delta);
};
