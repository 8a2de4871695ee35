// The parameter editor opened from the main frame's menu while the poll runs on its thread: its read-all
// over a line paced at 19200 bit/s, and the link lost in the middle of it.
#include "ProgramOnSim.h"
#include "app/MainMenu.h"
#include "model/CKorvexParaManger.h"
#include "params/CEditParaDlg.h"

#include <atomic>

namespace {

class ParamsProgram : public ProgramOnSim {
protected:
    // The editor's run: what it showed when it had opened, then closed as its close box would.
    void editorOpens(const std::function<void(CEditParaDlg&)>& look) {
        DialogRunner::setHook([this, look](QDialog& d) {
            if (auto* login = dynamic_cast<CLoginDlg*>(&d))
                return connectThroughWindow(*login);
            if (auto* editor = dynamic_cast<CEditParaDlg*>(&d)) {
                look(*editor);
                ++m_editorRuns;
            }
            return int(QDialog::Rejected);
        });
    }
    int m_editorRuns = 0;
};

} // namespace

// The read-all does not hold the GUI thread: on a slow line, with the poll running, what is posted to the
// GUI thread (paints, the poll's window updates) is handled while the editor's requests are under way.
TEST_F(ParamsProgram, ReadAllLetsTheWindowsRun) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForRequestAt(kPanelAddresses, 0));
    m_sim->setPacing(2400);
    // From the read of the first parameter to that of the last (PnE01 at user level 0).
    std::atomic<bool> reading{false};
    m_sim->slave(1)->onRead(0x000, [&reading](SimSlave&, int) { reading = true; });
    m_sim->slave(1)->onRead(0xE01, [&reading](SimSlave&, int) { reading = false; });
    std::atomic<bool> done{false};
    std::atomic<int> handledWhileReading{0};
    std::thread poster([&] {
        while (!done) {
            QMetaObject::invokeMethod(qApp, [&] { handledWhileReading += reading ? 1 : 0; });
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    editorOpens([&](CEditParaDlg& editor) {
        const auto* all = editor.m_vecGrids[0];
        EXPECT_EQ(all->cellText(all->FindParaRow("Pn100"), 5), "400");
        EXPECT_NE(all->StateOf(all->FindParaRow("Pn585")), ValueState::NotRead);
    });
    ASSERT_TRUE(runMenuCommand(ID_EDIT_PARAMETER));
    done = true;
    poster.join();
    QCoreApplication::processEvents();
    m_sim->slave(1)->onRead(0x000, {});
    m_sim->slave(1)->onRead(0xE01, {});
    ASSERT_EQ(m_editorRuns, 1);
    EXPECT_GE(handledWhileReading.load(), 5);
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
}

// The drive falls silent once the read-all has reached the Pn4 group: the editor opens with the parameters it
// could not read marked, says so, and sends none of them.
TEST_F(ParamsProgram, LinkLostAtPn400DuringTheReadAllMarksWhatWasNotRead) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForRequestAt(kPanelAddresses, 0));
    m_sim->setPacing(19200);
    const auto& paras = CKorvexParaManger::GetInstance()->m_vecParas;
    const auto pn4 = std::find_if(paras.begin(), paras.end(),
                                  [](const CKorvexPara& p) { return p.RegisterAddress() >= 0x400 && p.Role <= g_nUserLevel; });
    ASSERT_NE(pn4, paras.end());
    std::atomic<bool> reached{false};
    m_sim->slave(1)->onRead(pn4->RegisterAddress(), [&reached](SimSlave&, int) { reached = true; });
    std::atomic<bool> done{false};
    std::thread silencer([&] {
        while (!reached && !done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (reached)
            m_sim->setFault(1, SimFault::noReply());
    });
    std::vector<std::string> unread;
    std::string lastShown;
    editorOpens([&](CEditParaDlg& editor) {
        const auto* all = editor.m_vecGrids[0];
        for (const CKorvexPara& p : CKorvexParaManger::GetInstance()->m_vecParas) {
            const int row = all->FindParaRow(p.id);
            if (row >= 0)
                lastShown = p.id;
            if (row >= 0 && all->StateOf(row) == ValueState::NotRead)
                unread.push_back(p.id);
        }
        const size_t before = m_sim->log().size();
        editor.OnSelectAll();
        editor.OnWriteParameters();
        EXPECT_TRUE(writesTo(1, before).empty());
    });
    ASSERT_TRUE(runMenuCommand(ID_EDIT_PARAMETER));
    done = true;
    silencer.join();
    ASSERT_EQ(m_editorRuns, 1);
    ASSERT_TRUE(reached.load());
    // Everything from some request at or after the Pn4 group on is marked, nothing before it.
    ASSERT_FALSE(unread.empty());
    EXPECT_GE(CKorvexParaManger::GetInstance()->FindPara(unread.front()).RegisterAddress(), 0x400);
    EXPECT_EQ(unread.back(), lastShown);
    ASSERT_FALSE(m_messages.texts().empty());
    const std::string said = m_messages.texts()[0];
    EXPECT_EQ(said.rfind("读取参数Pn", 0), 0u) << said;
    EXPECT_NE(said.find("The parameters not read are marked; they are neither written nor saved: " + unread.front()),
              std::string::npos)
        << said;
    m_sim->clearFault(1);
}
