#include "params/WarningPicture.h"

#include <QPainter>
#include <QStyle>
#include <QWidget>

void PaintWarningPicture(QWidget* dialog, QWidget* placeholder) {
    if (!placeholder)
        return;
    QPainter painter(dialog);
    const QRect r = placeholder->geometry();
    const int side = std::min(r.width(), r.height());
    dialog->style()
        ->standardIcon(QStyle::SP_MessageBoxWarning)
        .paint(&painter, QRect(r.topLeft(), QSize(side, side)));
}
