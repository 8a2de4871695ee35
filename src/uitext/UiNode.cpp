#include "uitext/UiNode.h"

// A node of another kind has none of these; the walk checks kind() before it calls them.
void UiNode::setTabLabel(int, const std::string&) {}
void UiNode::insertListColumn(int, const std::string&, int) {}
void UiNode::insertListItem(int, const std::string&) {}
void UiNode::setListSubItem(int, int, const std::string&) {}
void UiNode::insertGridColumn(int, const std::string&, int) {}
int UiNode::gridColumnCount() const {
    return 0;
}
void UiNode::addGridRow(const std::vector<GridCellData>&) {}
void UiNode::addComboItem(const std::string&) {}
void UiNode::setComboCurSel(int) {}
