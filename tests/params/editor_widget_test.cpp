// The parameter editor's grids offline: rows by user level, tabs, ticks, select all, double-click editing,
// the column choice, the parameter file, and every dialog against the shipped interface files.
#include "ParamsFixture.h"
#include "params/CDemoTab.h"
#include "params/CEditParaDlg.h"
#include "params/COnlineParaEditDlg.h"
#include "params/COnlineParaSelDlg.h"
#include "params/COnlineParaSetDlg.h"
#include "params/CParaInitCautionDlg.h"
#include "params/CParaInitProgressDlg.h"
#include "params/CParaInitReadParaDlg.h"
#include "params/CParaInitSettingDlg.h"
#include "params/CParaInitWarningDlg.h"
#include "params/CParaVisDlg.h"
#include "params/CUpdatePara2Dlg.h"
#include "params/CUpdateParaDlg.h"
#include "params/ParaFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <unistd.h>

namespace {

class EditorWidget : public ParamsFixture {
protected:
    std::unique_ptr<CEditParaDlg> Open() {
        auto dlg = std::make_unique<CEditParaDlg>();
        dlg->EnsureInit();
        return dlg;
    }
    static int CountParaRows(const CGeneralBasicGridCtrl* grid) {
        int n = 0;
        for (int r = 0; r < grid->rowCount(); ++r)
            n += grid->IsParaRow(r);
        return n;
    }
    static QPoint CellCenter(CGeneralBasicGridCtrl* grid, int row, int col) {
        grid->scrollToItem(grid->item(row, col));
        return grid->visualItemRect(grid->item(row, col)).center();
    }
};

} // namespace

TEST_F(EditorWidget, RowsAndTabsFollowTheUserLevel) {
    g_nUserLevel = 0;
    auto dlg = Open();
    ASSERT_EQ(dlg->m_vecGrids.size(), 9u);
    const auto* all = dlg->m_vecGrids[0];
    EXPECT_EQ(all->columnCount(), 7);
    EXPECT_GE(all->FindParaRow("Pn000"), 0);
    EXPECT_EQ(all->FindParaRow("Pn002"), -1); // Role 1
    EXPECT_EQ(all->FindParaRow("PnE01"), -1); // Role 0, but PnE rows are hidden at level 0
    EXPECT_FALSE(dlg->m_wndTab->isTabVisible(7));
    EXPECT_FALSE(dlg->m_wndTab->isTabVisible(8));
    EXPECT_TRUE(dlg->m_wndTab->isTabVisible(1));
    // Sub-setting rows follow their parameter in both grids; offline the write controls are off.
    const int row = all->FindParaRow("Pn000");
    EXPECT_EQ(all->cellText(row + 1, 1), "n.0");
    EXPECT_EQ(all->cellText(row + 1, 5), "0:CCW rotation for a forward reference");
    EXPECT_EQ(dlg->m_vecGrids[1]->cellText(dlg->m_vecGrids[1]->FindParaRow("Pn000") + 4, 1), "n.3");
    EXPECT_FALSE(dlg->m_btnWrite->isEnabled());
    EXPECT_FALSE(dlg->m_btnSelectAll->isEnabled());
    EXPECT_EQ(dlg->m_btnSelectAll->text(), "Select all All Parameters");

    g_nUserLevel = 2;
    auto full = Open();
    EXPECT_EQ(CountParaRows(full->m_vecGrids[0]), 172);
    EXPECT_TRUE(full->m_wndTab->isTabVisible(8));
    EXPECT_EQ(CountParaRows(full->m_vecGrids[8]), 32);
    EXPECT_TRUE(m_messages.texts().empty());
}

