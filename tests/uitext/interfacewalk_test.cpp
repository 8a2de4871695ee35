// The interface-file walk against a fake widget tree: messages, dispatch by control kind and the order in
// which entries are applied.
#include "FakeUiNode.h"
#include "platform/MessageSink.h"
#include "uitext/InterfaceWalk.h"

#include <gtest/gtest.h>

using namespace InterfaceWalk;
using Kind = UiNode::Kind;
using Strings = std::vector<std::string>;

namespace {

constexpr int kDlg = 100;

std::unique_ptr<tinyxml2::XMLDocument> parse(const std::string& xml) {
    auto doc = std::make_unique<tinyxml2::XMLDocument>();
    EXPECT_EQ(doc->Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
    return doc;
}

// A document with one entry for kDlg holding the given <Control> elements.
std::unique_ptr<tinyxml2::XMLDocument> dialogWith(const std::string& controls) {
    return parse("<Interface><Theme>7</Theme><Dialogs><Dialog id=\"100\"><DialogCaption>Cap</DialogCaption>"
                 "<Controls>" +
                 controls + "</Controls></Dialog></Dialogs></Interface>");
}

// The dialog every case runs against: one control of each kind, and a label inside a group.
struct FakeDialog {
    FakeUiNode root{0, Kind::Other, "Resource caption"};
    FakeUiNode* button = root.add(1001, Kind::Other, "Resource text");
    FakeUiNode* tabs = root.add(1002, Kind::TabWnd);
    FakeUiNode* list = tabs->add(1003, Kind::ListCtrl); // a page control inside the tab window
    FakeUiNode* grid = root.add(1004, Kind::GridCtrl);
    FakeUiNode* combo = root.add(1005, Kind::Comb);
    FakeUiNode* group = root.add(1006);
    FakeUiNode* label = group->add(1007, Kind::Other, "Label");
    FakeUiNode* pageGrid = tabs->add(1008, Kind::GridCtrl);
};

std::string control(int id, const std::string& type, const std::string& inner = {},
                    const std::string& text = "<ControlText/>") {
    return "<Control id=\"" + std::to_string(id) + "\">" + text + "<ControlType>" + type + "</ControlType>" +
           inner + "</Control>";
}

} // namespace

struct TextsFailureCase {
    const char* what;
    std::string controls;
    const char* message;
};

void PrintTo(const TextsFailureCase& c, std::ostream* os) {
    *os << c.what;
}

class TextsFailure : public testing::TestWithParam<TextsFailureCase> {};

TEST_P(TextsFailure, ReturnsZeroWithTheMessage) {
    FakeDialog dlg;
    std::string err;
    EXPECT_EQ(ApplyDlgTexts(dialogWith(GetParam().controls).get(), dlg.root, kDlg, err), 0);
    EXPECT_EQ(err, GetParam().message);
}

const std::string kCols = "<Columns><Column>A</Column></Columns>";
const std::string kWids = "<Wids><Wid>50</Wid></Wids>";
const std::string kTab = "<Tabs><Tab>T</Tab></Tabs>";

INSTANTIATE_TEST_SUITE_P(
    Messages, TextsFailure,
    testing::Values(
        TextsFailureCase{"unknown control", control(9999, "Button"),
                         "在对话框或窗口下未搜索到nCtrlID对应的控件,请校对XML文件"},
        TextsFailureCase{"no ControlText", "<Control id=\"1001\"><ControlType>Button</ControlType></Control>",
                         "未找到<ControlText>标签"},
        TextsFailureCase{"no ControlType", "<Control id=\"1001\"><ControlText>x</ControlText></Control>",
                         "未找到<ControlType>标签"},
        TextsFailureCase{"tab without Tabs", control(1002, "TabWnd"), "未找到<Tabs>标签"},
        TextsFailureCase{"sub-entry without id",
                         control(1002, "TabWnd", kTab + "<SubWnd><Control/></SubWnd>"),
                         "未找到TabWnd控件下子控件ID号"},
        TextsFailureCase{"sub-entry without type",
                         control(1002, "TabWnd", kTab + "<SubWnd><Control id=\"1003\"/></SubWnd>"),
                         "TabWnd窗口下未搜索到子控件<ControlType>为空,请校对XML文件"},
        TextsFailureCase{"sub-list without Columns",
                         control(1002, "TabWnd", kTab + "<SubWnd>" + control(1003, "ListCtrl") + "</SubWnd>"),
                         "TabWnd窗口下子控件ListCtrl<Columns>为空,请校对XML文件"},
        TextsFailureCase{"sub-list column without text",
                         control(1002, "TabWnd",
                                 kTab + "<SubWnd>" +
                                     control(1003, "ListCtrl", "<Columns><Column/></Columns>") + "</SubWnd>"),
                         "TabWnd窗口下子控件ListCtrl列名为空,请校对XML文件"},
        TextsFailureCase{
            "sub-list without Wids",
            control(1002, "TabWnd", kTab + "<SubWnd>" + control(1003, "ListCtrl", kCols) + "</SubWnd>"),
            "TabWnd窗口下子控件ListCtrl<Wids>标签为空,请校对XML文件"},
        TextsFailureCase{"sub-list width without text",
                         control(1002, "TabWnd",
                                 kTab + "<SubWnd>" +
                                     control(1003, "ListCtrl", kCols + "<Wids><Wid/></Wids>") + "</SubWnd>"),
                         "TabWnd窗口下子控件ListCtrl列宽为空,请校对XML文件"},
        TextsFailureCase{"list without Columns", control(1003, "ListCtrl", kWids),
                         "未找到ListCtrl对应<Columns>标签"},
        TextsFailureCase{"list without Wids", control(1003, "ListCtrl", kCols),
                         "未找到ListCtrl对应列宽<Wids>标签"},
        TextsFailureCase{"list width without text", control(1003, "ListCtrl", kCols + "<Wids><Wid/></Wids>"),
                         "ListCtrl对应列宽<Wid>标签列宽为NULL"},
        TextsFailureCase{"grid without Columns", control(1004, "GridCtrl", kWids),
                         "未找到GridCtrl对应<Columns>标签"},
        TextsFailureCase{"grid without Wids", control(1004, "GridCtrl", kCols),
                         "未找到GridCtrl对应列宽<Wids>标签"},
        TextsFailureCase{"grid width without text", control(1004, "GridCtrl", kCols + "<Wids><Wid/></Wids>"),
                         "GridCtrl对应列宽<Wid>标签列宽为NULL"},
        TextsFailureCase{"grid without Rows", control(1004, "GridCtrl", kCols + kWids),
                         "未找到GridCtrl对应<Rows>标签"},
        TextsFailureCase{"grid cell without type",
                         control(1004, "GridCtrl", kCols + kWids + "<Rows><Row><CellData/></Row></Rows>"),
                         "GridCtrl控件单元格类型属性为空"},
        TextsFailureCase{
            "text cell without CellVal",
            control(1004, "GridCtrl", kCols + kWids + "<Rows><Row><CellData type=\"Text\"/></Row></Rows>"),
            "未找到GridCtrl对应<CellVal>标签"},
        TextsFailureCase{"combo without Rows", control(1005, "Comb"), "未找到Comb对应<Rows>标签"},
        TextsFailureCase{"combo row without text", control(1005, "Comb", "<Rows><Row>a</Row><Row/></Rows>"),
                         "Comb控件<Row>内容为空!"},
        TextsFailureCase{"text that is not UTF-8",
                         control(1001, "Button", {}, "<ControlText>a\xB2\xE2</ControlText>"),
                         "invalid UTF-8 text at byte 1"},
        // Inputs the file format leaves open are reported like their neighbours.
        TextsFailureCase{"control without id",
                         "<Control><ControlText/><ControlType>B</ControlType></Control>",
                         "未找到<Control>标签属性ID"},
        TextsFailureCase{"empty ControlType", control(1001, ""), "<ControlType>标签内容为空,请校对XML文件"},
        TextsFailureCase{"tab without text", control(1002, "TabWnd", "<Tabs><Tab/></Tabs>"),
                         "<Tab>标签内容为空,请校对XML文件"},
        TextsFailureCase{"kind that is not the control's", control(1001, "Comb", "<Rows><Row>a</Row></Rows>"),
                         "控件ID1001不是<ControlType>Comb所指的控件,请校对XML文件"}),
    [](const auto& info) {
        std::string name;
        for (char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(InterfaceWalk, DocumentLevelFailures) {
    FakeDialog dlg;
    std::string err;
    EXPECT_EQ(ApplyDlgCaption(nullptr, dlg.root, kDlg, err), 0);
    EXPECT_EQ(err, "未找到XML根节点");
    EXPECT_EQ(ApplyDlgTexts(parse("<Interface><Theme>1</Theme></Interface>").get(), dlg.root, kDlg, err), 0);
    EXPECT_EQ(err, "未找到<Dialogs>标签节点");
    const auto noId = parse("<I><Dialogs><Dialog><Controls/></Dialog></Dialogs></I>");
    err.clear();
    EXPECT_EQ(ApplyDlgCaption(noId.get(), dlg.root, kDlg, err), 0);
    EXPECT_EQ(err, "未找到<Dialog>标签属性ID");
    err.clear();
    EXPECT_EQ(ApplyDlgTexts(noId.get(), dlg.root, kDlg, err), 0);
    EXPECT_EQ(err, "未找到<Dialog>标签属性ID");
    EXPECT_EQ(
        ApplyDlgTexts(parse("<I><Dialogs><Dialog id=\"100\"/></Dialogs></I>").get(), dlg.root, kDlg, err), 0);
    EXPECT_EQ(err, "未找到<Controls>标签");
    EXPECT_EQ(dlg.root.text, "Resource caption");
}

TEST(InterfaceWalk, CaptionComesFromTheFirstMatchingEntryThatHasOne) {
    const auto doc = parse(R"(<I><Dialogs>
        <Dialog id="7"><DialogCaption>Other</DialogCaption><Controls/></Dialog>
        <Dialog id="0178"><Controls/></Dialog>
        <Dialog id="178"><DialogCaption>First</DialogCaption><Controls/></Dialog>
        <Dialog id="178"><DialogCaption>Second</DialogCaption><Controls/></Dialog>
        <Dialog id="179"><DialogCaption/><Controls/></Dialog>
        <Dialog id="180"><Controls/></Dialog>
        </Dialogs></I>)");
    FakeDialog dlg;
    std::string err;
    EXPECT_EQ(ApplyDlgCaption(doc.get(), dlg.root, 178, err), 1);
    EXPECT_EQ(dlg.root.text, "First");
    dlg.root.text = "Resource";
    EXPECT_EQ(ApplyDlgCaption(doc.get(), dlg.root, 179, err), 1) << "an empty caption leaves the resource's";
    EXPECT_EQ(ApplyDlgCaption(doc.get(), dlg.root, 180, err), 1) << "no caption at all";
    EXPECT_EQ(ApplyDlgCaption(doc.get(), dlg.root, 555, err), 1) << "no entry for the dialog";
    EXPECT_EQ(dlg.root.text, "Resource");
    EXPECT_EQ(err, "");
}

TEST(InterfaceWalk, EveryMatchingEntryIsAppliedInOrderSoTheSecondTextWins) {
    const auto doc = parse(R"(<I><Dialogs>
        <Dialog id="178"><Controls>
          <Control id="1001"><ControlText>One</ControlText><ControlType>Button</ControlType></Control>
          <Control id="1007"><ControlText>Inside a group</ControlText><ControlType>Static</ControlType></Control>
        </Controls></Dialog>
        <Dialog id="9"><Controls><Control id="4242"><ControlText/><ControlType/></Control></Controls></Dialog>
        <Dialog id="0178"><Controls>
          <Control id="1001"><ControlText>Two</ControlText><ControlType>Button</ControlType></Control>
          <Control id="1006"><ControlText/><ControlType>Group</ControlType></Control>
        </Controls></Dialog>
        </Dialogs></I>)");
    FakeDialog dlg;
    dlg.group->text = "Group";
    std::string err;
    EXPECT_EQ(ApplyDlgTexts(doc.get(), dlg.root, 178, err), 1) << err;
    EXPECT_EQ(dlg.button->text, "Two");
    EXPECT_EQ(dlg.label->text, "Inside a group") << "a grandchild is found";
    EXPECT_EQ(dlg.group->text, "Group") << "an empty <ControlText> keeps the resource text";
}

TEST(InterfaceWalk, TabWindowLabelsAndPageControls) {
    const auto doc = dialogWith(control(
        1002, "TabWnd",
        "<Tabs><Tab>Status</Tab><Tab>Motion</Tab></Tabs><SubWnd>" +
            control(4711, "ListCtrl") + // not in this dialog: skipped silently
            control(1003, "ListCtrl",
                    "<Columns><Column>No.</Column><Column>Name</Column></Columns><Wids><Wid>40</Wid></Wids>"
                    "<Rows><Row><RowVal>ignored</RowVal></Row></Rows>",
                    "<ControlText>page list</ControlText>") +
            control(1008, "GridCtrl", "<Columns><Column>X</Column><Column/></Columns><Wids><Wid/></Wids>") +
            "</SubWnd>",
        "<ControlText>tabs</ControlText>"));
    FakeDialog dlg;
    std::string err;
    ASSERT_EQ(ApplyDlgTexts(doc.get(), dlg.root, kDlg, err), 1) << err;
    EXPECT_EQ(dlg.tabs->log, (Strings{"tab 0 Status", "tab 1 Motion"}));
    EXPECT_EQ(dlg.tabs->text, "tabs");
    EXPECT_EQ(dlg.list->text, "page list");
    EXPECT_EQ(dlg.list->log, (Strings{"col 0 No. 40", "col 1 Name 80"}))
        << "no rows; a missing width is the default";
    EXPECT_EQ(dlg.pageGrid->log, (Strings{"gcol 0 X 80", "gcol 1  80"}));
    EXPECT_TRUE(dlg.pageGrid->gridRows.empty());
}

TEST(InterfaceWalk, AnElementOfAnotherNameInAListIsAnItem) {
    const auto doc =
        dialogWith(control(1002, "TabWnd", "<Tabs><Tab>A</Tab><Note>B</Note><Tab>C</Tab></Tabs>"));
    FakeDialog dlg;
    std::string err;
    ASSERT_EQ(ApplyDlgTexts(doc.get(), dlg.root, kDlg, err), 1) << err;
    EXPECT_EQ(dlg.tabs->log, (Strings{"tab 0 A", "tab 1 B", "tab 2 C"}));
}

TEST(InterfaceWalk, TabPageGridHeaderThatIsNotUtf8ShowsAnErrorBox) {
    RecordingMessageSink sink;
    ScopedMessageSink scope(sink);
    const auto doc = dialogWith(
        control(1002, "TabWnd",
                kTab + "<SubWnd>" + control(1008, "GridCtrl", "<Columns><Column>\xFF</Column></Columns>") +
                    "</SubWnd>"));
    FakeDialog dlg;
    std::string err;
    EXPECT_EQ(ApplyDlgTexts(doc.get(), dlg.root, kDlg, err), 0);
    EXPECT_EQ(err, "invalid UTF-8 text at byte 0");
    ASSERT_EQ(sink.messages().size(), 1u);
    EXPECT_EQ(sink.messages()[0].text, err);
    EXPECT_EQ(sink.messages()[0].icon, MsgIcon::Error);
}

TEST(InterfaceWalk, ListColumnsAndRows) {
    const auto doc = dialogWith(control(1003, "ListCtrl",
                                        "<Columns><Column>A</Column><Column/><Column>C</Column></Columns>"
                                        "<Wids><Wid> 60</Wid><Wid>70</Wid></Wids>"
                                        "<Rows><Row><RowVal>r0</RowVal><RowVal>r0c1</RowVal></Row>"
                                        "<Row><RowVal/><RowVal>r1c1</RowVal></Row></Rows>"));
    FakeDialog dlg;
    std::string err;
    ASSERT_EQ(ApplyDlgTexts(doc.get(), dlg.root, kDlg, err), 1) << err;
    EXPECT_EQ(dlg.list->log, (Strings{"col 0 A 60", "col 1  70", "col 2 C 80", "item 0 r0", "sub 0 1 r0c1",
                                      "item 1 ", "sub 1 1 r1c1"}));
}

TEST(InterfaceWalk, GridCellsByType) {
    const auto doc = dialogWith(
        control(1004, "GridCtrl",
                "<Columns><Column>a</Column><Column>b</Column><Column>c</Column>"
                "<Column>d</Column><Column>e</Column><Column>f</Column></Columns>"
                "<Wids><Wid>10</Wid><Wid>20</Wid><Wid>30</Wid></Wids><Rows>"
                "<Row>"
                "<CellData type=\"Check\"><CellVal/></CellData>"
                "<CellData type=\"Text\"><CellVal AllowEdit=\"0\">t0</CellVal></CellData>"
                "<CellData type=\"Text\"><CellVal>t-</CellVal></CellData>"
                "<CellData type=\"Text\"><CellVal AllowEdit=\"1\">t1</CellVal></CellData>"
                "<CellData type=\"Comb\"><CellVal>A</CellVal><CellVal/><CellVal>B</CellVal></CellData>"
                "<CellData type=\"DropList\"><CellVal>A</CellVal><CellVal>B</CellVal></CellData>"
                "<CellData type=\"Text\"><CellVal>beyond the columns</CellVal></CellData>"
                "</Row><Row>"
                "<CellData type=\"Check\"><CellVal>tick</CellVal></CellData>"
                "<CellData type=\"Text\"><CellVal AllowEdit=\"1\"/></CellData>"
                "<CellData type=\"Spin\"><CellVal>x</CellVal></CellData>"
                "<CellData type=\"Comb\"><CellVal/></CellData>"
                "<CellData type=\"DropList\"/>"
                "<CellData type=\"Check\"/>"
                "</Row></Rows>"));
    FakeDialog dlg;
    std::string err;
    ASSERT_EQ(ApplyDlgTexts(doc.get(), dlg.root, kDlg, err), 1) << err;
    EXPECT_EQ(dlg.grid->log, (Strings{"gcol 0 a 10", "gcol 1 b 20", "gcol 2 c 30", "gcol 3 d 80",
                                      "gcol 4 e 80", "gcol 5 f 80"}));
    ASSERT_EQ(dlg.grid->gridRows.size(), 2u);
    using K = GridCellData::Kind;
    const auto& r0 = dlg.grid->gridRows[0];
    ASSERT_EQ(r0.size(), 6u);
    EXPECT_EQ(r0[0].kind, K::Check);
    EXPECT_EQ(r0[0].text, " ");
    EXPECT_EQ(r0[1].kind, K::Text);
    EXPECT_EQ(r0[1].text, "t0");
    EXPECT_FALSE(r0[1].editable);
    EXPECT_FALSE(r0[2].editable) << "no AllowEdit: not editable";
    EXPECT_TRUE(r0[3].editable);
    EXPECT_EQ(r0[4].kind, K::Combo);
    EXPECT_EQ(r0[4].text, "A");
    EXPECT_EQ(r0[4].choices, (Strings{"A", "B"}));
    EXPECT_EQ(r0[5].kind, K::DropList);
    EXPECT_EQ(r0[5].text, "Select...");
    EXPECT_EQ(r0[5].choices, (Strings{"A", "B"}));

    const auto& r1 = dlg.grid->gridRows[1];
    ASSERT_EQ(r1.size(), 6u);
    EXPECT_EQ(r1[0].text, "tick");
    EXPECT_EQ(r1[1].kind, K::Plain) << "a text cell without a value stays as created";
    EXPECT_EQ(r1[2].kind, K::Plain) << "an unknown cell type";
    EXPECT_EQ(r1[3].kind, K::Plain) << "a combo without choices";
    EXPECT_EQ(r1[4].kind, K::Plain) << "a drop list without choices";
    EXPECT_EQ(r1[5].kind, K::Check) << "a tick box without <CellVal>";
    EXPECT_EQ(r1[5].text, " ");
}

TEST(InterfaceWalk, ComboItemsAreAppendedThenTheFirstItemIsSelected) {
    const auto doc = dialogWith(control(1005, "Comb", "<Rows><Row>x</Row><Row>y</Row></Rows>"));
    FakeDialog dlg;
    std::string err;
    ASSERT_EQ(ApplyDlgTexts(doc.get(), dlg.root, kDlg, err), 1) << err;
    EXPECT_EQ(dlg.combo->log, (Strings{"combo x", "combo y", "sel 0"}));

    // A bad row leaves the combo box as it was.
    FakeDialog other;
    EXPECT_EQ(ApplyDlgTexts(dialogWith(control(1005, "Comb", "<Rows><Row>x</Row><Row/></Rows>")).get(),
                            other.root, kDlg, err),
              0);
    EXPECT_TRUE(other.combo->log.empty());
}

TEST(InterfaceWalk, AnUnknownControlTypeOnlySetsTheText) {
    const auto doc =
        dialogWith(control(1005, "Static", "<Rows><Row>x</Row></Rows>", "<ControlText>t</ControlText>"));
    FakeDialog dlg;
    std::string err;
    ASSERT_EQ(ApplyDlgTexts(doc.get(), dlg.root, kDlg, err), 1) << err;
    EXPECT_EQ(dlg.combo->text, "t");
    EXPECT_TRUE(dlg.combo->log.empty());
}

TEST(InterfaceWalk, TextsAppliedBeforeAFailureStay) {
    const auto doc =
        dialogWith(control(1001, "Button", {}, "<ControlText>done</ControlText>") + control(9999, "B"));
    FakeDialog dlg;
    std::string err;
    EXPECT_EQ(ApplyDlgTexts(doc.get(), dlg.root, kDlg, err), 0);
    EXPECT_EQ(dlg.button->text, "done");
}

// ---- Special file: fonts and index maps ----

namespace {
std::unique_ptr<tinyxml2::XMLDocument> specialWith(const std::string& controls) {
    return parse("<Special><Dialogs><Dialog id=\"100\"><Controls>" + controls +
                 "</Controls></Dialog></Dialogs></Special>");
}

std::string fontSetting(const std::string& size, const std::string& italic, const std::string& underline,
                        const std::string& weight, const std::string& face) {
    return "<FontSetting><FontSize>" + size + "</FontSize><FontItalic>" + italic +
           "</FontItalic><FontUnderline>" + underline + "</FontUnderline><FontWeight>" + weight +
           "</FontWeight><FontStyle>" + face + "</FontStyle></FontSetting>";
}
} // namespace

TEST(SpecialWalk, FontsGoToTheirControls) {
    const auto doc =
        specialWith("<Control id=\"1001\">" + fontSetting("-12", "1", "2", "700", "Sans") +
                    "</Control><Control id=\"1007\">" + fontSetting(" 12", "2", "1", "400", "Mono") +
                    "<Index id=\"1\"><Map>1</Map></Index></Control>");
    FakeDialog dlg;
    std::optional<FontSetting> last;
    std::string err;
    ASSERT_EQ(ApplyDlgFontsAndMaps(doc.get(), dlg.root, kDlg, &last, err), 1) << err;
    ASSERT_EQ(dlg.button->fonts.size(), 1u);
    const FontSetting& a = dlg.button->fonts[0];
    EXPECT_EQ(a.height, -12);
    EXPECT_TRUE(a.italic);
    EXPECT_FALSE(a.underline) << "only 1 switches underline on";
    EXPECT_EQ(a.weight, 700);
    EXPECT_EQ(a.face, "Sans");
    ASSERT_EQ(dlg.label->fonts.size(), 1u);
    const FontSetting& b = dlg.label->fonts[0];
    EXPECT_EQ(b.height, 12);
    EXPECT_FALSE(b.italic) << "an italic of 2 is upright";
    EXPECT_TRUE(b.underline);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->face, "Mono");
}

TEST(SpecialWalk, IndexMaps) {
    const auto doc = specialWith(R"(
        <Control id="4711"><Index id="3"><Map>5</Map><Map>NULL</Map><Map> 7</Map></Index>
                           <Index id="4"><Map>null</Map><Map>-2x</Map></Index></Control>
        <Control id="1001"><FontSetting><FontSize/></FontSetting>
                           <Index id="3"><Map>99</Map></Index><Index id="5"/></Control>)");
    FakeDialog dlg;
    IndexMap map;
    std::string err;
    ASSERT_EQ(ApplyDlgFontsAndMaps(doc.get(), dlg.root, kDlg, &map, err), 1)
        << err << " (a control that is not in the dialog is fine for maps; font entries are not read)";
    EXPECT_EQ(map, (IndexMap{{3, {5, -10000, 7}}, {4, {0, -2}}, {5, {}}})) << "the first list of key 3 stays";
    EXPECT_TRUE(dlg.button->fonts.empty());
}

TEST(SpecialWalk, FontTargetsDoNotReadIndexMaps) {
    const auto doc = specialWith("<Control id=\"1001\"><Index><Map/></Index></Control>");
    FakeDialog dlg;
    std::optional<FontSetting> last;
    std::string err;
    EXPECT_EQ(ApplyDlgFontsAndMaps(doc.get(), dlg.root, kDlg, &last, err), 1) << err;
    EXPECT_FALSE(last);
}

TEST(SpecialWalk, NoEntryForTheDialogChangesNothing) {
    const auto doc =
        specialWith("<Control id=\"1001\">" + fontSetting("9", "0", "0", "400", "Sans") + "</Control>");
    FakeDialog dlg;
    IndexMap map;
    std::optional<FontSetting> last;
    std::string err;
    EXPECT_EQ(ApplyDlgFontsAndMaps(doc.get(), dlg.root, 555, &last, err), 1);
    EXPECT_EQ(ApplyDlgFontsAndMaps(doc.get(), dlg.root, 555, &map, err), 1);
    EXPECT_TRUE(dlg.button->fonts.empty());
    EXPECT_FALSE(last);
    EXPECT_TRUE(map.empty());
}

struct SpecialFailureCase {
    std::string controls;
    bool fonts; // font target, else index map target
    const char* message;
};

void PrintTo(const SpecialFailureCase& c, std::ostream* os) {
    *os << c.message;
}

class SpecialFailure : public testing::TestWithParam<SpecialFailureCase> {};

TEST_P(SpecialFailure, ReturnsZeroWithTheMessage) {
    FakeDialog dlg;
    IndexMap map;
    std::optional<FontSetting> font;
    std::string err;
    const auto doc = specialWith(GetParam().controls);
    SpecialSink sink = GetParam().fonts ? SpecialSink(&font) : SpecialSink(&map);
    EXPECT_EQ(ApplyDlgFontsAndMaps(doc.get(), dlg.root, kDlg, sink, err), 0);
    EXPECT_EQ(err, GetParam().message);
}

namespace {
// A font setting with one field missing (drop) or empty.
std::string fontWithout(const std::string& field, bool empty) {
    std::string s = fontSetting("9", "0", "0", "400", "Sans");
    const auto b = s.find("<" + field + ">");
    const auto e = s.find("</" + field + ">") + field.size() + 3;
    return "<Control id=\"1001\">" + s.replace(b, e - b, empty ? "<" + field + "/>" : "") + "</Control>";
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Messages, SpecialFailure,
    testing::Values(
        SpecialFailureCase{"<Control/>", true, "未找到窗口ID100<Control>ID属性内容为空!"},
        SpecialFailureCase{fontWithout("FontSize", false), true, "未找到窗口ID100<FontSize>标签!"},
        SpecialFailureCase{fontWithout("FontSize", true), true, "未找到窗口ID100<FontSize>标签内容为空!"},
        SpecialFailureCase{fontWithout("FontItalic", false), true, "未找到窗口ID100<FontItalic>标签!"},
        SpecialFailureCase{fontWithout("FontItalic", true), true, "窗口ID100<FontItalic>标签内容为空!"},
        SpecialFailureCase{fontWithout("FontUnderline", false), true, "未找到窗口ID100<FontUnderline>标签!"},
        SpecialFailureCase{fontWithout("FontUnderline", true), true, "窗口ID100<FontUnderline>标签内容为空!"},
        SpecialFailureCase{fontWithout("FontWeight", false), true, "未找到窗口ID100<FontWeight>标签!"},
        SpecialFailureCase{fontWithout("FontWeight", true), true, "窗口ID100<FontWeight>标签内容为空!"},
        SpecialFailureCase{fontWithout("FontStyle", false), true, "未找到窗口ID100<FontStyle>标签!"},
        SpecialFailureCase{fontWithout("FontStyle", true), true, "窗口ID100<FontStyle>标签内容为空!"},
        SpecialFailureCase{"<Control id=\"1\"><Index id=\"1\"><Map>1</Map><Map/></Index></Control>", false,
                           "窗口ID100<Map>标签内容为空!"},
        SpecialFailureCase{"<Control id=\"1\"><Index><Map>1</Map></Index></Control>", false,
                           "窗口ID100<Index>ID属性内容为空!"},
        SpecialFailureCase{"<Control id=\"4711\">" + fontSetting("9", "0", "0", "400", "Sans") + "</Control>",
                           true, "窗口ID100下未找到控件ID4711,请校对Special.xml文件"}));

TEST(SpecialWalk, DocumentLevelFailures) {
    FakeDialog dlg;
    IndexMap map;
    std::string err;
    EXPECT_EQ(ApplyDlgFontsAndMaps(nullptr, dlg.root, kDlg, &map, err), 0);
    EXPECT_EQ(err, "未找到Interface的XML根节点");
    EXPECT_EQ(ApplyDlgFontsAndMaps(parse("<Special/>").get(), dlg.root, kDlg, &map, err), 0);
    EXPECT_EQ(err, "未找到<Dialogs>标签节点");
    EXPECT_EQ(ApplyDlgFontsAndMaps(parse("<S><Dialogs><Dialog id=\"100\"/></Dialogs></S>").get(), dlg.root,
                                   kDlg, &map, err),
              0);
    EXPECT_EQ(err, "未找到窗口ID100<Controls>标签!");
}
