#include "uitext/WidgetNode.h"

#include "platform/ui/DialogTemplate.h"
#include "uitext/DlgTexts.h"
#include "uitext/GridWidget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>

namespace {
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}
} // namespace

WidgetNode::WidgetNode(QWidget* widget) : m_widget(widget) {}

UiNode::Kind WidgetNode::kind() const {
    if (qobject_cast<QTabWidget*>(m_widget))
        return Kind::TabWnd;
    if (qobject_cast<QTreeWidget*>(m_widget))
        return Kind::ListCtrl;
    if (qobject_cast<GridWidget*>(m_widget))
        return Kind::GridCtrl;
    if (qobject_cast<QComboBox*>(m_widget))
        return Kind::Comb;
    return Kind::Other;
}

void WidgetNode::setText(const std::string& text) {
    if (!m_widget)
        return;
    const QString t = qs(text);
    if (m_widget->isWindow())
        m_widget->setWindowTitle(t);
    else if (auto* button = qobject_cast<QAbstractButton*>(m_widget))
        button->setText(t);
    else if (auto* label = qobject_cast<QLabel*>(m_widget)) {
        label->setTextFormat(Qt::PlainText); // a text such as "<Back" is not markup
        label->setText(t);
    } else if (auto* group = qobject_cast<QGroupBox*>(m_widget))
        group->setTitle(t);
    else if (auto* edit = qobject_cast<QLineEdit*>(m_widget))
        edit->setText(t);
    else if (auto* multi = qobject_cast<QPlainTextEdit*>(m_widget))
        multi->setPlainText(t);
    else if (auto* combo = qobject_cast<QComboBox*>(m_widget); combo && combo->isEditable())
        combo->setEditText(t);
    else
        m_widget->setWindowTitle(t); // a view's or a list's text is kept but not shown
}

void WidgetNode::setFont(const FontSetting& font) {
    if (!m_widget)
        return;
    m_widget->setFont(FontFromSetting(font));
    m_widget->update();
}

UiNode* WidgetNode::findControl(int id) {
    QWidget* w = GetDlgItem(m_widget, id);
    if (!w)
        w = FindChildById(m_widget, id);
    if (!w)
        return nullptr;
    m_found.push_back(std::make_unique<WidgetNode>(w));
    return m_found.back().get();
}

void WidgetNode::setTabLabel(int index, const std::string& text) {
    if (auto* tabs = qobject_cast<QTabWidget*>(m_widget); tabs && index >= 0 && index < tabs->count())
        tabs->setTabText(index, qs(text));
}

void WidgetNode::insertListColumn(int pos, const std::string& header, int width) {
    auto* tree = qobject_cast<QTreeWidget*>(m_widget);
    if (!tree)
        return;
    // QTreeWidget cannot insert a column in the middle, so the texts and widths right of pos move over.
    const int count = tree->columnCount();
    pos = std::clamp(pos, 0, count);
    std::vector<int> widths;
    for (int c = 0; c < count; ++c)
        widths.push_back(tree->columnWidth(c));
    tree->setColumnCount(count + 1);
    auto shift = [&](QTreeWidgetItem* item) {
        for (int c = count; c > pos; --c)
            item->setText(c, item->text(c - 1));
        item->setText(pos, QString());
    };
    shift(tree->headerItem());
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        shift(tree->topLevelItem(i));
    tree->headerItem()->setText(pos, qs(header));
    widths.insert(widths.begin() + pos, width);
    // Report-view columns keep the widths they are given.
    tree->header()->setStretchLastSection(false);
    tree->header()->setMinimumSectionSize(1);
    for (int c = 0; c <= count; ++c)
        tree->setColumnWidth(c, widths[c]);
}

void WidgetNode::insertListItem(int row, const std::string& text) {
    if (auto* tree = qobject_cast<QTreeWidget*>(m_widget)) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, qs(text));
        tree->insertTopLevelItem(std::clamp(row, 0, tree->topLevelItemCount()), item);
    }
}

void WidgetNode::setListSubItem(int row, int col, const std::string& text) {
    auto* tree = qobject_cast<QTreeWidget*>(m_widget);
    if (!tree || col < 0)
        return;
    if (QTreeWidgetItem* item = tree->topLevelItem(row))
        item->setText(col, qs(text));
}

void WidgetNode::insertGridColumn(int pos, const std::string& header, int width) {
    if (auto* grid = qobject_cast<GridWidget*>(m_widget))
        grid->insertGridColumn(pos, qs(header), width);
}

int WidgetNode::gridColumnCount() const {
    auto* grid = qobject_cast<GridWidget*>(m_widget);
    return grid ? grid->columnCount() : 0;
}

void WidgetNode::addGridRow(const std::vector<GridCellData>& cells) {
    auto* grid = qobject_cast<GridWidget*>(m_widget);
    if (!grid)
        return;
    const int row = grid->appendRow();
    const int n = std::min(static_cast<int>(cells.size()), grid->columnCount());
    for (int col = 0; col < n; ++col)
        grid->setCell(row, col, cells[col]);
}

void WidgetNode::addComboItem(const std::string& text) {
    if (auto* combo = qobject_cast<QComboBox*>(m_widget))
        combo->addItem(qs(text));
}

void WidgetNode::setComboCurSel(int index) {
    if (auto* combo = qobject_cast<QComboBox*>(m_widget))
        combo->setCurrentIndex(index);
}
