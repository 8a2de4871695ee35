#include "trace/SpinArrows.h"

#include <QToolButton>
#include <QVBoxLayout>

SpinArrows::SpinArrows(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int delta : {-1, +1}) {
        auto* b = new QToolButton(this);
        b->setArrowType(delta < 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(b, &QToolButton::clicked, this, [this, delta] { emit deltaPos(delta); });
        layout->addWidget(b);
    }
}
