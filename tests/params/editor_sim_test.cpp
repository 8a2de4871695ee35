// The parameter editor, parameter initialisation and the online editor against the simulated drive; the
// drive's request log is the evidence.
#include "ParamsFixture.h"
#include "common/SimLink.h"
#include "drivesim/DriveBehaviours.h"
#include "params/CDemoTab.h"
#include "params/CEditParaDlg.h"
#include "params/COnlineParaEditDlg.h"
#include "params/COnlineParaSelDlg.h"
#include "params/COnlineParaSetDlg.h"
#include "params/CUpdatePara2Dlg.h"
#include "params/CUpdateParaDlg.h"
#include "params/CParaInitProgressDlg.h"
#include "params/CParaInitReadParaDlg.h"
#include "params/ParaBlocks.h"
#include "params/ParaFile.h"
#include "params/ParaValueText.h"
#include "params/ParamCommands.h"
#include "params/ParamGlobals.h"
#include "shell/DriveOwner.h"
#include "shell/PendingStops.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

class EditorSim : public ParamsFixture {
protected:
    void SetUp() override {
        ParamsFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(Connect());
    }
    // The first nine parameters and Pn100 hold values other than the factory ones.
    void SetNonFactoryValues() {
        const auto& paras = CKorvexParaManger::GetInstance()->m_vecParas;
        for (size_t i = 0; i < 9; ++i)
            Drive().set(paras[i].RegisterAddress(), paras[i].Form == ParaForm::Hex ? 0x0011 : 3);
        Drive().set(0x100, 999);
    }
    std::unique_ptr<CEditParaDlg> Open() {
        auto dlg = std::make_unique<CEditParaDlg>();
        dlg->EnsureInit();
        return dlg;
    }
    std::vector<SimRequest> Requests(int function) const { return RequestsOf(m_sim, function); }
    // Stands in for the main frame's link-lost handling: counts the calls, so a test sees whether a failure
    // took the program offline.
    struct LinkLostCount : ILinkLostTarget {
        LinkLostCount() { SetLinkLostTarget(this); }
        ~LinkLostCount() override { SetLinkLostTarget(nullptr); }
        void OnLinkLost() override { ++calls; }
        int calls = 0;
    };
    // The drive falls silent at the read-all's request that reads the register, and answers again after it.
    void SilenceAtRequestReading(int address) {
        std::vector<ParaBlock> blocks;
        std::string err;
        ASSERT_TRUE(BuildParaBlocks(CKorvexParaManger::GetInstance()->m_vecParas, g_nUserLevel, blocks, err));
        std::vector<SimFault> faults;
        bool found = false;
        for (const ParaBlock& b : blocks)
            for (const CKorvexRequest& r : SplitBlock(b.request))
                if (!found) {
                    found = r.StartAddress <= address && address < r.StartAddress + r.Count;
                    faults.push_back(found ? SimFault::noReply() : SimFault::none());
                }
        ASSERT_TRUE(found);
        m_sim.queueFaults(1, faults);
    }
};

} // namespace

TEST_F(EditorSim, ReadsEveryShownParameterInMergedRequests) {
    Drive().set(0x000, 0x0123);
    Drive().set(0x403, static_cast<uint16_t>(-700));
    Drive().set32(0x522, 0x80000000u);
    auto dlg = Open();
    // Every request reads at most 125 registers, in ascending order, and together they cover exactly the
    // registers of the parameters, each once.
    std::set<int> expected;
    for (const CKorvexPara& p : CKorvexParaManger::GetInstance()->m_vecParas)
        for (int i = 0; i < p.ParameterLen / 2; ++i)
            expected.insert(p.RegisterAddress() + i);
    std::set<int> read;
    int last = -1;
    const auto log = m_sim.log();
    for (const SimRequest& r : log) {
        ASSERT_EQ(r.function, 3);
        EXPECT_LE(r.count, 125);
        EXPECT_GT(r.address, last);
        last = r.address;
        for (int i = 0; i < r.count; ++i)
            EXPECT_TRUE(read.insert(r.address + i).second);
    }
    EXPECT_EQ(read, expected);
    EXPECT_LT(log.size(), CKorvexParaManger::GetInstance()->m_vecParas.size() / 3); // not one per parameter
    EXPECT_EQ(Para("Pn000").InputValue, "0123H");
    EXPECT_EQ(Para("Pn403").InputValue, "-700");
    EXPECT_EQ(Para("Pn522").InputValue, "2147483648"); // unsigned, as its definition says
    const auto* all = dlg->m_vecGrids[0];
    EXPECT_EQ(all->cellText(all->FindParaRow("Pn000") + 1, 5), "Other setting (not in the list)");
    EXPECT_EQ(all->cellText(all->FindParaRow("Pn403"), 5), "-700");
    EXPECT_TRUE(dlg->m_btnWrite->isEnabled());
    // Pn522 (range 0～1073741824) holds more: shown, marked and named, the rest unmarked.
    EXPECT_EQ(m_messages.texts(),
              (std::vector<std::string>{"These values read from the drive are outside their range; they are "
                                        "marked and skipped by Write:\nParameter Pn522: the value 2147483648 is "
                                        "outside its range " +
                                        Para("Pn522").MinMax}));
    EXPECT_EQ(all->StateOf(all->FindParaRow("Pn522")), ValueState::OutOfRange);
    EXPECT_NE(all->StateOf(all->FindParaRow("Pn403")), ValueState::OutOfRange);
}

TEST_F(EditorSim, LevelZeroReadsPnEButShowsNoRow) {
    g_nUserLevel = 0;
    Drive().set(0xE01, 0x1234);
    auto dlg = Open();
    bool readE01 = false;
    for (const SimRequest& r : m_sim.log())
        readE01 |= r.address <= 0xE01 && 0xE01 < r.address + r.count;
    EXPECT_TRUE(readE01);
    EXPECT_EQ(Para("PnE01").InputValue, "2000H"); // kept: no row
    EXPECT_EQ(dlg->m_vecGrids[0]->FindParaRow("PnE01"), -1);
    EXPECT_EQ(dlg->m_vecGrids[0]->FindParaRow("Pn002"), -1);
}

// A block the drive refuses is an answer, not a lost link: its rows are marked not read, the reading goes on
// with the next block, and the refusal is said in the program's language.
TEST_F(EditorSim, ABlockTheDriveRefusesIsLeftUnreadAndTheReadGoesOn) {
    std::vector<ParaBlock> blocks;
    std::string err;
    ASSERT_TRUE(BuildParaBlocks(CKorvexParaManger::GetInstance()->m_vecParas, 2, blocks, err));
    ASSERT_GE(blocks.size(), 3u);
    ASSERT_EQ(blocks[1].request.StartAddress, 0x006);
    ASSERT_EQ(blocks[1].request.Count, 3);
    const struct {
        const char* language;
        std::string said;
    } languages[] = {
        {"English",
         "The drive refused the request: read 3 registers from Pn006.\nException code 4: slave device "
         "failure.\nThe parameters not read are marked; they are neither written nor saved: \nPn006, "
         "Pn007, Pn008"},
        {"Chinese",
         "驱动器拒绝了请求：从Pn006起读取3个寄存器。\n异常码4：从站设备故障。\n未读取的参数已标出，"
         "不会写入伺服，也不会保存到参数文件：\nPn006, Pn007, Pn008"},
    };
    for (const auto& l : languages) {
        g_strLanguage = l.language;
        LinkLostCount lost;
        m_messages.clear();
        m_sim.clearLog();
        m_sim.queueFaults(1, {SimFault::none(), SimFault::exception(4)});
        auto dlg = Open();
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{l.said});
        EXPECT_EQ(lost.calls, 0) << "a refusal took the program offline";
        size_t requests = 0;
        for (const ParaBlock& b : blocks)
            requests += SplitBlock(b.request).size();
        EXPECT_EQ(m_sim.log().size(), requests); // every block asked once, none again
        const auto* all = dlg->m_vecGrids[0];
        EXPECT_NE(all->StateOf(all->FindParaRow("Pn000")), ValueState::NotRead);
        for (const char* id : {"Pn006", "Pn007", "Pn008"}) {
            EXPECT_EQ(all->StateOf(all->FindParaRow(id)), ValueState::NotRead) << id;
            EXPECT_EQ(all->cellText(all->FindParaRow(id), 5),
                      l.language == std::string("English") ? "not read" : "未读取");
        }
        // The blocks after the refused one were read.
        EXPECT_NE(all->StateOf(all->FindParaRow("Pn100")), ValueState::NotRead);
        EXPECT_EQ(all->cellText(all->FindParaRow("Pn100"), 5), "400");
    }
    g_strLanguage = "English";
}

