#include "shell/CBCGPComboBoxDropEx.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <algorithm>

CBCGPComboBoxDropEx::CBCGPComboBoxDropEx(QWidget* parent) : QComboBox(parent) {}

CBCGPComboBoxDropEx::~CBCGPComboBoxDropEx() = default;

void CBCGPComboBoxDropEx::OnDropDown() {
    int w = contentsRect().width();
    const QFontMetrics fm(view()->font());
    for (int i = 0; i < count(); ++i)
        w = std::max(w, fm.horizontalAdvance(itemText(i)));
    m_nDroppedWidth = static_cast<int>(w * 0.8);
}

void CBCGPComboBoxDropEx::showPopup() {
    OnDropDown();
    view()->setMinimumWidth(m_nDroppedWidth);
    QComboBox::showPopup();
}
