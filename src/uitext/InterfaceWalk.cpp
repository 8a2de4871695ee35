#include "uitext/InterfaceWalk.h"

#include "platform/MessageSink.h"
#include "uitext/XmlConventions.h"

#include <algorithm>
#include <cstring>
#include <string_view>

using tinyxml2::XMLElement;
using XmlConventions::CheckUtf8;
using XmlConventions::ForEachItem;
using XmlConventions::ReadDecimal;

namespace InterfaceWalk {
namespace {

bool fail(std::string& errText, std::string message) {
    errText = std::move(message);
    return false;
}

// The document's <Dialogs>, or nullptr with the message for what is missing.
const XMLElement* dialogsOf(const tinyxml2::XMLDocument* doc, const char* noRootMessage,
                            std::string& errText) {
    const XMLElement* root = doc ? doc->RootElement() : nullptr;
    if (!root) {
        errText = noRootMessage;
        return nullptr;
    }
    const XMLElement* dialogs = root->FirstChildElement("Dialogs");
    if (!dialogs)
        errText = "未找到<Dialogs>标签节点";
    return dialogs;
}

// The text of an element that is shown in a window: nullptr when it has none, checked otherwise.
bool shownText(const XMLElement* e, const char*& text, std::string& errText) {
    text = e ? e->GetText() : nullptr;
    return !text || CheckUtf8(text, errText);
}

// A control whose widget is not of the kind the file names would be filled with the wrong contents.
bool requireKind(const UiNode& ctl, UiNode::Kind kind, int ctrlId, std::string_view type,
                 std::string& errText) {
    if (ctl.kind() == kind)
        return true;
    return fail(errText, "控件ID" + std::to_string(ctrlId) + "不是<ControlType>" + std::string(type) +
                             "所指的控件,请校对XML文件");
}

// Column headers; a <Column> without text gives an empty header unless emptyMessage is given.
bool readHeaders(const XMLElement* columns, const char* emptyMessage, std::vector<std::string>& headers,
                 std::string& errText) {
    return ForEachItem(columns, "Column", [&](const XMLElement* e) {
        const char* text = nullptr;
        if (!shownText(e, text, errText))
            return false;
        if (!text && emptyMessage)
            return fail(errText, emptyMessage);
        headers.emplace_back(text ? text : "");
        return true;
    });
}

// Column widths; a <Wid> without text is an error when emptyMessage is given, else it takes the default.
bool readWidths(const XMLElement* wids, const char* emptyMessage, std::vector<int>& widths,
                std::string& errText) {
    return ForEachItem(wids, "Wid", [&](const XMLElement* e) {
        const char* text = e->GetText();
        if (!text && emptyMessage)
            return fail(errText, emptyMessage);
        widths.push_back(text ? ReadDecimal(text) : kDefaultColumnWidth);
        return true;
    });
}

// Columns 0, 1, ... with their headers; a column the widths do not reach gets the default width, and a
// negative width counts as 0.
void insertColumns(UiNode& ctl, bool grid, const std::vector<std::string>& headers,
                   const std::vector<int>& widths) {
    for (size_t i = 0; i < headers.size(); ++i) {
        const int width = i < widths.size() ? std::max(widths[i], 0) : kDefaultColumnWidth;
        if (grid)
            ctl.insertGridColumn(static_cast<int>(i), headers[i], width);
        else
            ctl.insertListColumn(static_cast<int>(i), headers[i], width);
    }
}

// The <Columns> headers and <Wids> widths of a list (grid false) or grid control, inserted as its columns.
bool applyColumns(const XMLElement* entry, UiNode& ctl, bool grid, std::string& errText) {
    const std::string kind = grid ? "GridCtrl" : "ListCtrl";
    const XMLElement* columns = entry->FirstChildElement("Columns");
    if (!columns)
        return fail(errText, "未找到" + kind + "对应<Columns>标签");
    std::vector<std::string> headers;
    if (!readHeaders(columns, nullptr, headers, errText))
        return false;
    const XMLElement* wids = entry->FirstChildElement("Wids");
    if (!wids)
        return fail(errText, "未找到" + kind + "对应列宽<Wids>标签");
    std::vector<int> widths;
    if (!readWidths(wids, (kind + "对应列宽<Wid>标签列宽为NULL").c_str(), widths, errText))
        return false;
    insertColumns(ctl, grid, headers, widths);
    return true;
}

bool applyList(const XMLElement* entry, UiNode& ctl, std::string& errText) {
    if (!applyColumns(entry, ctl, false, errText))
        return false;

    int row = 0;
    return ForEachItem(entry->FirstChildElement("Rows"), "Row", [&](const XMLElement* r) {
        int col = 0;
        const bool ok = ForEachItem(r, "RowVal", [&](const XMLElement* v) {
            const char* text = nullptr;
            if (!shownText(v, text, errText))
                return false;
            if (col == 0)
                ctl.insertListItem(row, text ? text : "");
            else
                ctl.setListSubItem(row, col, text ? text : "");
            ++col;
            return true;
        });
        ++row;
        return ok;
    });
}

// The choices of a combo or drop-list cell: the texts of its <CellVal> list, without the empty ones.
bool readChoices(const XMLElement* cell, std::vector<std::string>& choices, std::string& errText) {
    return ForEachItem(cell, "CellVal", [&](const XMLElement* v) {
        const char* text = nullptr;
        if (!shownText(v, text, errText))
            return false;
        if (text)
            choices.emplace_back(text);
        return true;
    });
}

// One <CellData>; replace is false when the cell keeps what the new row gave it.
bool readCell(const XMLElement* cell, GridCellData& data, bool& replace, std::string& errText) {
    replace = false;
    const char* type = cell->Attribute("type");
    if (!type)
        return fail(errText, "GridCtrl控件单元格类型属性为空");
    if (!CheckUtf8(type, errText))
        return false;
    const std::string_view kind(type);
    const XMLElement* val = cell->FirstChildElement("CellVal");
    const char* text = nullptr;
    if (kind == "Check") {
        if (!shownText(val, text, errText))
            return false;
        data = {GridCellData::Kind::Check, text ? text : " ", false, {}};
        replace = true;
    } else if (kind == "Text") {
        if (!val)
            return fail(errText, "未找到GridCtrl对应<CellVal>标签");
        if (!shownText(val, text, errText))
            return false;
        const char* allowEdit = val->Attribute("AllowEdit");
        if (text) {
            data = {GridCellData::Kind::Text, text, allowEdit && std::strcmp(allowEdit, "0") != 0, {}};
            replace = true;
        }
    } else if (kind == "Comb" || kind == "DropList") {
        std::vector<std::string> choices;
        if (!readChoices(cell, choices, errText))
            return false;
        if (choices.empty())
            return true;
        if (kind == "Comb")
            data = {GridCellData::Kind::Combo, choices.front(), false, std::move(choices)};
        else
            data = {GridCellData::Kind::DropList, kSelectPrompt, false, std::move(choices)};
        replace = true;
    }
    return true;
}

bool applyGrid(const XMLElement* entry, UiNode& ctl, std::string& errText) {
    if (!applyColumns(entry, ctl, true, errText))
        return false;

    const XMLElement* rows = entry->FirstChildElement("Rows");
    if (!rows)
        return fail(errText, "未找到GridCtrl对应<Rows>标签");
    return ForEachItem(rows, "Row", [&](const XMLElement* r) {
        std::vector<GridCellData> cells(static_cast<size_t>(std::max(ctl.gridColumnCount(), 0)));
        size_t k = 0;
        const bool ok = ForEachItem(r, "CellData", [&](const XMLElement* cell) {
            GridCellData data;
            bool replace = false;
            if (!readCell(cell, data, replace, errText))
                return false;
            // A cell beyond the grid's columns has no place in the row.
            if (replace && k < cells.size())
                cells[k] = std::move(data);
            ++k;
            return true;
        });
        if (ok)
            ctl.addGridRow(cells);
        return ok;
    });
}

bool applyCombo(const XMLElement* entry, UiNode& ctl, std::string& errText) {
    const XMLElement* rows = entry->FirstChildElement("Rows");
    if (!rows)
        return fail(errText, "未找到Comb对应<Rows>标签");
    std::vector<std::string> items;
    const bool ok = ForEachItem(rows, "Row", [&](const XMLElement* r) {
        const char* text = nullptr;
        if (!shownText(r, text, errText))
            return false;
        if (!text)
            return fail(errText, "Comb控件<Row>内容为空!");
        items.emplace_back(text);
        return true;
    });
    if (!ok)
        return false;
    for (const auto& item : items)
        ctl.addComboItem(item);
    ctl.setComboCurSel(0);
    return true;
}

// A list or grid shown in a page of a tab window: its columns only.
bool applyTabSubControl(const XMLElement* entry, UiNode& dlg, std::string& errText) {
    const char* idText = entry->Attribute("id");
    if (!idText)
        return fail(errText, "未找到TabWnd控件下子控件ID号");
    const int ctrlId = ReadDecimal(idText);
    UiNode* ctl = dlg.findControl(ctrlId);
    if (!ctl)
        return true; // a page control this dialog does not have
    const char* text = nullptr;
    if (!shownText(entry->FirstChildElement("ControlText"), text, errText))
        return false;
    if (text)
        ctl->setText(text);
    const char* type = nullptr;
    if (!shownText(entry->FirstChildElement("ControlType"), type, errText))
        return false;
    if (!type)
        return fail(errText, "TabWnd窗口下未搜索到子控件<ControlType>为空,请校对XML文件");

    const std::string_view kind(type);
    if (kind == "ListCtrl") {
        if (!requireKind(*ctl, UiNode::Kind::ListCtrl, ctrlId, kind, errText))
            return false;
        const XMLElement* columns = entry->FirstChildElement("Columns");
        if (!columns)
            return fail(errText, "TabWnd窗口下子控件ListCtrl<Columns>为空,请校对XML文件");
        std::vector<std::string> headers;
        if (!readHeaders(columns, "TabWnd窗口下子控件ListCtrl列名为空,请校对XML文件", headers, errText))
            return false;
        const XMLElement* wids = entry->FirstChildElement("Wids");
        if (!wids)
            return fail(errText, "TabWnd窗口下子控件ListCtrl<Wids>标签为空,请校对XML文件");
        std::vector<int> widths;
        if (!readWidths(wids, "TabWnd窗口下子控件ListCtrl列宽为空,请校对XML文件", widths, errText))
            return false;
        insertColumns(*ctl, false, headers, widths);
    } else if (kind == "GridCtrl") {
        if (!requireKind(*ctl, UiNode::Kind::GridCtrl, ctrlId, kind, errText))
            return false;
        std::vector<std::string> headers;
        if (!readHeaders(entry->FirstChildElement("Columns"), nullptr, headers, errText)) {
            ShowMessage(errText, MsgIcon::Error);
            return false;
        }
        std::vector<int> widths;
        readWidths(entry->FirstChildElement("Wids"), nullptr, widths, errText);
        insertColumns(*ctl, true, headers, widths);
    }
    return true;
}

bool applyTabWnd(const XMLElement* entry, UiNode& ctl, UiNode& dlg, std::string& errText) {
    const XMLElement* tabs = entry->FirstChildElement("Tabs");
    if (!tabs)
        return fail(errText, "未找到<Tabs>标签");
    int index = 0;
    const bool ok = ForEachItem(tabs, "Tab", [&](const XMLElement* t) {
        const char* text = nullptr;
        if (!shownText(t, text, errText))
            return false;
        if (!text)
            return fail(errText, "<Tab>标签内容为空,请校对XML文件");
        ctl.setTabLabel(index++, text);
        return true;
    });
    if (!ok)
        return false;
    return ForEachItem(entry->FirstChildElement("SubWnd"), "Control",
                       [&](const XMLElement* sub) { return applyTabSubControl(sub, dlg, errText); });
}

bool applyControl(const XMLElement* entry, UiNode& dlg, std::string& errText) {
    const char* idText = entry->Attribute("id");
    if (!idText)
        return fail(errText, "未找到<Control>标签属性ID");
    const int ctrlId = ReadDecimal(idText);
    UiNode* ctl = dlg.findControl(ctrlId);
    if (!ctl)
        return fail(errText, "在对话框或窗口下未搜索到nCtrlID对应的控件,请校对XML文件");

    const XMLElement* textElement = entry->FirstChildElement("ControlText");
    if (!textElement)
        return fail(errText, "未找到<ControlText>标签");
    const char* text = nullptr;
    if (!shownText(textElement, text, errText))
        return false;
    if (text)
        ctl->setText(text);

    const XMLElement* typeElement = entry->FirstChildElement("ControlType");
    if (!typeElement)
        return fail(errText, "未找到<ControlType>标签");
    const char* type = nullptr;
    if (!shownText(typeElement, type, errText))
        return false;
    if (!type)
        return fail(errText, "<ControlType>标签内容为空,请校对XML文件");

    const std::string_view kind(type);
    if (kind == "TabWnd")
        return requireKind(*ctl, UiNode::Kind::TabWnd, ctrlId, kind, errText) &&
               applyTabWnd(entry, *ctl, dlg, errText);
    if (kind == "ListCtrl")
        return requireKind(*ctl, UiNode::Kind::ListCtrl, ctrlId, kind, errText) &&
               applyList(entry, *ctl, errText);
    if (kind == "GridCtrl")
        return requireKind(*ctl, UiNode::Kind::GridCtrl, ctrlId, kind, errText) &&
               applyGrid(entry, *ctl, errText);
    if (kind == "Comb")
        return requireKind(*ctl, UiNode::Kind::Comb, ctrlId, kind, errText) &&
               applyCombo(entry, *ctl, errText);
    return true;
}

// The five font values of a <FontSetting>, each required with a text, in this order.
bool readFont(const XMLElement* setting, int dlgId, FontSetting& font, std::string& errText) {
    const std::string dlg = std::to_string(dlgId);
    // Only an empty <FontSize> keeps the "not found" wording in its message.
    struct Field {
        const char* name;
        const char* emptyPrefix;
    };
    static const Field fields[] = {
        {"FontSize", "未找到"}, {"FontItalic", ""}, {"FontUnderline", ""},
        {"FontWeight", ""},     {"FontStyle", ""},
    };
    const char* values[5] = {};
    for (int i = 0; i < 5; ++i) {
        const XMLElement* e = setting->FirstChildElement(fields[i].name);
        if (!e)
            return fail(errText, "未找到窗口ID" + dlg + "<" + fields[i].name + ">标签!");
        values[i] = e->GetText();
        if (!values[i])
            return fail(errText, std::string(fields[i].emptyPrefix) + "窗口ID" + dlg + "<" + fields[i].name +
                                     ">标签内容为空!");
    }
    if (!CheckUtf8(values[4], errText))
        return false;
    font.height = ReadDecimal(values[0]);
    font.italic = ReadDecimal(values[1]) == 1;
    font.underline = ReadDecimal(values[2]) == 1;
    font.weight = ReadDecimal(values[3]);
    font.face = values[4];
    return true;
}

bool readIndex(const XMLElement* index, int dlgId, IndexMap& map, std::string& errText) {
    const std::string dlg = std::to_string(dlgId);
    const char* key = index->Attribute("id");
    if (!key)
        return fail(errText, "窗口ID" + dlg + "<Index>ID属性内容为空!");
    std::vector<int> values;
    const bool ok = ForEachItem(index, "Map", [&](const XMLElement* m) {
        const char* text = m->GetText();
        if (!text)
            return fail(errText, "窗口ID" + dlg + "<Map>标签内容为空!");
        values.push_back(std::strcmp(text, "NULL") == 0 ? kIndexMapNull : ReadDecimal(text));
        return true;
    });
    if (ok)
        map.emplace(ReadDecimal(key), std::move(values)); // an earlier list for the key stays
    return ok;
}

bool applySpecialControl(const XMLElement* entry, UiNode& dlg, int dlgId, SpecialSink sink,
                         std::string& errText) {
    const std::string dlgText = std::to_string(dlgId);
    const char* idText = entry->Attribute("id");
    if (!idText)
        return fail(errText, "未找到窗口ID" + dlgText + "<Control>ID属性内容为空!");
    const int ctrlId = ReadDecimal(idText);

    if (auto** target = std::get_if<std::optional<FontSetting>*>(&sink)) {
        const XMLElement* setting = entry->FirstChildElement("FontSetting");
        if (!setting)
            return true;
        FontSetting font;
        if (!readFont(setting, dlgId, font, errText))
            return false;
        UiNode* ctl = dlg.findControl(ctrlId);
        if (!ctl)
            return fail(errText, "窗口ID" + dlgText + "下未找到控件ID" + std::to_string(ctrlId) +
                                     ",请校对Special.xml文件");
        ctl->setFont(font);
        if (*target)
            **target = std::move(font);
        return true;
    }
    IndexMap* map = std::get<IndexMap*>(sink);
    return ForEachItem(entry, "Index", [&](const XMLElement* index) {
        IndexMap ignored;
        return readIndex(index, dlgId, map ? *map : ignored, errText);
    });
}

} // namespace

int ApplyDlgCaption(const tinyxml2::XMLDocument* doc, UiNode& dlg, int dlgId, std::string& errText) {
    const XMLElement* dialogs = dialogsOf(doc, "未找到XML根节点", errText);
    if (!dialogs)
        return 0;
    for (const XMLElement* d = dialogs->FirstChildElement("Dialog"); d; d = d->NextSiblingElement()) {
        const char* idText = d->Attribute("id");
        if (!idText) {
            errText = "未找到<Dialog>标签属性ID";
            return 0;
        }
        if (ReadDecimal(idText) != dlgId)
            continue;
        const XMLElement* caption = d->FirstChildElement("DialogCaption");
        if (!caption)
            continue; // a later entry for the same dialog may carry the caption
        const char* text = nullptr;
        if (!shownText(caption, text, errText))
            return 0;
        if (text)
            dlg.setText(text);
        return 1;
    }
    return 1;
}

// Runs fn on every <Dialog> entry for the dialog, in document order, until one fails; an entry without an id
// fails the walk.
template <class Fn> int forEachEntryOf(const XMLElement* dialogs, int dlgId, std::string& errText, Fn fn) {
    return ForEachItem(dialogs, "Dialog", [&](const XMLElement* d) {
        const char* idText = d->Attribute("id");
        if (!idText)
            return fail(errText, "未找到<Dialog>标签属性ID");
        if (ReadDecimal(idText) != dlgId)
            return true;
        return fn(d);
    });
}

int ApplyDlgTexts(const tinyxml2::XMLDocument* doc, UiNode& dlg, int dlgId, std::string& errText) {
    const XMLElement* dialogs = dialogsOf(doc, "未找到XML根节点", errText);
    if (!dialogs)
        return 0;
    // Every entry for the dialog is applied, in document order.
    return forEachEntryOf(dialogs, dlgId, errText, [&](const XMLElement* d) {
        const XMLElement* controls = d->FirstChildElement("Controls");
        if (!controls)
            return fail(errText, "未找到<Controls>标签");
        return ForEachItem(controls, "Control",
                           [&](const XMLElement* c) { return applyControl(c, dlg, errText); });
    });
}

int ApplyDlgFontsAndMaps(const tinyxml2::XMLDocument* doc, UiNode& dlg, int dlgId, SpecialSink sink,
                         std::string& errText) {
    const XMLElement* dialogs = dialogsOf(doc, "未找到Interface的XML根节点", errText);
    if (!dialogs)
        return 0;
    return forEachEntryOf(dialogs, dlgId, errText, [&](const XMLElement* d) {
        const XMLElement* controls = d->FirstChildElement("Controls");
        if (!controls)
            return fail(errText, "未找到窗口ID" + std::to_string(dlgId) + "<Controls>标签!");
        return ForEachItem(controls, "Control", [&](const XMLElement* c) {
            return applySpecialControl(c, dlg, dlgId, sink, errText);
        });
    });
}

} // namespace InterfaceWalk