// The link lost in the middle of the read-all, at the request that reads Pn400: what was not read is marked
// and said, Select all + Write sends none of it, and Save leaves it out of the file and says so.
TEST_F(EditorSim, ReadAllLostAtPn400MarksWhatWasNotReadAndNeitherWritesNorSavesIt) {
    std::string err;
    ASSERT_NO_FATAL_FAILURE(SilenceAtRequestReading(0x400));
    auto dlg = Open();
    auto* all = dlg->m_vecGrids[0];
    std::vector<std::string> unread;
    for (const CKorvexPara& p : CKorvexParaManger::GetInstance()->m_vecParas) {
        const int row = all->FindParaRow(p.id);
        ASSERT_GE(row, 0) << p.id;
        const bool marked = all->StateOf(row) == ValueState::NotRead;
        EXPECT_EQ(marked, p.RegisterAddress() >= 0x400) << p.id;
        if (marked)
            unread.push_back(p.id);
    }
    ASSERT_FALSE(unread.empty());
    ASSERT_EQ(m_messages.texts().size(), 1u);
    const std::string said = m_messages.texts()[0];
    EXPECT_EQ(said.rfind("读取参数Pn4", 0), 0u) << said;
    EXPECT_NE(said.find("The parameters not read are marked; they are neither written nor saved: \nPn400, "),
              std::string::npos)
        << said;
    // Every Pn4xx..PnF tab has its rows.
    CGeneralBasicGridCtrl* pn4 = CGeneralBasicGridCtrl::GroupGrid(dlg->m_vecGrids, "Pn400");
    ASSERT_NE(pn4, nullptr);
    EXPECT_GT(pn4->rowCount(), 0);
    // Digits nobody read set nothing: the sub-setting rows of what was not read are empty, in every grid.
    size_t subRows = 0;
    for (const std::string& id : unread)
        for (CGeneralBasicGridCtrl* grid : {all, CGeneralBasicGridCtrl::GroupGrid(dlg->m_vecGrids, id)})
            for (int k = 1; k <= static_cast<int>(Para(id).SubParas.size()); ++k, ++subRows)
                EXPECT_EQ(grid->cellText(grid->FindParaRow(id) + k, 5).toStdString(), "")
                    << id << " sub-setting " << k;
    EXPECT_GT(subRows, 0u);

    m_messages.clear();
    dlg->OnSelectAll();
    const std::vector<uint16_t> image = Drive().get(0x000, 0x1000);
    m_sim.clearLog();
    dlg->OnWriteParameters();
    for (const SimRequest& r : m_sim.log()) {
        if (r.function == 6 || r.function == 16) {
            EXPECT_LT(r.address, 0x400);
        }
    }
    EXPECT_EQ(Drive().get(0x400, 0xC00), std::vector<uint16_t>(image.begin() + 0x400, image.end()));
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_EQ(
        m_messages.texts()[0].rfind("The other ticked parameters were written.\nNot read from the drive, "
                                    "not written: \nPn400, ",
                                    0),
        0u)
        << m_messages.texts()[0];

    m_messages.clear();
    const std::string path =
        (std::filesystem::temp_directory_path() / ("lumeto-unread-" + std::to_string(::getpid()) + ".vozi"))
            .string();
    dlg->SaveParaFileTo(path);
    std::string bytes;
    ASSERT_TRUE(ParaFile::ReadWholeFile(path, bytes, err)) << err;
    std::filesystem::remove(path);
    for (const std::string& id : unread)
        EXPECT_EQ(bytes.find("\r\n" + id + ","), std::string::npos) << id;
    EXPECT_NE(bytes.find("\r\nPn100,"), std::string::npos);
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_NE(
        m_messages.texts()[0].find("These parameters were not read from the drive and are not in the file: "
                                   "\nPn400, "),
        std::string::npos)
        << m_messages.texts()[0];
}

// After a half read, a row that was not read opens no pop-up in either language: the digit pop-up would start
// Pn50A (the drive holds 8881) from the factory 2100 and the numeric one Pn401 (drive 900) from 100, and one
// digit or one arrow would send values nobody read or chose. What the editor knows of a value survives every
// repaint, and Write sends nothing unread.
TEST_F(EditorSim, HalfReadRowsOpenNoPopUpAndNothingUnreadReachesTheDrive) {
    Drive().set(0x50A, 0x8881);
    Drive().set(0x401, 900);
    ASSERT_NO_FATAL_FAILURE(SilenceAtRequestReading(0x400));
    auto dlg = Open();
    dlg->show();
    m_messages.clear();
    int popUps = 0;
    // A pop-up that opened would be answered as the engineer did: one digit, or one arrow, then OK.
    m_answer = [&](QDialog& d) {
        ++popUps;
        if (auto* digits = dynamic_cast<CUpdateParaDlg*>(&d)) {
            digits->SubList(0)->setCurrentIndex(1);
            return int(QDialog::Accepted);
        }
        if (auto* number = dynamic_cast<CUpdatePara2Dlg*>(&d))
            number->OnDeltaposSpin(-1);
        return int(QDialog::Accepted);
    };
    CGeneralBasicGridCtrl* all = dlg->m_vecGrids[0];
    CGeneralBasicGridCtrl* pn4 = CGeneralBasicGridCtrl::GroupGrid(dlg->m_vecGrids, "Pn401");
    CGeneralBasicGridCtrl* pn5 = CGeneralBasicGridCtrl::GroupGrid(dlg->m_vecGrids, "Pn50A");
    ASSERT_TRUE(pn4 && pn5);
    const struct {
        const char* language;
        const char* said;
    } languages[] = {
        {"English",
         " was not read from the drive; its value is unknown and cannot be changed. Load a "
         "parameter file that holds it; or, where the link was lost as the editor read, its next "
         "Write reads the drive's values again first once the program is connected to the editor's "
         "drive (writing nothing then)."},
        {"Chinese",
         "未从伺服读取，其值未知，不能修改。请载入含有此参数的参数文件；若读取时通讯中断，"
         "程序连接到此编辑器的驱动器后，下一次写入将先重新读取驱动器的数值（该次不写入任何数据）。"},
    };
    for (const auto& l : languages) {
        g_strLanguage = l.language;
        const std::string prefix = g_strLanguage == "English" ? "Parameter " : "参数";
        for (CGeneralBasicGridCtrl* grid : {all, pn4, pn5}) {
            for (const char* id : {"Pn50A", "Pn401"}) {
                const int row = grid->FindParaRow(id);
                if (row < 0)
                    continue;
                // The parameter's own row and, for Pn50A, its sub-setting rows.
                for (int r = row; r <= row + static_cast<int>(Para(id).SubParas.size()); ++r) {
                    m_messages.clear();
                    EXPECT_FALSE(grid->EditRow(r)) << id << " row " << r;
                    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{prefix + id + l.said})) << id;
                }
            }
        }
    }
    g_strLanguage = "English";
    EXPECT_EQ(popUps, 0);

    // Repaints of every kind: an edit of a read row, select all twice, the columns hidden and shown, each tab
    // made current, the windows drawn.
    const int pn100 = all->FindParaRow("Pn100");
    m_answer = [](QDialog& d) {
        if (auto* number = dynamic_cast<CUpdatePara2Dlg*>(&d))
            number->OnDeltaposSpin(-1);
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(all->EditRow(pn100));
    dlg->OnSelectAll();
    dlg->OnSelectAll();
    for (CGeneralBasicGridCtrl* grid : dlg->m_vecGrids)
        for (int col : {CEditParaDlg::COL_NAME, CEditParaDlg::COL_MINMAX}) {
            grid->setColumnHidden(col, true);
            grid->setColumnHidden(col, false);
        }
    for (int tab = 0; tab < dlg->m_wndTab->count(); ++tab) {
        dlg->m_wndTab->setCurrentIndex(tab);
        (void)dlg->grab();
    }
    QApplication::processEvents();
    for (CGeneralBasicGridCtrl* grid : {all, pn4, pn5}) {
        for (const char* id : {"Pn50A", "Pn401"}) {
            const int row = grid->FindParaRow(id);
            if (row < 0)
                continue;
            EXPECT_EQ(grid->StateOf(row), ValueState::NotRead) << id;
            EXPECT_EQ(grid->cellBackground(row, 5), CGeneralBasicGridCtrl::kNotReadColor) << id;
            EXPECT_EQ(grid->cellText(row, 5), "not read") << id;
        }
    }
    EXPECT_EQ(all->StateOf(all->FindParaRow("Pn100")), ValueState::Edited);
    EXPECT_EQ(all->cellBackground(all->FindParaRow("Pn100"), 5), CGeneralBasicGridCtrl::kEditedColor);

    // Everything ticked and written: the read values go, the unread ones do not.
    dlg->m_wndTab->setCurrentIndex(0);
    dlg->OnSelectAll();
    m_messages.clear();
    m_sim.clearLog();
    dlg->OnWriteParameters();
    bool wrotePn100 = false;
    for (const SimRequest& r : Requests(16)) {
        EXPECT_LT(r.address, 0x400) << r.address;
        wrotePn100 |= r.address == 0x100;
    }
    EXPECT_TRUE(wrotePn100) << ::testing::PrintToString(m_messages.texts());
    EXPECT_EQ(Drive().get(0x50A), 0x8881);
    EXPECT_EQ(Drive().get(0x401), 900);
    EXPECT_EQ(all->StateOf(all->FindParaRow("Pn100")), ValueState::Held);
}

