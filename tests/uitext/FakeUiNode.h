#pragma once
// A widget tree without widgets: each node records what the interface walk told it, as short text lines.

#include "uitext/UiNode.h"

#include <memory>
#include <string>
#include <vector>

class FakeUiNode : public UiNode {
public:
    FakeUiNode(int id = 0, Kind kind = Kind::Other, std::string text = {});

    FakeUiNode* add(int id, Kind kind = Kind::Other, std::string text = {});

    Kind kind() const override { return m_kind; }
    void setText(const std::string& text) override { this->text = text; }
    void setFont(const FontSetting& font) override { fonts.push_back(font); }
    UiNode* findControl(int id) override;

    void setTabLabel(int index, const std::string& text) override;
    void insertListColumn(int pos, const std::string& header, int width) override;
    void insertListItem(int row, const std::string& text) override;
    void setListSubItem(int row, int col, const std::string& text) override;
    void insertGridColumn(int pos, const std::string& header, int width) override;
    int gridColumnCount() const override { return m_gridColumns; }
    void addGridRow(const std::vector<GridCellData>& cells) override { gridRows.push_back(cells); }
    void addComboItem(const std::string& text) override;
    void setComboCurSel(int index) override;

    int id;
    std::string text;
    std::vector<std::string> log; // "tab 0 A", "col 0 Name 60", "item 0 x", "sub 0 1 y", "combo x", "sel 0"
    std::vector<FontSetting> fonts;
    std::vector<std::vector<GridCellData>> gridRows;

private:
    FakeUiNode* search(int id);

    Kind m_kind;
    int m_gridColumns = 0;
    std::vector<std::unique_ptr<FakeUiNode>> m_children;
};