TEST_F(EditorWidget, TicksMirrorAndSelectAll) {
    auto dlg = Open();
    dlg->show();
    auto* all = dlg->m_vecGrids[0];
    auto* group = dlg->m_vecGrids[1];
    const int row = all->FindParaRow("Pn000");
    QTest::mouseClick(all->viewport(), Qt::LeftButton, {}, CellCenter(all, row, 0));
    EXPECT_TRUE(all->IsTicked(row));
    EXPECT_TRUE(group->IsTicked(group->FindParaRow("Pn000")));
    dlg->m_wndTab->setCurrentIndex(1);
    QTest::mouseClick(group->viewport(), Qt::LeftButton, {},
                      CellCenter(group, group->FindParaRow("Pn000"), 0));
    EXPECT_FALSE(all->IsTicked(row));
    EXPECT_FALSE(group->IsTicked(group->FindParaRow("Pn000")));
    // A text cell changes no tick.
    QTest::mouseClick(group->viewport(), Qt::LeftButton, {},
                      CellCenter(group, group->FindParaRow("Pn000"), 2));
    EXPECT_FALSE(all->IsTicked(row));

    // Select all on a group tab ticks that group and the same rows of grid 0 only.
    dlg->OnSelectAll();
    EXPECT_TRUE(all->IsTicked(row));
    EXPECT_FALSE(all->IsTicked(all->FindParaRow("Pn100")));
    EXPECT_EQ(dlg->m_vecSelectAll, (std::vector<int>{0, 1, 0, 0, 0, 0, 0, 0, 0}));
    dlg->m_wndTab->setCurrentIndex(0);
    EXPECT_FALSE(dlg->m_btnSelectAll->isChecked());
    dlg->OnSelectAll();
    EXPECT_TRUE(dlg->m_vecGrids[5]->IsTicked(0));
    EXPECT_EQ(dlg->m_vecSelectAll, std::vector<int>(9, 1));
    dlg->OnSelectAll();
    EXPECT_FALSE(all->IsTicked(row));
}

TEST_F(EditorWidget, DoubleClickEditsThroughThePopUps) {
    auto dlg = Open();
    dlg->show();
    auto* all = dlg->m_vecGrids[0];
    auto* group = dlg->m_vecGrids[2];
    // Decimal: Pn100 opens the numeric pop-up with 400; 25000 is refused with a message and the pop-up
    // stays open; 250 is taken.
    int seen = -1;
    bool refusedStayedOpen = false;
    m_answer = [&](QDialog& d) {
        auto& pop = dynamic_cast<CUpdatePara2Dlg&>(d);
        seen = pop.m_nValue;
        EXPECT_EQ(pop.m_bHex, 0);
        pop.ValueEdit()->setText("25000");
        pop.OnBnClickedOk();
        refusedStayedOpen = pop.result() != QDialog::Accepted;
        pop.ValueEdit()->setText("250");
        pop.OnBnClickedOk();
        return pop.result();
    };
    const int row = all->FindParaRow("Pn100");
    QTest::mouseDClick(all->viewport(), Qt::LeftButton, {}, CellCenter(all, row, 2));
    EXPECT_EQ(seen, 400);
    EXPECT_TRUE(refusedStayedOpen);
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{"Parameter Pn100: the value 25000 is outside its "
                                                            "range 10\xEF\xBD\x9E"
                                                            "20000"}));
    m_messages.clear();
    EXPECT_EQ(Para("Pn100").InputValue, "250");
    EXPECT_EQ(all->cellText(row, 5), "250");
    EXPECT_EQ(group->cellText(group->FindParaRow("Pn100"), 5), "250");
    EXPECT_TRUE(group->IsTicked(group->FindParaRow("Pn100")));
    EXPECT_EQ(all->cellBackground(row, 5), CGeneralBasicGridCtrl::kEditedColor);

    // A sub-setting row opens the digit pop-up of its parameter; choosing 1 for n.1 gives 0010H.
    m_answer = [&](QDialog& d) {
        auto& pop = dynamic_cast<CUpdateParaDlg&>(d);
        EXPECT_EQ(pop.m_strValue, "0000");
        // One list per sub-setting, each labelled with its own id.
        for (int r = 0; r < CUpdateParaDlg::kRows; ++r) {
            EXPECT_TRUE(pop.SubList(r)->isVisibleTo(&pop)) << r;
            EXPECT_TRUE(pop.SubLabel(r)->text().startsWith(QString("n.%1").arg(r))) << r;
        }
        EXPECT_EQ(pop.SubList(1)->count(), 4);
        pop.SubList(1)->setCurrentIndex(1);
        pop.OnBnClickedOk();
        return pop.result();
    };
    const int p000 = all->FindParaRow("Pn000");
    QTest::mouseDClick(all->viewport(), Qt::LeftButton, {}, CellCenter(all, p000 + 3, 2));
    EXPECT_EQ(Para("Pn000").InputValue, "0010H");
    EXPECT_EQ(all->cellText(p000 + 2, 5), "1:Position control (pulse train reference)");

    // Cancel changes nothing; a double-click on a tick box opens nothing.
    int opened = 0;
    m_answer = [&](QDialog&) {
        ++opened;
        return int(QDialog::Rejected);
    };
    QTest::mouseDClick(all->viewport(), Qt::LeftButton, {}, CellCenter(all, all->FindParaRow("Pn101"), 3));
    EXPECT_EQ(Para("Pn101").InputValue, "2000");
    EXPECT_EQ(opened, 1);
    QTest::mouseDClick(all->viewport(), Qt::LeftButton, {}, CellCenter(all, all->FindParaRow("Pn102"), 0));
    EXPECT_EQ(opened, 1);
}

