#pragma once
// Input as the window system delivers it: mouse and keys go to the widget's top-level window (QWindow) at the
// widget's point, so modality, event filters, focus and a control's own handling of the input apply as they
// do for a person at the machine. Each kind of input a test gives has one helper here.

#include "common/PumpEvents.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

inline QPoint WindowPoint(QWidget* w, QPoint pos) {
    return w->mapTo(w->window(), pos);
}
inline QWindow* WindowOf(QWidget* w) {
    QWidget* top = w->window();
    if (!top->windowHandle())
        top->winId();
    return top->windowHandle();
}
// Where a person aims at a widget: a check box or radio button takes a click only on its box and its label
// (not on the empty rest of its rectangle), anything else at its centre.
inline QPoint AimAt(QWidget* w) {
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        option.icon = box->icon();
        return box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box).center();
    }
    if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        option.text = radio->text();
        option.icon = radio->icon();
        return radio->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, radio).center();
    }
    return w->rect().center();
}
inline void ClickThroughWindow(QWidget* w, std::optional<QPoint> pos = {}) {
    QTest::mouseClick(WindowOf(w), Qt::LeftButton, {}, WindowPoint(w, pos.value_or(AimAt(w))));
}
inline void DoubleClickThroughWindow(QWidget* w, QPoint pos) {
    QTest::mouseDClick(WindowOf(w), Qt::LeftButton, {}, WindowPoint(w, pos));
}
// A key to the window that holds the widget; the window gives it to its focus widget.
inline void KeyThroughWindow(QWidget* w, Qt::Key key) {
    QTest::keyClick(WindowOf(w), key);
}
// An edit's whole text replaced by typing, as the engineer does: a click into it, Ctrl+A, the keys; the focus
// stays in the edit (for the Enter that follows).
inline void TypeKeysThroughWindow(QWidget* edit, const std::string& text) {
    ClickThroughWindow(edit);
    QTest::keyClick(WindowOf(edit), Qt::Key_A, Qt::ControlModifier);
    for (char c : text)
        QTest::keyClick(WindowOf(edit), c);
}
// The same, then Tab on to the next field.
inline void TypeThroughWindow(QWidget* edit, const std::string& text) {
    TypeKeysThroughWindow(edit, text);
    QTest::keyClick(WindowOf(edit), Qt::Key_Tab);
}

// A row of a list clicked (the row chosen, not ticked).
inline void ClickRowThroughWindow(QTreeWidget* list, QTreeWidgetItem* row, int column = 0) {
    list->scrollToItem(row);
    QRect cell = list->visualItemRect(row);
    const int left = list->header()->sectionViewportPosition(column);
    cell.setLeft(left);
    cell.setWidth(list->header()->sectionSize(column));
    ClickThroughWindow(list->viewport(), cell.center());
}
inline void DoubleClickRowThroughWindow(QTreeWidget* list, QTreeWidgetItem* row) {
    list->scrollToItem(row);
    DoubleClickThroughWindow(list->viewport(), list->visualItemRect(row).center());
}

// The check box a list draws in a row's cell, clicked where the style draws it. A row that draws no box gets
// the click all the same, as a person clicking there would, and stays as it was.
inline void TickThroughWindow(QTreeWidget* list, QTreeWidgetItem* row, int column = 0) {
    list->scrollToItem(row);
    const QModelIndex index = list->model()->index(list->indexOfTopLevelItem(row), column);
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.state |= QStyle::State_Enabled;
    const QVariant check = index.data(Qt::CheckStateRole);
    option.checkState = check.isValid() ? check.value<Qt::CheckState>() : Qt::Unchecked;
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    ClickThroughWindow(list->viewport(), box.isValid() ? box.center() : option.rect.topLeft() + QPoint(8, 8));
}

