#include "params/CDemoTab.h"

CDemoTab::CDemoTab(QWidget* parent) : QTabWidget(parent) {
    setTabsClosable(false);
    setMovable(false);
    setDocumentMode(false);
    connect(this, &QTabWidget::tabCloseRequested, this, &CDemoTab::OnClickCloseButton);
}

CDemoTab::~CDemoTab() = default;

void CDemoTab::OnClickCloseButton(int index) {
    removeTab(index);
}