TEST_F(EditorWidget, HexPopUpKeepsFourDigits) {
    Para("PnE04").InputValue = "0000001AH";
    CUpdatePara2Dlg pop;
    pop.m_para = Para("PnE04");
    pop.m_para.MinMax = "0000\xEF\xBD\x9E" "00FF"; // a hexadecimal range of two digits
    pop.m_nValue = 26;
    pop.m_bHex = 1;
    ASSERT_TRUE(pop.EnsureInit());
    EXPECT_EQ(pop.ValueEdit()->text(), "001A");
    pop.OnDeltaposSpin(-1);
    EXPECT_EQ(pop.ValueEdit()->text(), "001B");
    EXPECT_EQ(pop.m_nMax, 0xFF);
    pop.ValueEdit()->setText("1FF");
    pop.OnBnClickedOk();
    EXPECT_NE(pop.result(), QDialog::Accepted);
    EXPECT_EQ(pop.m_nValue, 27);
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{
                                      "Parameter PnE04: the value 01FFH is outside its range 0000\xEF\xBD\x9E"
                                      "00FF"}));
    pop.ValueEdit()->setText("FF");
    pop.OnBnClickedOk();
    EXPECT_EQ(pop.result(), QDialog::Accepted);
    EXPECT_EQ(pop.m_nValue, 0xFF);
}

TEST_F(EditorWidget, NumericPopUpWithoutARangeKeepsToTheRegisters) {
    struct Case {
        std::string id;
        std::string range;
        bool texts; // the interface texts load
        std::string entry;
        bool accepted;
        int value;
    };
    const Case cases[] = {
        {"Pn100", "", true, "70000", false, 400},
        {"Pn100", "", true, "65535", true, 65535},
        {"Pn100", "", true, "-1", false, 400},
        {"Pn100", "no range", true, "12", true, 12},
        {"Pn100", "no range", true, "abc", false, 400},
        {"Pn403", "", true, "-32768", true, -32768},
        {"Pn403", "", true, "32768", false, 400},
        // The interface texts fail to load: the entry still means what was typed, never 0.
        {"Pn100",
         "10\xEF\xBD\x9E"
         "20000",
         false, "250", true, 250},
        {"Pn100",
         "10\xEF\xBD\x9E"
         "20000",
         false, "5", false, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id + " \"" + c.range + "\" " + c.entry);
        if (!c.texts)
            m_scopedDocs.reset();
        CUpdatePara2Dlg pop;
        pop.m_para = Para(c.id);
        pop.m_para.MinMax = c.range;
        pop.m_nValue = 400;
        EXPECT_EQ(pop.EnsureInit(), c.texts);
        pop.ValueEdit()->setText(QString::fromStdString(c.entry));
        m_messages.clear();
        pop.OnBnClickedOk();
        EXPECT_EQ(pop.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(pop.m_nValue, c.value);
        // A refusal says which parameter; an accepted entry says nothing (beyond a text loading failure).
        if (!c.accepted) {
            ASSERT_FALSE(m_messages.texts().empty());
            EXPECT_NE(m_messages.texts().back().find("Parameter " + c.id), std::string::npos);
        } else {
            EXPECT_TRUE(m_messages.texts().empty());
        }
    }
}

TEST_F(EditorWidget, SubSettingRowOfADecimalParameterOpensTheNumericPopUp) {
    CKorvexSubPara sub;
    sub.id = "n.0";
    sub.SubParameterName = "Part";
    sub.SubParameterDes = "any";
    Para("Pn100").SubParas = {sub};
    auto dlg = Open();
    dlg->show();
    auto* all = dlg->m_vecGrids[0];
    int opened = 0;
    m_answer = [&](QDialog& d) {
        ++opened;
        auto* pop = dynamic_cast<CUpdatePara2Dlg*>(&d);
        EXPECT_NE(pop, nullptr) << d.metaObject()->className();
        if (!pop)
            return int(QDialog::Rejected);
        EXPECT_EQ(pop->m_bHex, 0);
        EXPECT_EQ(pop->m_nValue, 400);
        pop->ValueEdit()->setText("100");
        pop->OnBnClickedOk();
        return pop->result();
    };
    const int row = all->FindParaRow("Pn100");
    ASSERT_FALSE(all->IsParaRow(row + 1));
    QTest::mouseDClick(all->viewport(), Qt::LeftButton, {}, CellCenter(all, row + 1, 2));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Para("Pn100").InputValue, "100"); // not 100H, which would be written as 256
    EXPECT_EQ(all->cellText(row, 5), "100");
}

