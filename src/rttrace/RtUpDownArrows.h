#pragma once
// The arrow pair beside the sample period: the up arrow reports -1 and the down arrow +1, as a spin
// control reports a position change; the owner applies its own step and bounds.

#include <QWidget>

class RtUpDownArrows : public QWidget {
    Q_OBJECT
public:
    explicit RtUpDownArrows(QWidget* parent = nullptr);

signals:
    void stepped(int delta);

protected:
    void resizeEvent(QResizeEvent* event) override;
};