// An entry of a drop-down list chosen as a person does: the list opened with a click (on its arrow where one
// can type into it), the entry clicked in the list that drops. False when the entry is not there or the list
// did not open.
inline bool ChooseThroughWindow(QComboBox* box, int index) {
    if (index < 0 || index >= box->count())
        return false;
    // A list one may also type into takes a click on its text as a place to type: it drops from its arrow.
    if (box->isEditable()) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        ClickThroughWindow(
            box, box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box).center());
    } else {
        ClickThroughWindow(box);
    }
    QAbstractItemView* view = box->view();
    if (!PumpUntil([view] { return view->isVisible(); }, std::chrono::seconds(2)))
        return false;
    const QModelIndex entry = view->model()->index(index, box->modelColumn(), view->rootIndex());
    view->scrollTo(entry);
    ClickThroughWindow(view->viewport(), view->visualRect(entry).center());
    return PumpUntil([view] { return !view->isVisible(); }, std::chrono::seconds(2)) &&
           box->currentIndex() == index;
}
inline bool ChooseThroughWindow(QComboBox* box, const QString& text) {
    return ChooseThroughWindow(box, box->findText(text));
}
inline bool ChooseDataThroughWindow(QComboBox* box, const QVariant& data) {
    return ChooseThroughWindow(box, box->findData(data));
}

// A page of a tab window chosen by clicking its tab.
inline void ChooseTabThroughWindow(QTabWidget* tabs, int index) {
    QTabBar* bar = tabs->tabBar();
    ClickThroughWindow(bar, bar->tabRect(index).center());
}

// One arrow of a spin control's pair clicked: the upper one (counts up) or the lower one.
inline void ClickArrowThroughWindow(QWidget* arrows, Qt::ArrowType which) {
    for (QToolButton* b : arrows->findChildren<QToolButton*>())
        if (b->arrowType() == which) {
            ClickThroughWindow(b);
            return;
        }
}

// An item of the window's menu bar chosen as a person does: the top-level entry that holds the action
// clicked, then the item in the menu that opens. False (and the menu closed) when the item is not in the menu
// bar, is hidden, or stays disabled for `wait` (the enabled states follow a timer).
// The top-level entry of the menu bar whose menu holds the action, when both are shown and the action is (or
// within `wait` becomes) enabled; null otherwise.
inline QAction* MenuBarEntryOffering(QMenuBar* bar, QAction* action,
                                     std::chrono::milliseconds wait = std::chrono::seconds(3)) {
    if (!action)
        return nullptr;
    QAction* entry = nullptr;
    for (QAction* top : bar->actions())
        if (top->menu() && top->menu()->actions().contains(action))
            entry = top;
    if (!entry || !entry->isVisible() || !entry->isEnabled() || !action->isVisible())
        return nullptr;
    if (!PumpUntil([action] { return action->isEnabled(); }, wait))
        return nullptr;
    return entry;
}
inline bool ChooseMenuItemThroughWindow(QMenuBar* bar, QAction* action,
                                        std::chrono::milliseconds wait = std::chrono::seconds(3)) {
    QAction* entry = MenuBarEntryOffering(bar, action, wait);
    if (!entry)
        return false;
    QMenu* menu = entry->menu();
    ClickThroughWindow(bar, bar->actionGeometry(entry).center());
    if (!PumpUntil([menu] { return menu->isVisible(); }, std::chrono::seconds(2)))
        return false;
    // Opening the menu refreshed the enabled states.
    if (!action->isEnabled() || menu->actionGeometry(action).isEmpty()) {
        menu->close();
        return false;
    }
    ClickThroughWindow(menu, menu->actionGeometry(action).center());
    return true;
}

// Runs a modal dialog for real (its own event loop, the program's modality) with a script inside the loop;
// rejected afterwards if the script left it open.
inline int ExecWithScript(QDialog& dialog, const std::function<void()>& script) {
    QPointer<QDialog> alive(&dialog);
    QTimer::singleShot(0, &dialog, [alive, script] {
        script();
        if (alive && alive->isVisible())
            alive->reject();
    });
    return dialog.exec();
}