// A parameter file loaded over an editor whose read-all stopped at Pn400: each value the file gives a row
// that was not read becomes a value the engineer chose (shown with its digit settings, ticked in both grids,
// open to the pop-ups), so Write sends exactly what the file and the engineer chose and Save keeps it; a file
// value outside its range is shown marked and sent nowhere; a row the file does not list stays not read.
TEST_F(EditorSim, FileLoadedOverAHalfReadEditorGivesItsRowsTheFilesValues) {
    ASSERT_NO_FATAL_FAILURE(SilenceAtRequestReading(0x400));
    auto dlg = Open();
    m_messages.clear();
    const std::string dir =
        std::filesystem::temp_directory_path() / ("lumeto-halfread-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/chosen.vozi";
    // Pn100 was read (the drive holds 400); Pn401, Pn402 and Pn50A were not; Pn402's 900 is outside 0～800.
    std::ofstream(path, std::ios::binary)
        << "DataTime,202401311459.vozi\r\nACCESS-LEVEL,0\r\nSERVO-TYPE,KD2-01A\r\n"
           "SERVO-ID, 0x0\r\nSERVO-SOFT,213\r\nMOTOR-TYPE,M\r\nPnCnt,4\r\n"
           "Pn50A,4657\r\nPn100,500\r\nPn401,700\r\nPn402,900\r\n";
    CGeneralBasicGridCtrl* all = dlg->m_vecGrids[0];
    for (const char* id : {"Pn401", "Pn402", "Pn403", "Pn50A"})
        ASSERT_EQ(all->StateOf(all->FindParaRow(id)), ValueState::NotRead) << id;
    dlg->OpenParaFileFrom(path);
    EXPECT_EQ(
        m_messages.texts(),
        (std::vector<std::string>{"The parameter file was loaded: " + path +
                                  "\nThese values are outside their range; they were loaded, are marked and "
                                  "are not ticked for Write:\nParameter Pn402: the value 900 is outside its "
                                  "range 0\xEF\xBD\x9E"
                                  "800"}));
    const std::vector<std::string> pn50a = ParaText::SubSettingTexts(Para("Pn50A").SubParas, "1231H");
    EXPECT_EQ(pn50a, (std::vector<std::string>{"1:Free allocation", "3:CN1-17", "2:CN1-16", "1:CN1-15"}));
    const struct {
        const char* id;
        const char* shown;
        ValueState state;
        bool ticked;
    } rows[] = {
        {"Pn100", "500", ValueState::Edited, true},        {"Pn401", "700", ValueState::Edited, true},
        {"Pn50A", "1231H", ValueState::Edited, true},      {"Pn402", "900", ValueState::OutOfRange, false},
        {"Pn403", "not read", ValueState::NotRead, false},
    };
    for (const auto& r : rows) {
        for (CGeneralBasicGridCtrl* grid : {all, CGeneralBasicGridCtrl::GroupGrid(dlg->m_vecGrids, r.id)}) {
            SCOPED_TRACE(std::string(r.id) + " in " + grid->m_strGroupName);
            const int row = grid->FindParaRow(r.id);
            ASSERT_GE(row, 0);
            EXPECT_EQ(grid->cellText(row, 5).toStdString(), r.shown);
            EXPECT_EQ(grid->StateOf(row), r.state);
            EXPECT_EQ(grid->cellBackground(row, 5), CGeneralBasicGridCtrl::StateColor(r.state));
            EXPECT_EQ(grid->IsTicked(row), r.ticked);
            if (std::string(r.id) == "Pn50A") {
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ(grid->cellText(row + 1 + k, 5).toStdString(), pn50a[k]) << k;
            }
        }
    }
    // A loaded row is open to the pop-ups again, from the file's value.
    int popUps = 0;
    m_answer = [&popUps](QDialog& d) {
        if (auto* number = dynamic_cast<CUpdatePara2Dlg*>(&d)) {
            ++popUps;
            EXPECT_EQ(number->ValueEdit()->text(), "700");
        }
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(all->EditRow(all->FindParaRow("Pn401")));
    EXPECT_EQ(popUps, 1);

    // Write sends the three ticked values and nothing else.
    m_messages.clear();
    m_sim.clearLog();
    dlg->OnWriteParameters();
    std::vector<std::pair<int, std::vector<uint16_t>>> writes;
    for (const SimRequest& r : Requests(16))
        writes.emplace_back(r.address, r.values);
    EXPECT_EQ(writes, (std::vector<std::pair<int, std::vector<uint16_t>>>{
                          {0x100, {500}}, {0x401, {700}}, {0x50A, {0x1231}}}));
    EXPECT_EQ(Drive().get(0x402), 800);
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());

    // Save keeps the file's values, the one outside its range as it is, and leaves out what was not read.
    m_messages.clear();
    const std::string saved = dir + "/saved.vozi";
    dlg->SaveParaFileTo(saved);
    std::string bytes, err;
    ASSERT_TRUE(ParaFile::ReadWholeFile(saved, bytes, err)) << err;
    for (const char* line :
         {"\r\nPn100,500\r\n", "\r\nPn401,700\r\n", "\r\nPn402,900\r\n", "\r\nPn50A,4657\r\n"})
        EXPECT_NE(bytes.find(line), std::string::npos) << line;
    EXPECT_EQ(bytes.find("\r\nPn403,"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// A read-all that read nothing leaves nothing to back up: Save writes no file of no parameters and says why,
// before any file is chosen.
TEST_F(EditorSim, ReadAllThatReadNothingSavesNoBackup) {
    ASSERT_NO_FATAL_FAILURE(SilenceAtRequestReading(0x000));
    auto dlg = Open();
    m_messages.clear();
    const std::string path =
        (std::filesystem::temp_directory_path() / ("lumeto-nothing-" + std::to_string(::getpid()) + ".vozi"))
            .string();
    int pickers = 0;
    m_answer = [&](QDialog&) {
        ++pickers;
        return int(QDialog::Rejected);
    };
    const std::string said = "The parameter file was not saved: no parameter was read from the drive.";
    dlg->OnSaveParaFile();
    EXPECT_EQ(pickers, 0);
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{said}));
    m_messages.clear();
    dlg->SaveParaFileTo(path);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{said}));
}

// The read-all runs off the GUI thread: on a slow line the GUI thread keeps handling what is posted to it
// (paints, the polls' window updates) while the requests are under way.
TEST_F(EditorSim, ReadAllKeepsTheWindowsPainting) {
    std::vector<ParaBlock> blocks;
    std::string err;
    ASSERT_TRUE(BuildParaBlocks(CKorvexParaManger::GetInstance()->m_vecParas, 2, blocks, err));
    size_t requests = 0;
    for (const ParaBlock& b : blocks)
        requests += SplitBlock(b.request).size();
    std::vector<SimFault> slow(requests, SimFault::late(std::chrono::milliseconds(60)));
    m_sim.queueFaults(1, slow);
    // Slow, not silent: a loaded machine's late answer is still an answer.
    WaitLongForAnswers();
    std::atomic<bool> reading{true};
    std::atomic<int> handledWhileReading{0};
    std::thread poster([&] {
        while (reading) {
            QMetaObject::invokeMethod(qApp, [&] {
                if (reading)
                    ++handledWhileReading;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    auto dlg = Open();
    reading = false;
    poster.join();
    QApplication::processEvents();
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_GE(handledWhileReading.load(), 3);
    EXPECT_EQ(Para("Pn100").InputValue, "400");
}

// A reply that reached the line after an earlier exchange gave up on it is not taken for the block read's.
TEST_F(EditorSim, BlockReadDiscardsALateReplyOfAnEarlierExchange) {
    Drive().set(0xC000, 0x0101);
    m_sim.queueFaults(1, {SimFault::late(std::chrono::milliseconds(250))});
    uint16_t word = 0;
    {
        CommLock::Guard guard(*g_hCommMutex);
        modbus_t* ctx = GetModbusContext();
        EXPECT_EQ(modbus_read_registers(ctx, 0xC000, 1, &word), -1); // timed out
    }
    {
        // The late reply is on the line before the next request goes out.
        pollfd line{modbus_get_socket(GetModbusContext()), POLLIN, 0};
        ASSERT_EQ(::poll(&line, 1, 10000), 1) << "the late reply never came";
    }
    Drive().set(0x000, 0x0123);
    Drive().set(0x001, 0x0456);
    std::vector<uint16_t> words;
    int failed = -1;
    {
        CommLock::Guard guard(*g_hCommMutex);
        ASSERT_EQ(ReadParaBlock(CKorvexRequest(0x000, 2), words, failed), 0) << failed;
    }
    EXPECT_EQ(words, (std::vector<uint16_t>{0x0123, 0x0456}));
}

TEST_F(EditorSim, WritesTheTickedParametersLowWordFirst) {
    auto dlg = Open();
    auto* all = dlg->m_vecGrids[0];
    // Nothing ticked: the warning, not even the guard read.
    m_sim.clearLog();
    dlg->OnWriteParameters();
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{"Please select parameters first."}));
    EXPECT_TRUE(m_sim.log().empty());
    m_messages.clear();

    Drive().set(0xE01, 0x0000); // PnF parameters are kept back
    for (const char* id : {"Pn100", "Pn522", "PnE0F", "PnF01"})
        all->SetTick(all->FindParaRow(id), true);
    all->setCellText(all->FindParaRow("Pn100"), 5, "20000");
    all->setCellText(all->FindParaRow("Pn522"), 5, "1073741824");
    all->setCellBackground(all->FindParaRow("Pn100"), 5, CGeneralBasicGridCtrl::kEditedColor);
    all->setCellBackground(all->FindParaRow("PnF01"), 5, CGeneralBasicGridCtrl::kEditedColor);
    m_sim.clearLog();
    dlg->OnWriteParameters();
    const auto log = m_sim.log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].function, 3);
    EXPECT_EQ(log[0].address, 0xE01);
    EXPECT_EQ(log[1].function, 16);
    EXPECT_EQ(log[1].address, 0x100);
    EXPECT_EQ(log[1].values, (std::vector<uint16_t>{20000}));
    EXPECT_EQ(log[2].address, 0x522);
    EXPECT_EQ(log[2].values, (std::vector<uint16_t>{0x0000, 0x4000})); // low word first
    // PnE0F is read-only; PnF01 was kept back by the guard: not marked as sent, and said so.
    EXPECT_EQ(all->cellBackground(all->FindParaRow("Pn100"), 5), CGeneralBasicGridCtrl::kParaRowColor);
    EXPECT_EQ(all->cellBackground(all->FindParaRow("PnF01"), 5), CGeneralBasicGridCtrl::kEditedColor);
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{"Not written, PnE01 does not allow it: PnF01"}));
    m_messages.clear();

    // PnE01 written first as 0x2000 opens the guard for the PnF rows after it.
    all->SetTick(all->FindParaRow("PnE01"), true);
    all->setCellText(all->FindParaRow("PnE01"), 5, "2000H");
    m_sim.clearLog();
    dlg->OnWriteParameters();
    std::vector<int> addresses;
    for (const SimRequest& r : Requests(16))
        addresses.push_back(r.address);
    EXPECT_EQ(addresses, (std::vector<int>{0x100, 0x522, 0xE01, 0xF01}));
    EXPECT_TRUE(m_messages.texts().empty());
}

