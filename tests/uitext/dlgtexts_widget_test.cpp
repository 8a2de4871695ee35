// Captions, texts and fonts on real widgets: one dialog with a control of every kind.
#include "platform/ui/DialogTemplate.h"
#include "uitext/DlgTexts.h"
#include "uitext/GridWidget.h"
#include "uitext/ScopedUiDocuments.h"

#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

constexpr int kDlg = 300;

UiDocuments::Document parse(const std::string& xml) {
    auto doc = std::make_shared<tinyxml2::XMLDocument>();
    EXPECT_EQ(doc->Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
    return doc;
}

UiDocuments::Document interfaceWith(const std::string& controls) {
    return parse(
        "<Interface><Theme>7</Theme><Dialogs><Dialog id=\"300\"><DialogCaption>参数设置</DialogCaption>"
        "<Controls>" +
        controls + "</Controls></Dialog></Dialogs></Interface>");
}

class TestDialog : public TemplateDialog {
public:
    TestDialog()
        : TemplateDialog({kDlg,
                          300,
                          200,
                          "Resource caption",
                          {
                              {1, CtlKind::DefButton, 10, 180, 50, 14, "OK"},
                              {1010, CtlKind::GroupBox, 5, 5, 100, 50, "Group"},
                              {1020, CtlKind::TabWnd, 110, 5, 180, 100},
                              {1030, CtlKind::ListCtrl, 5, 60, 100, 60},
                              {1040, CtlKind::GridCtrl, 5, 120, 200, 50},
                              {1050, CtlKind::DropList, 210, 120, 80, 60},
                          }}) {
        // A label inside the group box, and a list and a grid on the pages of the tab window.
        auto* label = new QLabel("Label", item(1010));
        SetControlId(label, 1011);
        auto* tabs = itemAs<QTabWidget>(1020);
        auto* pageList = new QTreeWidget;
        pageList->setColumnCount(0); // as a template's list control starts
        SetControlId(pageList, 1021);
        auto* pageGrid = new GridWidget;
        SetControlId(pageGrid, 1022);
        tabs->addTab(pageList, "page 0");
        tabs->addTab(pageGrid, "page 1");
    }
};

struct Fixture : testing::Test {
    static void SetUpTestSuite() { GridWidget::registerControlFactory(); }
    TestDialog dlg;
    std::string err;
};

} // namespace

using DlgTexts = Fixture;

TEST_F(DlgTexts, CaptionAndTextsFindControlsInsideOtherWidgets) {
    ScopedUiDocuments docs(interfaceWith(R"(
        <Control id="1"><ControlText>确定</ControlText><ControlType>Button</ControlType></Control>
        <Control id="1010"><ControlText/><ControlType>Group</ControlType></Control>
        <Control id="1011"><ControlText>里面的标签</ControlText><ControlType>Static</ControlType></Control>)"),
                           nullptr);
    ASSERT_EQ(SetDlgCaptionFromXml(&dlg, kDlg, err), 1) << err;
    ASSERT_EQ(SetDlgTextsFromXml(&dlg, kDlg, err), 1) << err;
    EXPECT_EQ(dlg.windowTitle(), "参数设置");
    EXPECT_EQ(dlg.itemAs<QPushButton>(1)->text(), "确定");
    EXPECT_EQ(qobject_cast<QGroupBox*>(dlg.item(1010))->title(), "Group")
        << "an empty text keeps the resource's";
    EXPECT_EQ(qobject_cast<QLabel*>(FindChildById(&dlg, 1011))->text(), "里面的标签");
}

TEST_F(DlgTexts, TabWindowLabelsAndPageColumns) {
    ScopedUiDocuments docs(interfaceWith(R"(
        <Control id="1020"><ControlText/><ControlType>TabWnd</ControlType>
          <Tabs><Tab>状态</Tab><Tab>运动</Tab><Tab>no third page</Tab></Tabs>
          <SubWnd>
            <Control id="1021"><ControlType>ListCtrl</ControlType>
              <Columns><Column>编号</Column><Column>名称</Column></Columns><Wids><Wid>40</Wid><Wid>90</Wid></Wids></Control>
            <Control id="1022"><ControlType>GridCtrl</ControlType>
              <Columns><Column>参数</Column><Column>值</Column></Columns><Wids><Wid>70</Wid></Wids></Control>
          </SubWnd></Control>)"),
                           nullptr);
    ASSERT_EQ(SetDlgTextsFromXml(&dlg, kDlg, err), 1) << err;
    auto* tabs = dlg.itemAs<QTabWidget>(1020);
    EXPECT_EQ(tabs->tabText(0), "状态");
    EXPECT_EQ(tabs->tabText(1), "运动");
    auto* list = qobject_cast<QTreeWidget*>(FindChildById(&dlg, 1021));
    ASSERT_EQ(list->columnCount(), 2);
    EXPECT_EQ(list->headerItem()->text(1), "名称");
    EXPECT_EQ(list->columnWidth(1), 90);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    auto* grid = qobject_cast<GridWidget*>(FindChildById(&dlg, 1022));
    ASSERT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "值");
    EXPECT_EQ(grid->columnWidth(1), InterfaceWalk::kDefaultColumnWidth);
}

