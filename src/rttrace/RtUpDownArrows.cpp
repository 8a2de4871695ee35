#include "rttrace/RtUpDownArrows.h"

#include <QToolButton>

RtUpDownArrows::RtUpDownArrows(QWidget* parent) : QWidget(parent) {
    for (auto [arrow, delta] : {std::pair{Qt::UpArrow, -1}, std::pair{Qt::DownArrow, 1}}) {
        auto* b = new QToolButton(this);
        b->setArrowType(arrow);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        connect(b, &QToolButton::clicked, this, [this, d = delta] { emit stepped(d); });
    }
}

void RtUpDownArrows::resizeEvent(QResizeEvent*) {
    const auto buttons = findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    const int half = height() / 2;
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setGeometry(0, i * half, width(), i == 0 ? half : height() - half);
}