// A write that fails ends the write and keeps the edits it did not send: a refusal says what the drive
// refused, in the program's language, and leaves the link up; a silent drive keeps the timeout text, a
// garbled answer says so. The box names what the drive holds now: the ticked values written before the
// stop, the one whose answer never came or came garbled (the drive may have taken it), and those not
// written; the drive's registers agree.
TEST_F(EditorSim, FailedWriteStopsAndNamesWhatTheDriveHolds) {
    const SimFault none = SimFault::none();
    const struct {
        const char* name;
        const char* language;
        std::vector<SimFault> faults; // the guard read, then the writes of Pn100 and Pn101
        std::string said;
        int linkLost;
        size_t writtenBefore; // the rows the drive took before the stop
        bool pn100Taken, pn101Taken;
    } cases[] = {
        {"refused first",
         "English",
         {none, SimFault::exception(2)},
         "The drive refused the request(0x0012): write 250 to Pn100.\nException code 2: illegal data "
         "address.\nNot written: Pn100, Pn101.",
         0,
         0,
         false,
         false},
        {"refused first",
         "Chinese",
         {none, SimFault::exception(2)},
         "驱动器拒绝了请求(0x0012)"
         "：将250写入Pn100。\n异常码2：非法数据地址。\n以下各项未写入：Pn100、Pn101。",
         0,
         0,
         false,
         false},
        {"refused second",
         "English",
         {none, none, SimFault::exception(3)},
         "The drive refused the request(0x0012): write 2500 to Pn101.\nException code 3: illegal data "
         "value.\nWritten: Pn100.\nNot written: Pn101.",
         0,
         1,
         true,
         false},
        {"refused second",
         "Chinese",
         {none, none, SimFault::exception(3)},
         "驱动器拒绝了请求(0x0012)：将2500写入Pn101。\n异常码3：非法数据值。\n以下各项已写入：Pn100。\n"
         "以下各项未写入：Pn101。",
         0,
         1,
         true,
         false},
        {"silent first",
         "English",
         {none, SimFault::noReply(), SimFault::noReply(), SimFault::noReply()},
         "Communication timeout(0x0012)!\nWhether the drive took Pn100 is not known.\nNot written: Pn101.",
         1,
         0,
         false,
         false},
        {"garbled second",
         "English",
         {none, none, SimFault::badCrc()},
         "The drive's answer to the write of Pn101 came back garbled(0x0012).\nWritten: Pn100.\nWhether the "
         "drive took Pn101 is not known.",
         0,
         1,
         true,
         true},
        {"garbled second",
         "Chinese",
         {none, none, SimFault::badCrc()},
         "驱动器对写入Pn101的应答有误(0x0012)。\n以下各项已写入：Pn100。\n驱动器是否已接受Pn101未知。",
         0,
         1,
         true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.language);
        g_strLanguage = c.language;
        Drive().set(0x100, 400);
        Drive().set(0x101, 2000);
        LinkLostCount lost;
        auto dlg = Open();
        auto* all = dlg->m_vecGrids[0];
        for (const auto& [id, value] : {std::pair{"Pn100", "250"}, std::pair{"Pn101", "2500"}}) {
            const int row = all->FindParaRow(id);
            all->SetTick(row, true);
            all->SetParaValue(row, value);
            all->SetValueState(id, ValueState::Edited);
        }
        m_messages.clear();
        m_sim.clearLog();
        m_sim.queueFaults(1, c.faults);
        dlg->OnWriteParameters();
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{c.said});
        ASSERT_FALSE(m_messages.messages().empty());
        EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Error);
        EXPECT_EQ(lost.calls, c.linkLost);
        EXPECT_EQ(Requests(16).size(), c.faults.size() - 1);
        EXPECT_EQ(Drive().get(0x100), c.pn100Taken ? 250 : 400);
        EXPECT_EQ(Drive().get(0x101), c.pn101Taken ? 2500 : 2000);
        // A written value turns grey; the others keep their edit and their tick for the next Write.
        EXPECT_EQ(all->StateOf(all->FindParaRow("Pn100")),
                  c.writtenBefore ? ValueState::Held : ValueState::Edited);
        EXPECT_EQ(all->StateOf(all->FindParaRow("Pn101")), ValueState::Edited);
        EXPECT_TRUE(all->IsTicked(all->FindParaRow("Pn101")));
        m_sim.queueFaults(1, {});
    }
    g_strLanguage = "English";
}

TEST_F(EditorSim, InitialisationResetsAndReadsEveryParameterBack) {
    Drive().set(0x100, 999);
    Drive().set(0x000, 0x0123);
    auto dlg = Open();
    ASSERT_EQ(Para("Pn100").InputValue, "999");
    std::vector<std::string> ran;
    m_answer = [&](QDialog& d) {
        ran.push_back(d.metaObject()->className());
        if (dynamic_cast<CParaInitProgressDlg*>(&d) || dynamic_cast<CParaInitReadParaDlg*>(&d))
            return d.exec();
        return int(QDialog::Accepted);
    };
    m_sim.clearLog();
    dlg->OnInitializeParameters();
    EXPECT_EQ(ran,
              (std::vector<std::string>{"CParaInitWarningDlg", "CParaInitSettingDlg", "CParaInitProgressDlg",
                                        "CParaInitReadParaDlg", "CParaInitCautionDlg"}));
    const auto log = m_sim.log();
    const auto& paras = CKorvexParaManger::GetInstance()->m_vecParas;
    ASSERT_EQ(log.size(), 3 + paras.size());
    EXPECT_EQ(log[0].address, 0x2020);
    EXPECT_EQ(log[1].address, 0x2000);
    EXPECT_EQ(log[1].values, (std::vector<uint16_t>{0x1005}));
    EXPECT_EQ(log[2].address, 0x2001);
    EXPECT_EQ(log[2].values, (std::vector<uint16_t>{1}));
    for (size_t i = 0; i < paras.size(); ++i) {
        EXPECT_EQ(log[3 + i].address, paras[i].RegisterAddress());
        EXPECT_EQ(log[3 + i].count, paras[i].ParameterLen / 2);
    }
    EXPECT_EQ(Para("Pn100").InputValue, "400");
    EXPECT_EQ(Para("Pn403").InputValue, "-800"); // a signed parameter stays signed
    EXPECT_EQ(Para("Pn000").InputValue, "0000H");
    auto* all = dlg->m_vecGrids[0];
    EXPECT_EQ(all->cellText(all->FindParaRow("Pn100"), 5), "400");
    EXPECT_EQ(all->cellText(all->FindParaRow("Pn000"), 5), "0000H");
    EXPECT_EQ(all->cellText(all->FindParaRow("Pn000") + 1, 5), "0:CCW rotation for a forward reference");
    EXPECT_TRUE(m_messages.texts().empty());
}

TEST_F(EditorSim, InitialisationRefusedUnderWriteProhibition) {
    auto dlg = Open();
    Drive().set(0x2020, 1);
    m_sim.clearLog();
    dlg->OnInitializeParameters();
    EXPECT_EQ(m_messages.texts(),
              (std::vector<std::string>{"Can not execute because the Writing Prohibition is "
                                        "ON.\nChange the Setting to OFF."}));
    EXPECT_TRUE(Requests(6).empty());
}

TEST_F(EditorSim, InitialisationRefusedWhileAnotherFeatureHasTheFunction) {
    auto dlg = Open();
    DriveOwner::Reset();
    ASSERT_TRUE(DriveOwner::TryTake(DriveResource::Function, DriveUsers::Jog));
    m_sim.clearLog();
    dlg->OnInitializeParameters();
    EXPECT_EQ(m_messages.texts(),
              (std::vector<std::string>{DriveOwner::RefusalText(DriveResource::Function, DriveUsers::Jog)}));
    EXPECT_TRUE(m_sim.log().empty());
    // Once it is free, the initialisation takes it for its run and gives it back.
    DriveOwner::Give(DriveResource::Function, DriveUsers::Jog);
    m_messages.clear();
    const DriveUser* during = nullptr;
    m_answer = [&](QDialog& d) {
        if (dynamic_cast<CParaInitProgressDlg*>(&d))
            during = DriveOwner::Holder(DriveResource::Function);
        return int(QDialog::Accepted);
    };
    dlg->OnInitializeParameters();
    EXPECT_EQ(during, &DriveUsers::ParaInit);
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
    EXPECT_TRUE(m_messages.texts().empty());
}

