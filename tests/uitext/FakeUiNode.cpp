#include "FakeUiNode.h"

FakeUiNode::FakeUiNode(int id, Kind kind, std::string text) : id(id), text(std::move(text)), m_kind(kind) {}

FakeUiNode* FakeUiNode::add(int childId, Kind kind, std::string childText) {
    m_children.push_back(std::make_unique<FakeUiNode>(childId, kind, std::move(childText)));
    return m_children.back().get();
}

FakeUiNode* FakeUiNode::search(int wanted) {
    for (auto& c : m_children) {
        if (FakeUiNode* hit = c->search(wanted))
            return hit;
        if (c->id == wanted)
            return c.get();
    }
    return nullptr;
}

UiNode* FakeUiNode::findControl(int wanted) {
    for (auto& c : m_children)
        if (c->id == wanted)
            return c.get();
    return search(wanted);
}

void FakeUiNode::setTabLabel(int index, const std::string& label) {
    log.push_back("tab " + std::to_string(index) + " " + label);
}

void FakeUiNode::insertListColumn(int pos, const std::string& header, int width) {
    log.push_back("col " + std::to_string(pos) + " " + header + " " + std::to_string(width));
}

void FakeUiNode::insertListItem(int row, const std::string& itemText) {
    log.push_back("item " + std::to_string(row) + " " + itemText);
}

void FakeUiNode::setListSubItem(int row, int col, const std::string& itemText) {
    log.push_back("sub " + std::to_string(row) + " " + std::to_string(col) + " " + itemText);
}

void FakeUiNode::insertGridColumn(int pos, const std::string& header, int width) {
    ++m_gridColumns;
    log.push_back("gcol " + std::to_string(pos) + " " + header + " " + std::to_string(width));
}

void FakeUiNode::addComboItem(const std::string& itemText) {
    log.push_back("combo " + itemText);
}

void FakeUiNode::setComboCurSel(int index) {
    log.push_back("sel " + std::to_string(index));
}
