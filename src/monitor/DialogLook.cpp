#include "monitor/DialogLook.h"

#include "uitext/DlgTexts.h"

#include <QTreeWidget>

void ApplyReportListLook(QTreeWidget* list) {
    if (!list)
        return;
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    list->setStyleSheet("QTreeView::item { border-right: 1px solid palette(mid); "
                        "border-bottom: 1px solid palette(mid); }");
}