// However it ends, the initialisation owes the drive nothing: no 0x2000 := 0 follows its function code, and
// none at all when it stopped before it; a drive that refuses writes to 0x2000 afterwards hears nothing and
// no box says a stop was refused.
TEST_F(EditorSim, InitialisationLeavesNothingOwedToTheFunctionRegister) {
    // The writes each case makes, by register (a refused request is logged without its values).
    struct Case {
        const char* name;
        std::function<void()> before;
        std::vector<int> writes;
        size_t messages;
    };
    const std::vector<Case> cases = {
        {"whole initialisation", [] {}, {0x2000, 0x2001}, 0},
        {"write prohibition on", [this] { Drive().set(0x2020, 1); }, {}, 1},
        {"execute refused", [this] { m_sim.setRegisterFault(1, 6, 0x2001, SimFault::exception(4)); },
         {0x2000, 0x2001}, 1},
        {"function code refused", [this] { m_sim.setRegisterFault(1, 6, 0x2000, SimFault::exception(4)); },
         {0x2000}, 1},
    };
    auto dlg = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PendingStops::Reset();
        DriveOwner::Reset();
        Drive().set(0x2020, 0);
        m_sim.clearRegisterFaults(1);
        c.before();
        int caution = 0;
        RunInitialisationCountingCautions(caution);
        m_messages.clear();
        m_sim.clearLog();
        dlg->OnInitializeParameters();
        EXPECT_EQ(m_messages.texts().size(), c.messages) << ::testing::PrintToString(m_messages.texts());
        EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr);
        EXPECT_FALSE(PendingStops::Any());
        // From now on the drive refuses every write to 0x2000; the lock is taken as the next handlers and
        // ticks take it, for longer than a refused stop waits before it is sent again.
        m_sim.setRegisterFault(1, 6, 0x2000, SimFault::exception(4));
        m_messages.clear();
        for (int i = 0; i < 12; ++i) {
            { CommLock::Guard guard(*g_hCommMutex); }
            QTest::qWait(100);
        }
        std::vector<int> writes;
        for (const SimRequest& r : Requests(6))
            writes.push_back(r.address);
        EXPECT_EQ(writes, c.writes);
        if (!c.writes.empty() && c.writes[0] == 0x2000 && !Requests(6)[0].values.empty()) {
            EXPECT_EQ(Requests(6)[0].values[0], 0x1005);
        }
        EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    }
    m_sim.clearRegisterFaults(1);
}

// The link lost during the read-back ends it: what was read stays, the rest is marked not read.
TEST_F(EditorSim, InitialisationReadBackFailureKeepsWhatWasRead) {
    // The first nine parameters and Pn100 hold values other than the factory ones when the editor opens.
    const auto& paras = CKorvexParaManger::GetInstance()->m_vecParas;
    SetNonFactoryValues();
    auto dlg = Open();
    m_messages.clear(); // the opening read names the set-up values outside their range
    std::vector<std::string> before;
    for (size_t i = 0; i < 9; ++i)
        before.push_back(paras[i].InputValue);
    m_sim.clearLog();
    int caution = 0;
    RunInitialisationCountingCautions(caution);
    // 0x2020, 0x2000, 0x2001, then the drive falls silent at the tenth parameter's read.
    std::vector<SimFault> faults(12, SimFault::none());
    faults.insert(faults.end(), 3, SimFault::noReply());
    m_sim.queueFaults(1, faults);
    dlg->OnInitializeParameters();
    ASSERT_EQ(m_messages.texts().size(), 2u);
    EXPECT_EQ(m_messages.texts()[0], "读取参数Pn" + paras[9].id.substr(2) + "时Modbus通讯中断(0x20AA)!");
    EXPECT_EQ(m_messages.texts()[1].rfind("The parameters not read back after the initialisation are marked; "
                                          "they are neither written nor saved: \n" +
                                              paras[9].id + ", ",
                                          0),
              0u)
        << m_messages.texts()[1];
    EXPECT_EQ(m_sim.log().size(), 15u); // the tenth read's three attempts, then nothing
    EXPECT_EQ(caution, 1);
    // The nine read before the failure now hold the drive's factory values, in grid and record alike.
    auto* all = dlg->m_vecGrids[0];
    for (size_t i = 0; i < 9; ++i) {
        const std::vector<uint16_t> words = Drive().get(paras[i].RegisterAddress(), 2);
        EXPECT_NE(paras[i].InputValue, before[i]) << paras[i].id;
        EXPECT_EQ(paras[i].InputValue, ParaText::FromRegisters(paras[i], words.data())) << paras[i].id;
        const int row = all->FindParaRow(paras[i].id);
        if (row >= 0) {
            EXPECT_EQ(all->cellText(row, 5).toStdString(), paras[i].InputValue) << paras[i].id;
        }
    }
    EXPECT_EQ(Para("Pn100").InputValue, "999"); // after the failure: not read back
    // The drive reset them all: the rows after the failure show no value, nor any setting of its digits, and
    // Write and Save pass them over.
    for (size_t i = 9; i < paras.size(); ++i) {
        const int row = all->FindParaRow(paras[i].id);
        ASSERT_GE(row, 0) << paras[i].id;
        EXPECT_EQ(all->StateOf(row), ValueState::NotRead) << paras[i].id;
        EXPECT_EQ(all->cellText(row, 5), "not read") << paras[i].id;
        for (size_t k = 1; k <= paras[i].SubParas.size(); ++k)
            EXPECT_EQ(all->cellText(row + static_cast<int>(k), 5).toStdString(), "")
                << paras[i].id << " sub-setting " << k;
    }
    const int pn100 = all->FindParaRow("Pn100");
    EXPECT_FALSE(all->IsTicked(pn100));
    all->SetTick(pn100, true);
    m_messages.clear();
    m_sim.clearLog();
    dlg->OnWriteParameters();
    EXPECT_TRUE(Requests(16).empty());
    EXPECT_EQ(m_messages.texts(),
              (std::vector<std::string>{"Nothing was written.\nNot read from the drive, not written: Pn100"}));
}

// A parameter the drive refuses during the read-back is an answer, not a lost link: the read-back says so
// with its tag, marks that parameter not read and reads every other one.
TEST_F(EditorSim, InitialisationReadBackGoesOnPastAParameterTheDriveRefuses) {
    const auto& paras = CKorvexParaManger::GetInstance()->m_vecParas;
    ASSERT_EQ(paras[9].ParameterLen, 2) << "one register at the refused read";
    SetNonFactoryValues();
    auto dlg = Open();
    int caution = 0;
    RunInitialisationCountingCautions(caution);
    LinkLostCount lost;
    m_messages.clear();
    m_sim.clearLog();
    std::vector<SimFault> faults(12, SimFault::none()); // 0x2020, 0x2000, 0x2001, nine parameters
    faults.push_back(SimFault::exception(2));
    m_sim.queueFaults(1, faults);
    dlg->OnInitializeParameters();
    EXPECT_EQ(lost.calls, 0) << "a refusal took the program offline";
    EXPECT_EQ(
        m_messages.texts(),
        (std::vector<std::string>{"The drive refused the request(0x20AA): read " + paras[9].id +
                                      ".\nException code 2: illegal data address.",
                                  "The parameters not read back after the initialisation are marked; they "
                                  "are neither written nor saved: " +
                                      paras[9].id}));
    EXPECT_EQ(caution, 1);
    EXPECT_EQ(m_sim.log().size(), 3 + paras.size()); // one read of every parameter, none again
    auto* all = dlg->m_vecGrids[0];
    EXPECT_EQ(all->StateOf(all->FindParaRow(paras[9].id)), ValueState::NotRead);
    for (size_t i : {size_t(8), size_t(10), paras.size() - 1}) {
        const std::vector<uint16_t> words = Drive().get(paras[i].RegisterAddress(), 2);
        EXPECT_EQ(paras[i].InputValue, ParaText::FromRegisters(paras[i], words.data())) << paras[i].id;
        EXPECT_NE(all->StateOf(all->FindParaRow(paras[i].id)), ValueState::NotRead) << paras[i].id;
    }
    EXPECT_NE(Para("Pn100").InputValue, "999"); // read back after the refusal
}

// The initialisation's read-back reads for the editor whose Initialise was clicked: once the program is on
// another drive (an adapter back on another drive at the same address) it reads nothing more there, the
// parameters it did not reach are shown as not read, and the editor says whose drive it is.
TEST_F(EditorSim, InitialisationReadBackReadsOnlyTheEditorsDrive) {
    PendingStops::SetConnectedIdentity("257|KD2-01A");
    struct IdentityBack {
        ~IdentityBack() { PendingStops::SetConnectedIdentity({}); }
    } identityBack;
    const auto& paras = CKorvexParaManger::GetInstance()->m_vecParas;
    auto dlg = Open();
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    int caution = 0;
    RunInitialisationCountingCautions(caution);
    Drive().onRead(paras[9].RegisterAddress(),
                   [](SimSlave&, int) { PendingStops::SetConnectedIdentity("257|KD2-02A"); });
    m_messages.clear();
    m_sim.clearLog();
    QWidget* init = dlg->item(CEditParaDlg::IDC_INIT);
    QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, {}, init->mapTo(dlg.get(), init->rect().center()));
    QApplication::processEvents();
    // 0x2020, 0x2000, 0x2001 and the read-back up to the tenth parameter.
    EXPECT_EQ(m_sim.log().size(), 3u + 10u);
    auto* all = dlg->m_vecGrids[0];
    for (size_t i = 10; i < paras.size(); ++i) {
        if (const int row = all->FindParaRow(paras[i].id); row >= 0) {
            EXPECT_EQ(all->StateOf(row), ValueState::NotRead) << paras[i].id;
        }
    }
    EXPECT_EQ(caution, 1);
    const std::vector<std::string> said = m_messages.texts();
    EXPECT_NE(
        std::find(
            said.begin(), said.end(),
            "This window was opened for the drive at address 1; the drive the program is now connected to at "
            "that address is another one (another model or serial number), and this window writes nothing to "
            "it. Connect that drive again to go on with this window."),
        said.end())
        << ::testing::PrintToString(said);
    Drive().onRead(paras[9].RegisterAddress(), {});
}