TEST_F(DlgTexts, ListColumnsWidthsAndRows) {
    auto* list = dlg.itemAs<QTreeWidget>(1030);
    // Columns and rows already there stay; the file's come first.
    list->setColumnCount(1);
    list->headerItem()->setText(0, "old");
    list->addTopLevelItem(new QTreeWidgetItem(QStringList{"old row"}));
    ScopedUiDocuments docs(interfaceWith(R"(
        <Control id="1030"><ControlText/><ControlType>ListCtrl</ControlType>
          <Columns><Column>A</Column><Column>B</Column><Column>C</Column></Columns>
          <Wids><Wid>50</Wid><Wid>60</Wid><Wid>70</Wid></Wids>
          <Rows><Row><RowVal>a0</RowVal><RowVal>b0</RowVal></Row><Row><RowVal>a1</RowVal><RowVal>b1</RowVal></Row></Rows>
        </Control>)"),
                           nullptr);
    ASSERT_EQ(SetDlgTextsFromXml(&dlg, kDlg, err), 1) << err;
    ASSERT_EQ(list->columnCount(), 4);
    QStringList headers;
    for (int c = 0; c < 4; ++c)
        headers << list->headerItem()->text(c);
    EXPECT_EQ(headers, (QStringList{"A", "B", "C", "old"}));
    EXPECT_EQ(list->columnWidth(0), 50);
    EXPECT_EQ(list->columnWidth(2), 70);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "a0");
    EXPECT_EQ(list->topLevelItem(1)->text(1), "b1");
    EXPECT_EQ(list->topLevelItem(1)->text(2), "") << "the third column is empty";
    EXPECT_EQ(list->topLevelItem(2)->text(3), "old row") << "the old row kept its text in the moved column";
}

TEST_F(DlgTexts, GridCellKinds) {
    ScopedUiDocuments docs(interfaceWith(R"(
        <Control id="1040"><ControlText/><ControlType>GridCtrl</ControlType>
          <Columns><Column/><Column>名称</Column><Column>值</Column><Column>选择</Column><Column>列表</Column></Columns>
          <Wids><Wid>20</Wid><Wid>100</Wid><Wid>60</Wid><Wid>60</Wid><Wid>60</Wid></Wids>
          <Rows>
            <Row><CellData type="Check"><CellVal/></CellData><CellData type="Text"><CellVal>Pn000</CellVal></CellData>
                 <CellData type="Text"><CellVal AllowEdit="1">10</CellVal></CellData>
                 <CellData type="Comb"><CellVal>A</CellVal><CellVal>B</CellVal></CellData>
                 <CellData type="DropList"><CellVal>A</CellVal><CellVal>B</CellVal></CellData></Row>
            <Row><CellData type="Check"><CellVal>子项</CellVal></CellData>
                 <CellData type="Text"><CellVal AllowEdit="0">x</CellVal></CellData></Row>
          </Rows></Control>)"),
                           nullptr);
    ASSERT_EQ(SetDlgTextsFromXml(&dlg, kDlg, err), 1) << err;
    auto* grid = dlg.itemAs<GridWidget>(1040);
    ASSERT_NE(grid, nullptr) << "the grid factory is registered";
    ASSERT_EQ(grid->rowCount(), 2);
    ASSERT_EQ(grid->columnCount(), 5);
    using K = GridWidget::CellKind;
    EXPECT_EQ(grid->cellKind(0, 0), K::Check);
    EXPECT_FALSE(grid->isChecked(0, 0));
    EXPECT_EQ(grid->cellText(0, 1), "Pn000");
    EXPECT_FALSE(grid->isCellEditable(0, 1));
    EXPECT_TRUE(grid->isCellEditable(0, 2));
    EXPECT_EQ(grid->cellText(0, 3), "A");
    EXPECT_EQ(grid->cellKind(0, 3), K::Combo);
    EXPECT_EQ(grid->cellText(0, 4), "Select...");
    EXPECT_EQ(grid->cellKind(0, 4), K::DropList);
    EXPECT_EQ(grid->cellChoices(0, 4), (QStringList{"A", "B"}));
    EXPECT_FALSE(grid->isCellEditable(0, 4)) << "a drop list only picks";
    EXPECT_EQ(grid->cellText(1, 0), "子项");
    EXPECT_FALSE(grid->isCellEditable(1, 1));
    EXPECT_EQ(grid->cellKind(1, 4), K::Plain) << "cells the file does not name stay empty";
    EXPECT_EQ(grid->cellText(1, 4), "");
}

