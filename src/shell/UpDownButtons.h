#pragma once
// A pair of arrow buttons beside an entry, as the dialogs' spin controls: the up arrow reports a step of
// -1 and the down arrow +1, which is how the original spin control reported them to its owner.

#include <QWidget>

class UpDownButtons : public QWidget {
    Q_OBJECT
public:
    explicit UpDownButtons(QWidget* parent = nullptr);

signals:
    void stepped(int delta);
};