TEST_F(EditorSim, OnlineEditorStepsWriteTheDrive) {
    g_strOnlineParaIds = {"Pn000", "Pn100", "Pn403", "", ""};
    Drive().set(0x403, static_cast<uint16_t>(-5));
    COnlineParaEditDlg* slot = nullptr;
    OnEditOnlineParameter(nullptr, slot);
    ASSERT_NE(slot, nullptr);
    COnlineParaEditDlg* dlg = slot;
    OnEditOnlineParameter(nullptr, slot); // a second command changes nothing
    EXPECT_EQ(slot, dlg);
    EXPECT_EQ(Requests(3).size(), 3u);
    EXPECT_EQ(dlg->m_strValueText[0], "0000H");
    EXPECT_EQ(dlg->m_strValueText[1], "400");
    EXPECT_EQ(COnlineParaEditDlg::DigitBitmapOf(dlg->m_digitStatics[2][3]), OnlinePanel::kBitmapMinus);
    EXPECT_EQ(COnlineParaEditDlg::DigitBitmapOf(dlg->m_digitStatics[2][0]), OnlinePanel::DigitBitmap('5'));
    EXPECT_FALSE(dlg->m_upButtons[0][4]->isVisibleTo(dlg)); // the H position
    EXPECT_TRUE(dlg->m_upButtons[0][3]->isVisibleTo(dlg));

    m_sim.clearLog();
    dlg->m_upButtons[1][1]->click();   // Pn100: 400 -> 410
    dlg->m_downButtons[2][2]->click(); // Pn403 (range -800～0): -5 -> -105
    dlg->m_upButtons[2][2]->click();   // -105 -> -5
    dlg->m_upButtons[2][2]->click();   // 95 is held to 0
    const auto writes = Requests(16);
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_EQ(writes[0].address, 0x100);
    EXPECT_EQ(writes[0].values, (std::vector<uint16_t>{410}));
    EXPECT_EQ(writes[1].address, 0x403);
    EXPECT_EQ(writes[1].values, (std::vector<uint16_t>{static_cast<uint16_t>(-105)}));
    EXPECT_EQ(writes[3].values, (std::vector<uint16_t>{0}));
    EXPECT_EQ(dlg->m_strValueText[1], "410");
    EXPECT_EQ(COnlineParaEditDlg::DigitBitmapOf(dlg->m_digitStatics[1][1]), OnlinePanel::DigitBitmap('1'));

    // A refused write puts the value back and says what the drive refused, in the program's language.
    const struct {
        const char* language;
        std::string said;
    } languages[] = {
        {"English",
         "The drive refused the request(0x3001): write 411 to Pn100.\nException code 4: slave device "
         "failure."},
        {"Chinese", "驱动器拒绝了请求(0x3001)：将411写入Pn100。\n异常码4：从站设备故障。"},
    };
    for (const auto& l : languages) {
        g_strLanguage = l.language;
        LinkLostCount lost;
        m_messages.clear();
        m_sim.queueFaults(1, {SimFault::exception(4)});
        dlg->m_upButtons[1][0]->click();
        EXPECT_EQ(dlg->m_nValue[1], 410);
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{l.said});
        EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Warning);
        EXPECT_EQ(lost.calls, 0);
        EXPECT_EQ(Drive().get(0x100), 410);
    }
    g_strLanguage = "English";

    // A garbled answer proves nothing either way: the panel shows what the drive holds, read again (the
    // drive took 411 here), or, when that read fails too, the value before the step and says it is unknown.
    const struct {
        std::vector<SimFault> faults; // the step's write, then the read after it
        int shown;
        std::string said;
    } garbled[] = {
        {{SimFault::badCrc()}, 411, "The panel shows the value the drive holds now."},
        {{SimFault::badCrc(), SimFault::exception(4)}, 411, "Whether the drive took the value is not known."},
    };
    for (const auto& g : garbled) {
        SCOPED_TRACE(g.said);
        LinkLostCount lost;
        m_messages.clear();
        m_sim.queueFaults(1, g.faults);
        dlg->m_upButtons[1][0]->click();
        EXPECT_EQ(dlg->m_nValue[1], g.shown);
        EXPECT_EQ(dlg->m_strValueText[1], std::to_string(g.shown));
        EXPECT_EQ(COnlineParaEditDlg::DigitBitmapOf(dlg->m_digitStatics[1][0]),
                  OnlinePanel::DigitBitmap(static_cast<char>('0' + g.shown % 10)));
        EXPECT_EQ(m_messages.texts(),
                  std::vector<std::string>{
                      "The drive's answer to the write of Pn100 came back garbled(0x3001).\n" + g.said});
        EXPECT_EQ(lost.calls, 0);
    }
    EXPECT_EQ(Drive().get(0x100), 412) << "the drive took the second step too";

    // Closing clears the slot and the window goes.
    dlg->reject();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(slot, nullptr);
    g_strOnlineParaIds = {"Pn000", "Pn100", "Pn101", "Pn102", "Pn103"};
}

// After the link came back the panel choice reads every panel again: that is the read a step goes from, so a
// step right after it writes at once, from what the drive holds now.
TEST_F(EditorSim, OnlinePanelChoiceIsTheReadAfterTheLinkCameBack) {
    g_strOnlineParaIds = {"Pn100", "", "", "", ""};
    COnlineParaEditDlg* slot = nullptr;
    OnEditOnlineParameter(nullptr, slot);
    ASSERT_NE(slot, nullptr);
    {
        CommLock::Guard guard(*g_hCommMutex);
        DriveOwner::EndAllHolds(); // the link was lost; it is back
    }
    Drive().set(0x100, 500);
    m_answer = [](QDialog&) { return int(QDialog::Accepted); };
    slot->OnSetPanels();
    m_sim.clearLog();
    slot->m_upButtons[0][0]->click();
    const auto writes = Requests(16);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].values, (std::vector<uint16_t>{501}));
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    slot->reject();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g_strOnlineParaIds = {"Pn000", "Pn100", "Pn101", "Pn102", "Pn103"};
}