TEST_F(DlgTexts, ComboItemsFollowTheOldOnesAndTheFirstIsSelected) {
    auto* combo = dlg.itemAs<QComboBox>(1050);
    combo->addItems({"old 1", "old 2"});
    combo->setCurrentIndex(1);
    ScopedUiDocuments docs(interfaceWith(R"(
        <Control id="1050"><ControlText/><ControlType>Comb</ControlType><Rows><Row>一</Row><Row>二</Row></Rows></Control>)"),
                           nullptr);
    ASSERT_EQ(SetDlgTextsFromXml(&dlg, kDlg, err), 1) << err;
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(2), "一");
    EXPECT_EQ(combo->itemText(3), "二");
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(DlgTexts, AKindThatIsNotTheWidgetsFails) {
    ScopedUiDocuments docs(interfaceWith(R"(
        <Control id="1030"><ControlText/><ControlType>GridCtrl</ControlType></Control>)"),
                           nullptr);
    EXPECT_EQ(SetDlgTextsFromXml(&dlg, kDlg, err), 0);
    EXPECT_EQ(err, "控件ID1030不是<ControlType>GridCtrl所指的控件,请校对XML文件");
}

TEST_F(DlgTexts, NoDocumentInstalled) {
    ScopedUiDocuments docs(nullptr, nullptr);
    EXPECT_EQ(SetDlgCaptionFromXml(&dlg, kDlg, err), 0);
    EXPECT_EQ(err, "未找到XML根节点");
    EXPECT_EQ(SetDlgFontsAndMapsFromXml(&dlg, kDlg, static_cast<QFont*>(nullptr), err), 0);
    EXPECT_EQ(err, "未找到Interface的XML根节点");
}

TEST_F(DlgTexts, SpecialFontsOnALabelAndIndexMaps) {
    ScopedUiDocuments docs(nullptr, parse(R"(<Special><Dialogs>
        <Dialog id="300"><Controls>
          <Control id="1011"><FontSetting><FontSize>-15</FontSize><FontItalic>1</FontItalic>
            <FontUnderline>1</FontUnderline><FontWeight>700</FontWeight><FontStyle>Noto Sans CJK SC</FontStyle>
            </FontSetting></Control>
          <Control id="1"><FontSetting><FontSize>20</FontSize><FontItalic>0</FontItalic>
            <FontUnderline>2</FontUnderline><FontWeight>400</FontWeight><FontStyle>DejaVu Sans</FontStyle>
            </FontSetting></Control>
          <Control id="1030"><Index id="2"><Map>1</Map><Map>NULL</Map></Index></Control>
        </Controls></Dialog></Dialogs></Special>)"));
    QFont dialogFont;
    ASSERT_EQ(SetDlgFontsAndMapsFromXml(&dlg, kDlg, &dialogFont, err), 1) << err;
    const QFont label = FindChildById(&dlg, 1011)->font();
    EXPECT_EQ(label.pixelSize(), 15);
    EXPECT_EQ(label.weight(), QFont::Bold);
    EXPECT_TRUE(label.italic());
    EXPECT_TRUE(label.underline());
    EXPECT_EQ(QFontInfo(label).family(), "Noto Sans CJK SC");

    const QFont button = dlg.item(1)->font();
    EXPECT_FALSE(button.italic());
    EXPECT_FALSE(button.underline());
    EXPECT_EQ(button.weight(), QFont::Normal);
    EXPECT_LE(QFontMetrics(button).height(), 20) << "a positive size is the cell height";
    EXPECT_GE(QFontMetrics(button).height(), 17);
    EXPECT_EQ(dialogFont.family(), "DejaVu Sans") << "the target keeps the last font";

    IndexMap maps;
    ASSERT_EQ(SetDlgFontsAndMapsFromXml(&dlg, kDlg, &maps, err), 1) << err;
    EXPECT_EQ(maps, (IndexMap{{2, {1, -10000}}}));
}

TEST(DefaultDlgFont, RendersChineseAtEightPoints) {
    QFont font;
    ASSERT_EQ(CreateDefaultDlgFont(&font), 1);
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_EQ(QFontInfo(font).family(), "Noto Sans CJK SC");
    EXPECT_TRUE(QFontMetrics(font).inFont(QChar(0x53C2))) << "参";
    EXPECT_EQ(CreateDefaultDlgFont(nullptr), 0);
}
