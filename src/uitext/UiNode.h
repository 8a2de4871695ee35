#pragma once
// A dialog or one of its controls as the interface-file walk sees it. The walk reads the documents and tells
// the nodes what to show; WidgetNode does it on real widgets, tests use a fake tree. Texts are UTF-8.

#include <string>
#include <vector>

// A font as the Special file describes it. height follows the logical-font rule: negative = character
// height in pixels, positive = cell height in pixels, 0 = the default size.
struct FontSetting {
    int height = 0;
    int weight = 0; // 100..900, 400 normal, 700 bold; 0 = default
    bool italic = false;
    bool underline = false;
    std::string face;
};

// One grid cell as the interface file describes it.
struct GridCellData {
    enum class Kind {
        Plain,    // an empty read-only cell, as a new row has it
        Check,    // an unticked tick box with text as its label
        Text,     // a text cell, editable or not
        Combo,    // a choice among choices, shown with the first; the user may also type
        DropList, // a choice among choices only, shown as "Select..." until one is picked
    };
    Kind kind = Kind::Plain;
    std::string text;
    bool editable = false; // text cells: whether the user may type a new value
    std::vector<std::string> choices;
};

class UiNode {
public:
    enum class Kind { Other, TabWnd, ListCtrl, GridCtrl, Comb };

    virtual ~UiNode() = default;

    virtual Kind kind() const = 0;
    // The window text: a dialog's caption, a label's or a button's text.
    virtual void setText(const std::string& text) = 0;
    virtual void setFont(const FontSetting& font) = 0;
    // The control with that id: the direct child item first, else the first one the depth-first search of
    // the descendants meets. The node stays valid as long as this one. nullptr when there is none.
    virtual UiNode* findControl(int id) = 0;

    // Tab window: a tab's label (a tab that does not exist is left alone).
    virtual void setTabLabel(int index, const std::string& text);
    // List control in report view: a column inserted at pos; an item inserted at row; sub-item col of an
    // existing item (a row that does not exist is left alone).
    virtual void insertListColumn(int pos, const std::string& header, int width);
    virtual void insertListItem(int row, const std::string& text);
    virtual void setListSubItem(int row, int col, const std::string& text);
    // Grid: a column inserted at pos; a row appended with one cell per column (cells beyond are dropped).
    virtual void insertGridColumn(int pos, const std::string& header, int width);
    virtual int gridColumnCount() const;
    virtual void addGridRow(const std::vector<GridCellData>& cells);
    // Combo box: items appended after the ones it has; the current item.
    virtual void addComboItem(const std::string& text);
    virtual void setComboCurSel(int index);
};
