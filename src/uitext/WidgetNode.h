#pragma once
// The interface walk's view of a real widget: a tab window is a QTabWidget, a list control a QTreeWidget in
// report view, a grid a GridWidget, a combo box a QComboBox; anything else only takes a text and a font.

#include "uitext/UiNode.h"

#include <QPointer>
#include <memory>
#include <vector>

class QWidget;

class WidgetNode : public UiNode {
public:
    explicit WidgetNode(QWidget* widget);

    Kind kind() const override;
    void setText(const std::string& text) override;
    void setFont(const FontSetting& font) override;
    UiNode* findControl(int id) override;

    void setTabLabel(int index, const std::string& text) override;
    void insertListColumn(int pos, const std::string& header, int width) override;
    void insertListItem(int row, const std::string& text) override;
    void setListSubItem(int row, int col, const std::string& text) override;
    void insertGridColumn(int pos, const std::string& header, int width) override;
    int gridColumnCount() const override;
    void addGridRow(const std::vector<GridCellData>& cells) override;
    void addComboItem(const std::string& text) override;
    void setComboCurSel(int index) override;

private:
    QPointer<QWidget> m_widget;
    std::vector<std::unique_ptr<WidgetNode>> m_found; // nodes handed out by findControl
};