TEST_F(EditorWidget, ColumnChoiceHidesInEveryGrid) {
    auto dlg = Open();
    m_answer = [](QDialog& d) {
        auto& vis = dynamic_cast<CParaVisDlg&>(d);
        EXPECT_EQ(vis.m_bShowMinMax, 1);
        vis.itemAs<QCheckBox>(CParaVisDlg::IDC_SHOW_MINMAX)->setChecked(false);
        vis.OnBnClickedOk();
        return vis.result();
    };
    dlg->OnColumnVisibility();
    for (auto* grid : dlg->m_vecGrids) {
        EXPECT_TRUE(grid->isColumnHidden(4));
        EXPECT_FALSE(grid->isColumnHidden(2));
    }
    m_answer = [](QDialog& d) {
        dynamic_cast<CParaVisDlg&>(d).itemAs<QCheckBox>(CParaVisDlg::IDC_SHOW_NAME)->setChecked(false);
        return int(QDialog::Rejected);
    };
    dlg->OnColumnVisibility();
    EXPECT_FALSE(dlg->m_vecGrids[3]->isColumnHidden(2));
}

TEST_F(EditorWidget, ParameterFileRoundTripAndDamagedFile) {
    const std::string dir =
        std::filesystem::temp_directory_path() / ("lumeto-params-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/set.vozi";
    g_nUserLevel = 0;
    Para("Pn000").InputValue = "0012H";
    Para("Pn403").InputValue = "-700";
    auto dlg = Open();
    dlg->SaveParaFileTo(path);
    std::string bytes, err;
    ASSERT_TRUE(ParaFile::ReadWholeFile(path, bytes, err));
    EXPECT_EQ(bytes.find("ACCESS-LEVEL,0\r\nSERVO-TYPE,Offline\r\nSERVO-ID, 0x101\r\nSERVO-SOFT,f423f\r\n"
                         "MOTOR-TYPE,Offline\r\n"),
              bytes.find("\r\n") + 2);
    EXPECT_NE(bytes.find("\r\nPn000,18\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\nPn403,-700\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("PnE"), std::string::npos);

    Para("Pn000").InputValue = "0000H";
    Para("Pn403").InputValue = "-800";
    auto again = Open();
    auto* all = again->m_vecGrids[0];
    again->OpenParaFileFrom(path);
    EXPECT_EQ(Para("Pn000").InputValue, "0012H");
    EXPECT_EQ(Para("Pn403").InputValue, "-700");
    const int row = all->FindParaRow("Pn000");
    EXPECT_TRUE(all->IsTicked(row));
    EXPECT_EQ(all->cellBackground(row, 5), CGeneralBasicGridCtrl::kEditedColor);
    EXPECT_EQ(all->cellText(row + 1, 5), "Other setting (not in the list)"); // digit 2 has no choice
    EXPECT_EQ(all->cellText(row + 2, 5), "1:Position control (pulse train reference)");
    EXPECT_FALSE(all->IsTicked(all->FindParaRow("Pn100"))); // unchanged values keep their tick
    EXPECT_FALSE(again->m_progress->isVisible());

    // A damaged file: a message naming it, nothing changed.
    std::ofstream(dir + "/bad.vozi", std::ios::binary) << bytes.substr(0, bytes.size() - 12);
    again->OpenParaFileFrom(dir + "/bad.vozi");
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_NE(m_messages.texts()[0].find("bad.vozi"), std::string::npos);
    EXPECT_EQ(Para("Pn000").InputValue, "0012H");

    // A file of a higher level, or of another drive, is refused.
    g_nUserLevel = 0;
    std::ofstream(dir + "/level2.vozi", std::ios::binary)
        << "DataTime,x\r\nACCESS-LEVEL,2\r\nSERVO-TYPE,t\r\nSERVO-ID, "
           "0x0\r\nSERVO-SOFT,0\r\nMOTOR-TYPE,m\r\nPnCnt,0\r\n";
    again->OpenParaFileFrom(dir + "/level2.vozi");
    std::ofstream(dir + "/other.vozi", std::ios::binary)
        << "DataTime,x\r\nACCESS-LEVEL,0\r\nSERVO-TYPE,t\r\nSERVO-ID, "
           "0x1b\r\nSERVO-SOFT,0\r\nMOTOR-TYPE,m\r\nPnCnt,0\r\n";
    again->OpenParaFileFrom(dir + "/other.vozi");
    ASSERT_EQ(m_messages.texts().size(), 3u);
    EXPECT_EQ(m_messages.texts()[1], "The file permission does not match the current operation permission.");
    EXPECT_EQ(m_messages.texts()[2], "File does not match servo.");

    // A value text that is not a number is not saved as 0: no file is written and the old one stays.
    m_messages.clear();
    Para("Pn100").InputValue = "abc";
    again->SaveParaFileTo(path);
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{"The parameter file was not saved: Parameter "
                                                            "Pn100: \"abc\" is not a value"}));
    std::string kept;
    ASSERT_TRUE(ParaFile::ReadWholeFile(path, kept, err));
    EXPECT_EQ(kept, bytes);
    std::filesystem::remove_all(dir);
}

TEST_F(EditorWidget, ShippedInterfaceFilesApplyToEveryDialog) {
    struct Case {
        int id;
        std::function<std::unique_ptr<QWidget>()> make;
        SpecialUse special = SpecialUse::None;
    };
    auto editor = [] {
        auto d = std::make_unique<CEditParaDlg>();
        // The tab window and its grids exist before the texts are applied, as in the editor's own start.
        auto* tab = new CDemoTab(d.get());
        SetControlId(tab, CEditParaDlg::IDC_TAB);
        for (int i = 0; i < 9; ++i) {
            auto* grid = new CGeneralBasicGridCtrl(tab);
            SetControlId(grid, CEditParaDlg::IDC_FIRST_GRID + i);
            tab->addTab(grid, "x");
        }
        return std::unique_ptr<QWidget>(std::move(d));
    };
    CKorvexPara para = Para("Pn000");
    const Case cases[] = {
        {172, editor},
        {175, [&] { return std::make_unique<CUpdateParaDlg>(para); }},
        {176, [] { return std::make_unique<CParaVisDlg>(); }},
        {177, [] { return std::make_unique<CUpdatePara2Dlg>(); }},
        {406, [] { return std::make_unique<COnlineParaEditDlg>(); }},
        {407, [] { return std::make_unique<COnlineParaSetDlg>(); }},
        {408, [] { return std::make_unique<COnlineParaSelDlg>(); }},
        {413, [] { return std::make_unique<CParaInitWarningDlg>(); }, SpecialUse::Fonts},
        {414, [] { return std::make_unique<CParaInitSettingDlg>(); }},
        {416, [] { return std::make_unique<CParaInitProgressDlg>(); }},
        {417, [] { return std::make_unique<CParaInitReadParaDlg>(); }},
        {420, [] { return std::make_unique<CParaInitCautionDlg>(); }, SpecialUse::Fonts},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckShippedInterfaceFiles(c.id, c.make, c.special), "") << c.id;
}