// At exit the frame closes the online editor and its own members (the slot among them) are gone before the
// editor is deleted: closing lets go of the slot, and the deletion no longer touches it.
TEST_F(EditorSim, OnlineEditorLetsGoOfTheFramesSlotWhenClosed) {
    auto slot = std::make_unique<COnlineParaEditDlg*>(nullptr);
    OnEditOnlineParameter(nullptr, *slot);
    COnlineParaEditDlg* dlg = *slot;
    ASSERT_NE(dlg, nullptr);
    dlg->reject();
    EXPECT_EQ(*slot, nullptr);
    // What the frame's destroyed member happens to hold must stay untouched by the deletion.
    *slot = dlg;
    delete dlg;
    EXPECT_EQ(*slot, dlg);
    *slot = nullptr;
    // Closed through its close box too.
    OnEditOnlineParameter(nullptr, *slot);
    ASSERT_NE(*slot, nullptr);
    QPointer<COnlineParaEditDlg> second = *slot;
    (*slot)->windowHandle() ? (*slot)->windowHandle()->close() : (*slot)->close();
    EXPECT_EQ(*slot, nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

TEST_F(EditorSim, ClosingTheInitialisationDialogsEarly) {
    const auto& paras = CKorvexParaManger::GetInstance()->m_vecParas;
    SetNonFactoryValues();
    auto dlg = Open();
    m_messages.clear(); // the opening read names the set-up values outside their range
    std::vector<std::string> before;
    for (const CKorvexPara& p : paras)
        before.push_back(p.InputValue);
    int caution = 0;
    size_t valuesRead = 0;
    QPointer<CParaInitReadParaDlg> reading;
    std::chrono::milliseconds progressTook{};
    m_answer = [&](QDialog& d) {
        if (auto* progress = dynamic_cast<CParaInitProgressDlg*>(&d)) {
            // Escape and the close box at once: the drive's second to reset is not cut short.
            const auto t0 = std::chrono::steady_clock::now();
            QTimer::singleShot(0, progress, [progress] {
                QTest::keyClick(progress->windowHandle(), Qt::Key_Escape);
                progress->windowHandle()->close();
            });
            const int r = progress->exec();
            progressTook =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
            EXPECT_EQ(progress->m_progress->value(), 100);
            return r;
        }
        if (auto* read = dynamic_cast<CParaInitReadParaDlg*>(&d)) {
            // The close box while the drive holds its answer to the fifth read: the close provably comes
            // before the sixth, however slow the machine.
            reading = read;
            const int r = read->exec();
            valuesRead = read->WaitForValues().size();
            return r;
        }
        caution += std::string(d.metaObject()->className()) == "CParaInitCautionDlg";
        return int(QDialog::Accepted);
    };
    // The drive answers the read-back's fifth read only once the dialog's close box was clicked; the answer
    // waits for the GUI thread as long as a loaded machine may take, so the program's time-out stays out of
    // it.
    WaitLongForAnswers();
    const int fifth = paras[4].RegisterAddress();
    std::mutex gate;
    std::condition_variable closedChanged;
    bool closed = false;
    Drive().onRead(fifth, [&](SimSlave&, int) {
        QMetaObject::invokeMethod(qApp, [&] {
            if (reading)
                reading->windowHandle()->close();
            std::lock_guard lock(gate);
            closed = true;
            closedChanged.notify_all();
        });
        std::unique_lock lock(gate);
        closedChanged.wait_for(lock, std::chrono::seconds(30), [&] { return closed; });
    });
    m_sim.clearLog();
    dlg->OnInitializeParameters();
    Drive().onRead(fifth, {});
    EXPECT_TRUE(closed);
    EXPECT_GE(progressTook.count(), 950);
    // The read-back stopped early: what was read reached its records, the rest kept their values, and the
    // closing caution still came.
    EXPECT_EQ(valuesRead, 5u);
    EXPECT_EQ(m_sim.log().size(), 3 + valuesRead);
    EXPECT_EQ(caution, 1);
    // The rows it did not reach no longer show what the drive held before it reset: they are marked not
    // read, and said so.
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_EQ(m_messages.texts()[0].rfind("The parameters not read back after the initialisation are marked; "
                                          "they are neither written nor saved: \n" +
                                              paras[valuesRead].id + ", ",
                                          0),
              0u)
        << m_messages.texts()[0];
    const auto* all = dlg->m_vecGrids[0];
    for (size_t i = 0; i < paras.size(); ++i) {
        const std::vector<uint16_t> words = Drive().get(paras[i].RegisterAddress(), 2);
        const int row = all->FindParaRow(paras[i].id);
        ASSERT_GE(row, 0) << paras[i].id;
        if (i < valuesRead) {
            EXPECT_NE(paras[i].InputValue, before[i]) << paras[i].id;
            EXPECT_EQ(paras[i].InputValue, ParaText::FromRegisters(paras[i], words.data())) << paras[i].id;
            EXPECT_EQ(all->StateOf(row), ValueState::Held) << paras[i].id;
        } else {
            EXPECT_EQ(paras[i].InputValue, before[i]) << paras[i].id;
            EXPECT_EQ(all->StateOf(row), ValueState::NotRead) << paras[i].id;
            EXPECT_EQ(all->cellText(row, 5), "not read") << paras[i].id;
        }
    }
    EXPECT_EQ(Para("Pn100").InputValue, "999");
}

TEST_F(EditorSim, OnlinePanelChoiceReloadsThePanelsFromTheDrive) {
    g_nUserLevel = 1;
    g_strOnlineParaIds = {"Pn000", "Pn100", "Pn101", "Pn102", "Pn103"};
    Drive().set32(0x20E, 0x00012345);
    COnlineParaEditDlg* slot = nullptr;
    OnEditOnlineParameter(nullptr, slot);
    ASSERT_NE(slot, nullptr);
    COnlineParaEditDlg* dlg = slot;
    const int fullHeight = dlg->height();
    std::vector<std::string> offered;
    int chooseMessages = 0;
    m_answer = [&](QDialog& d) {
        if (auto* set = dynamic_cast<COnlineParaSetDlg*>(&d)) {
            set->OnSet(2);    // panel 2 gets Pn20E
            set->OnDelete(4); // the last two panels are emptied
            set->OnDelete(3);
            EXPECT_EQ(set->m_listPanels->topLevelItem(2)->text(0), "Pn20E");
            EXPECT_EQ(set->m_listPanels->topLevelItem(3)->text(0), "");
            return int(QDialog::Accepted);
        }
        auto& sel = dynamic_cast<COnlineParaSelDlg&>(d);
        for (int r = 0; r < sel.m_listParams->topLevelItemCount(); ++r)
            offered.push_back(sel.m_listParams->topLevelItem(r)->text(0).toStdString());
        sel.OnChoose(); // nothing chosen yet: a message, the dialog stays
        chooseMessages = static_cast<int>(m_messages.texts().size());
        const auto found = std::find(offered.begin(), offered.end(), "Pn20E");
        sel.m_listParams->setCurrentItem(
            sel.m_listParams->topLevelItem(static_cast<int>(found - offered.begin())));
        sel.OnChoose();
        return sel.result();
    };
    m_sim.clearLog();
    dlg->OnSetPanels();
    // The choice offers what the level may see below PnF, and nothing of a higher role.
    EXPECT_NE(std::find(offered.begin(), offered.end(), "Pn100"), offered.end());
    EXPECT_NE(std::find(offered.begin(), offered.end(), "Pn002"), offered.end()); // Role 1
    EXPECT_EQ(std::find(offered.begin(), offered.end(), "Pn080"), offered.end()); // Role 2
    EXPECT_EQ(std::find(offered.begin(), offered.end(), "PnF01"), offered.end());
    EXPECT_EQ(std::find(offered.begin(), offered.end(), "Pn231"), offered.end()); // Role 2
    EXPECT_EQ(chooseMessages, 1);
    EXPECT_EQ(g_strOnlineParaIds, (std::array<std::string, 5>{"Pn000", "Pn100", "Pn20E", "", ""}));
    // The panels were read again from the drive, Pn20E as two registers.
    std::vector<std::pair<int, int>> reads;
    for (const SimRequest& r : Requests(3))
        reads.emplace_back(r.address, r.count);
    EXPECT_EQ(reads, (std::vector<std::pair<int, int>>{{0x000, 1}, {0x100, 1}, {0x20E, 2}}));
    EXPECT_EQ(dlg->m_strValueText[2], "74565");
    EXPECT_TRUE(dlg->m_strValueText[3].empty());
    const int fitted = dlg->height();
    EXPECT_LT(fitted, fullHeight); // fitted to the three used panels
    // A size event refits the window to the panels in use, whatever changed them: all five in use again
    // give the full height, two emptied the fitted one.
    const auto sizeEvent = [dlg] {
        QResizeEvent event(dlg->size(), dlg->size());
        QApplication::sendEvent(dlg, &event);
    };
    g_strOnlineParaIds = {"Pn000", "Pn100", "Pn20E", "Pn102", "Pn103"};
    sizeEvent();
    EXPECT_EQ(dlg->height(), fullHeight);
    EXPECT_EQ(dlg->height(), g_rcOnlineEditFull.height());
    g_strOnlineParaIds = {"Pn000", "Pn100", "Pn20E", "", ""};
    sizeEvent();
    EXPECT_EQ(dlg->height(), fitted);
    dlg->reject();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g_strOnlineParaIds = {"Pn000", "Pn100", "Pn101", "Pn102", "Pn103"};
}

TEST_F(EditorSim, ParameterFileHeaderComesFromTheDrive) {
    const std::string dir =
        std::filesystem::temp_directory_path() / ("lumeto-header-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/drive.vozi";
    Drive().set(0xC005, 0x0000);
    Drive().set(0xC006, 0x0213);
    auto dlg = Open();
    m_sim.clearLog();
    dlg->SaveParaFileTo(path);
    std::vector<std::pair<int, int>> reads;
    for (const SimRequest& r : Requests(3))
        reads.emplace_back(r.address, r.count);
    EXPECT_EQ(reads, (std::vector<std::pair<int, int>>{{0xC800, 8}, {0xC000, 1}, {0xC005, 2}, {0xC811, 11}}));
    std::string bytes, err;
    ASSERT_TRUE(ParaFile::ReadWholeFile(path, bytes, err));
    EXPECT_NE(bytes.find("\r\nSERVO-TYPE,KD2-01A\r\nSERVO-ID, 0x101\r\nSERVO-SOFT,213\r\n"
                         "MOTOR-TYPE,KM-01A30B-A24\r\n"),
              std::string::npos)
        << bytes;

    // Opening reads the drive's model code first: a file of another drive is refused.
    Drive().set(0xC000, 0x0410);
    Para("Pn100").InputValue = "401";
    dlg->OpenParaFileFrom(path);
    EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{"File does not match servo."}));
    EXPECT_EQ(g_nServoId, 0x0410);
    EXPECT_EQ(Para("Pn100").InputValue, "401");
    m_messages.clear();

    // A failed header read writes no file and keeps the old one.
    Drive().set(0xC000, 0x0101);
    m_sim.queueFaults(1, {SimFault::none(), SimFault::exception(4)});
    dlg->SaveParaFileTo(path);
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_NE(m_messages.texts()[0].find("0x2071"), std::string::npos) << m_messages.texts()[0];
    std::string again;
    ASSERT_TRUE(ParaFile::ReadWholeFile(path, again, err));
    EXPECT_EQ(again, bytes);
    std::filesystem::remove_all(dir);
}

TEST_F(EditorSim, ParameterFileOpenStopsWhenTheModelCodeCannotBeRead) {
    const std::string dir =
        std::filesystem::temp_directory_path() / ("lumeto-header-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/drive.vozi";
    auto dlg = Open();
    dlg->SaveParaFileTo(path);
    Para("Pn100").InputValue = "401";
    m_sim.clearLog();
    m_sim.queueFaults(1, {SimFault::exception(4)});
    dlg->OpenParaFileFrom(path);
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_NE(m_messages.texts()[0].find("0x2074"), std::string::npos) << m_messages.texts()[0];
    EXPECT_EQ(Para("Pn100").InputValue, "401"); // nothing loaded
    ASSERT_EQ(m_sim.log().size(), 1u);
    EXPECT_EQ(m_sim.log()[0].address, 0xC000);
    std::filesystem::remove_all(dir);
}

// Digits chosen over a value read from the drive, when the editor reads again (its reload, once the link came
// back) and the drive now holds another value: the digits chosen go over the value read now, the others are
// the drive's, said when that changed the value; a whole value (typed, or from a file) stays as it was. Write
// then sends exactly that.
TEST_F(EditorSim, ChosenDigitsArePutOverTheValueReadAgain) {
    const struct Case {
        const char* name;
        uint16_t opened;    // what the drive held as the editor read it
        int sub, index;     // the digit chosen in the pop-up, and the entry chosen
        const char* chosen; // the value shown once chosen
        uint16_t now;       // what the drive holds when the editor reads again
        const char* shown;  // the value shown after it
        bool said;          // the box names it
    } cases[] = {
        {"another digit changed", 0x0011, 1, 2, "0021H", 0x0010, "0020H", true},
        {"nothing changed", 0x0011, 1, 2, "0021H", 0x0011, "0021H", false},
        {"the chosen digit changed", 0x0011, 1, 2, "0021H", 0x0031, "0021H", false},
        {"both changed", 0x0011, 1, 2, "0021H", 0x0130, "0120H", true},
        {"the first digit chosen", 0x0011, 0, 0, "0010H", 0x1011, "1010H", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drive().set(0x000, c.opened);
        Drive().set(0x100, 400);
        auto dlg = Open();
        CGeneralBasicGridCtrl* all = dlg->m_vecGrids[0];
        const int pn000 = all->FindParaRow("Pn000");
        const int pn100 = all->FindParaRow("Pn100");
        m_answer = [&c](QDialog& d) {
            if (auto* digits = dynamic_cast<CUpdateParaDlg*>(&d))
                digits->SubList(c.sub)->setCurrentIndex(c.index);
            if (auto* number = dynamic_cast<CUpdatePara2Dlg*>(&d))
                number->m_nValue = 555;
            return int(QDialog::Accepted);
        };
        ASSERT_TRUE(all->EditRow(pn000));
        ASSERT_TRUE(all->EditRow(pn100));
        m_answer = {};
        ASSERT_EQ(all->cellText(pn000, all->ValueColumn()).toStdString(), c.chosen);
        ASSERT_EQ(all->cellText(pn100, all->ValueColumn()).toStdString(), "555");
        Drive().set(0x000, c.now);
        Drive().set(0x100, 401);
        m_messages.clear();
        ASSERT_TRUE(dlg->ReadAllParameters());
        EXPECT_EQ(all->cellText(pn000, all->ValueColumn()).toStdString(), c.shown);
        EXPECT_EQ(all->cellText(pn100, all->ValueColumn()).toStdString(), "555") << "a whole value stays";
        const std::vector<std::string> said =
            c.said
                ? std::vector<std::string>{"The digits chosen for these parameters were chosen over values "
                                           "read before the program connected to the drive again, and the "
                                           "drive now holds other values: the chosen digits were put over "
                                           "the values read again. Check them: Pn000 (" +
                                           std::string(c.shown) + ")"}
                : std::vector<std::string>{};
        EXPECT_EQ(m_messages.texts(), said);
        dlg->OnWriteParameters();
        EXPECT_EQ(ParaText::ValueText(Para("Pn000"), Drive().get(0x000)), c.shown);
        EXPECT_EQ(Drive().get(0x100), 555);
    }
}

// The progress bar shows a Write or a file's load only while it goes on: a Write the drive refuses, and the
// load of a damaged file, take it away before their box says why, and it stays away.
TEST_F(EditorSim, TheProgressBarGoesBeforeTheBoxOfAWriteOrALoadThatStopped) {
    auto dlg = Open();
    dlg->show();
    const std::string dir =
        std::filesystem::temp_directory_path() / ("lumeto-progress-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string chosen = dir + "/chosen.vozi";
    std::ofstream(chosen, std::ios::binary)
        << "DataTime,202401311459.vozi\r\nACCESS-LEVEL,0\r\nSERVO-TYPE,KD2-01A\r\n"
           "SERVO-ID, 0x0\r\nSERVO-SOFT,213\r\nMOTOR-TYPE,M\r\nPnCnt,1\r\nPn100,500\r\n";
    const std::string damaged = dir + "/damaged.vozi";
    std::ofstream(damaged, std::ios::binary) << "DataTime,202401311459.vozi\r\nPnCnt,zz\r\n";
    // Each box, and whether the bar showed behind it.
    struct BarAtEachBox : MessageSink {
        QProgressBar* bar = nullptr;
        std::vector<std::string> texts;
        std::vector<bool> barShown;
        int show(const Message& m) override {
            texts.push_back(m.text);
            barShown.push_back(bar->isVisible());
            return IDOK;
        }
    } boxes;
    boxes.bar = dlg->m_progress;
    {
        ScopedMessageSink scoped(boxes);
        dlg->OpenParaFileFrom(chosen);
        ASSERT_TRUE(dlg->m_vecGrids[0]->IsTicked(dlg->m_vecGrids[0]->FindParaRow("Pn100")));
        boxes.texts.clear();
        boxes.barShown.clear();
        m_sim.setRegisterFault(1, 16, 0x100, SimFault::exception(4));
        dlg->OnWriteParameters();
        m_sim.clearRegisterFaults(1);
        dlg->OpenParaFileFrom(damaged);
    }
    ASSERT_EQ(boxes.texts.size(), 2u) << ::testing::PrintToString(boxes.texts);
    EXPECT_NE(boxes.texts[0].find("refused"), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(boxes.texts[1].rfind("The parameter file is damaged, nothing was loaded: " + damaged, 0), 0u)
        << boxes.texts[1];
    EXPECT_EQ(boxes.barShown, (std::vector<bool>{false, false})) << "the bar showed behind the box";
    EXPECT_FALSE(dlg->m_progress->isVisible());
    std::filesystem::remove_all(dir);
}

// The parameters a drive of the family holds beyond the range a person may type: PnE01's top digit is 3 on
// a drive the motor wizard opens on (3105H), which its Cancel puts back.
const std::vector<std::string> kHeldBeyondTyped = {"PnE01"};

TEST(DriveDefaults, SimulatorFactoryValuesAreTheDefinitionsDefaults) {
    DriveSim sim;
    std::string err;
    SimSlave* drive = sim.addSlave(1, "kd2-01a", err);
    ASSERT_NE(drive, nullptr) << err;
    std::ifstream f(SourceDir() + "/data/Database/src/KD_Parameter_EN.xml", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    CKorvexParaManger::DeleteInstance();
    ASSERT_EQ(model::LoadParameterText(ss.str(), err), 1) << err;
    for (const CKorvexPara& p : CKorvexParaManger::GetInstance()->m_vecParas) {
        std::vector<uint16_t> words = drive->get(p.RegisterAddress(), 2);
        EXPECT_EQ(ParaText::FromRegisters(p, words.data()), p.InputValue) << p.id;
        // What the drive holds is a value the program itself takes.
        std::string outside;
        EXPECT_TRUE(ParaText::CheckValue(p, ParaText::WordsValue(p, words.data()), outside)) << outside;
        // The drive lets the bus write exactly the parameters a person may write.
        EXPECT_EQ(drive->canWrite(p.RegisterAddress(), p.RegisterCount()), p.ReadWrite == 1) << p.id;
        // It takes exactly the values of the definitions' range, as the program checks them, and refuses
        // the first ones beyond; where a drive holds more than a person may type, it takes all its register
        // holds, so that what was read from it goes back.
        if (p.ReadWrite != 1)
            continue;
        const ParaText::Limits limits = ParaText::RangeLimits(p);
        const ParaText::Limits regs = ParaText::RegisterLimits(p.Form, p.RegisterCount());
        const bool holdsMore =
            std::find(kHeldBeyondTyped.begin(), kHeldBeyondTyped.end(), p.id) != kHeldBeyondTyped.end();
        for (long long v : {limits.min, limits.max, limits.min - 1, limits.max + 1, regs.min, regs.max}) {
            if (v < regs.min || v > regs.max)
                continue;
            std::string message;
            EXPECT_EQ(drive->acceptsValues(p.RegisterAddress(), ParaText::ToWords(v, p.RegisterCount())),
                      holdsMore || ParaText::CheckValue(p, v, message))
                << p.id << " " << v;
        }
    }
    // Both languages' definitions give the same ranges.
    std::ifstream cn(SourceDir() + "/data/Database/src/KD_Parameter_CN.xml", std::ios::binary);
    std::stringstream cnText;
    cnText << cn.rdbuf();
    std::vector<std::pair<std::string, std::string>> english;
    for (const CKorvexPara& p : CKorvexParaManger::GetInstance()->m_vecParas)
        english.emplace_back(p.id, p.MinMax);
    CKorvexParaManger::DeleteInstance();
    ASSERT_EQ(model::LoadParameterText(cnText.str(), err), 1) << err;
    std::vector<std::pair<std::string, std::string>> chinese;
    for (const CKorvexPara& p : CKorvexParaManger::GetInstance()->m_vecParas)
        chinese.emplace_back(p.id, p.MinMax);
    EXPECT_EQ(chinese, english);
    // Parameter initialisation puts a changed parameter back.
    drive->set(0x100, 1);
    drive->writeFromBus(DriveRegs::kFunction, {DriveRegs::kFunctionParaInit});
    drive->writeFromBus(DriveRegs::kCommand, {DriveRegs::kCommandExecute});
    EXPECT_EQ(drive->get(0x100), 400);
    CKorvexParaManger::DeleteInstance();
}
