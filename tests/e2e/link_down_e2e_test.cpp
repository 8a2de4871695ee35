// A modal window asked to act while the link is down, through the whole program (two drives on the bus, the
// program on the one at 3): the motor installation wizard's steps that need the drive, the encoder EEPROM
// dialog, the software reset dialog and the parameter editor. The main frame's menu, Online Connect
// included, takes no input while such a window is open, so the window opens the link again itself, to its own
// drive only. With the drive silent or the adapter pulled it says so once, keeps what was entered and writes
// nothing; with another drive at the address (a twin, another model) it takes nothing of it and writes
// nothing; with its drive answering it reads again what it shows and says so once; the next click goes on,
// on the drive at 3 only. Input goes through the windows; drivesim's log and registers are the evidence.
#include "app/MainMenu.h"
#include "drivesim/SetupBehaviours.h"
#include "e2e/WizardOnProgram.h"
#include "model/CKorvexParaManger.h"
#include "monitor/CAlarmDisplayDlg.h"
#include "monitor/CAlarmHistoryDlg.h"
#include "motor/CMotorInstallGuideDlg.h"
#include "motor/CMotorInstallSub4Dlg.h"
#include "motor/CMotorInstallSub5Dlg.h"
#include "motor/CMotorInstallSub6Dlg.h"
#include "motor/MotorParamTable.h"
#include "motor/WizardSteps.h"
#include "params/CDemoTab.h"
#include "params/CEditParaDlg.h"
#include "params/CParaInitSettingDlg.h"
#include "params/CUpdatePara2Dlg.h"
#include "params/ParaFile.h"
#include "setup/CAbsEncoderSetupDlg.h"
#include "setup/CAxisNameSetUp.h"
#include "setup/CMotorEeromAccessDlg.h"
#include "setup/CResetDlg.h"
#include "setup/CWriteProtectDlg.h"
#include "setup/EepromImage.h"
#include "shell/PendingStops.h"

#include <QFileDialog>
#include <QPushButton>
#include <QTabWidget>

using namespace std::chrono_literals;

namespace {

using G = CMotorInstallGuideDlg;

const std::string kBack = "The link to the drive at address 3 was down. This window opened it again and read "
                          "again from the drive what it shows; the window wrote nothing. Check the values, then try "
                          "again.";
std::string NoAnswer(const std::string& keeps) {
    return "The link to the drive at address 3 is down, and the drive does not answer there. Nothing was "
           "written" +
           (keeps.empty() ? "" : "; " + keeps) + ". Check the cable and the drive, then try again.";
}
std::string AnotherDrive(const std::string& keeps) {
    return "The link to the drive at address 3 is down, and the drive at that address now is another one "
           "(another type, model or serial number): this window did not connect to it and wrote nothing; " +
           keeps + ". Put the cable back on the drive this window was opened for, then try again.";
}
const std::string kWizardKeeps = "the wizard keeps what was entered on its pages";

// How the link is down when the engineer clicks, and what is at the address when it could come back.
enum class Down {
    Silent,        // the drives stop answering; then they answer again
    AdapterPulled, // the adapter is pulled (the program hears of its removal); then it is plugged back
    Twin,          // the drives fall silent; the cable is moved to a twin of the drive at 3 (another serial)
    AnotherModel,  // the same, to a drive of another model text
};
const char* DownName(Down down) {
    switch (down) {
    case Down::Silent:
        return "the drive silent";
    case Down::AdapterPulled:
        return "the adapter pulled";
    case Down::Twin:
        return "a twin at the address";
    case Down::AnotherModel:
        return "another model at the address";
    }
    return "?";
}

// A step of the wizard that needs its drive: the wizard's step its control is on, the control, and whether
// the step went on after the click made from log index `from`.
struct Step {
    const char* name;
    int at;
    std::function<QWidget*(G&)> control;
    std::function<bool(G&, size_t from)> wentOn;
};

class LinkDown : public WizardOnProgram {
protected:
    void SetUp() override {
        WizardOnProgram::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(start());
        // Every register a wizard step writes, to set the drive back after a cell that downloaded.
        SimSlave* drive = m_sim->slave(m_motionSlave);
        for (const auto& [addr, count] : kWritten)
            m_opening.push_back(drive->get(addr, count));
    }

    // The link goes down as `down` says; afterwards the program knows it is down.
    void takeDown(Down down) {
        if (down == Down::AdapterPulled) {
            m_sim->pullAdapter();
            ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 0; }, 15s)) << "the I/O error lost no link";
            FrameServices::WaitForTickEnd();
            DeviceWatcher::fakeRemoval(kAdapterName);
            return;
        }
        for (int address : m_drives)
            m_sim->setFault(address, SimFault::noReply());
        ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 0; }));
        FrameServices::WaitForTickEnd();
        if (down == Down::Silent)
            return;
        for (int address : m_drives)
            m_sim->clearFault(address);
        SimSlave& drive = *m_sim->slave(m_motionSlave);
        m_cableFrom = {drive.text(0xC800, 8), drive.text(0xC808, 8)};
        if (down == Down::Twin)
            drive.setText(0xC808, 8, kTwinSerial);
        else
            drive.setText(0xC800, 8, kAnotherModel);
    }
    // The window's drive can be reached again: it answers, the adapter is back (the program is not told: the
    // window's own click opens it), or the cable is back on it.
    void bringBack(Down down) {
        if (down == Down::AdapterPulled) {
            std::string err;
            ASSERT_TRUE(m_sim->plugAdapter(err)) << err;
            return;
        }
        if (down == Down::Silent) {
            for (int address : m_drives)
                m_sim->clearFault(address);
            return;
        }
        m_sim->slave(m_motionSlave)->setText(0xC800, 8, m_cableFrom.first);
        m_sim->slave(m_motionSlave)->setText(0xC808, 8, m_cableFrom.second);
    }
    // What the first click says, the link down as `down` left it.
    static std::string Refusal(Down down, const std::string& keeps) {
        return down == Down::Twin || down == Down::AnotherModel ? AnotherDrive(keeps) : NoAnswer(keeps);
    }

    // The click with the link down, the click once it can come back, the click that goes on; the drive at 3
    // is set back afterwards.
    void RunCell(const Step& step, Down down) {
        SCOPED_TRACE(std::string(step.name) + " / " + DownName(down));
        const size_t from = m_sim->log().size();
        const std::string identity = PendingStops::ConnectedIdentity();
        bool reached = false;
        RunWizard(
            [&](G& w) {
                ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
                ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, step.at));
                QWidget* control = step.control(w);
                ASSERT_NO_FATAL_FAILURE(takeDown(down));
                const size_t lost = m_sim->log().size();
                m_messages.clear();
                clickThroughWindow(control);
                EXPECT_EQ(m_messages.texts(), std::vector<std::string>{Refusal(down, kWizardKeeps)});
                EXPECT_TRUE(w.isVisible());
                EXPECT_EQ(w.m_nStep, step.at) << "the step went on with the link down";
                EXPECT_EQ(g_bConnected.load(), 0) << "a link opened to another drive";
                EXPECT_EQ(PendingStops::ConnectedIdentity(), identity) << "another drive was taken";

                ASSERT_NO_FATAL_FAILURE(bringBack(down));
                const size_t back = m_sim->log().size();
                m_messages.clear();
                clickThroughWindow(control);
                EXPECT_EQ(m_messages.texts(), std::vector<std::string>{kBack});
                EXPECT_EQ(g_bConnected.load(), 1) << "the link did not come back";
                EXPECT_EQ(w.m_nStep, step.at) << "the step went on by itself";
                EXPECT_TRUE(anyAt(requestsFrom(back), {0xC00E})) << "the wizard did not read again";
                EXPECT_TRUE(writesTo(m_motionSlave, lost).empty()) << "written before the click that goes on";

                const size_t goOn = m_sim->log().size();
                m_messages.clear();
                clickThroughWindow(control);
                reached = true;
                EXPECT_TRUE(step.wentOn(w, goOn)) << WizardState(w);
                // The step's own words (a detection's caution) only.
                for (const std::string& said : m_messages.texts())
                    EXPECT_EQ(said.find("The link to the drive"), std::string::npos) << said;
                for (const SimRequest& r : requestsFrom(lost))
                    EXPECT_NE(r.slave, otherSlave()) << "the drive at 1 was asked";
            },
            {});
        EXPECT_TRUE(reached);
        EXPECT_TRUE(waitFor([] { return !PendingStops::Any(); }, 3s)) << "something kept did not go";
        EXPECT_TRUE(waitFor([this] { return motion().idle(); }, 3s));
        EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "written to the drive at 1";
        SimSlave* drive = m_sim->slave(m_motionSlave);
        for (size_t i = 0; i < kWritten.size(); ++i)
            drive->set(kWritten[i].first, m_opening[i]);
    }

    bool wroteAt(int addr, size_t from) const {
        const std::vector<SimRequest> writes = writesTo(m_motionSlave, from);
        return std::any_of(writes.begin(), writes.end(), [addr](const SimRequest& r) { return r.address == addr; });
    }
    bool holdsTheNewMotor(const G& w) {
        for (int row = 0; row < kMotorParamCount; ++row)
            if (m_sim->slave(m_motionSlave)->get(MotorParamAddress(row)) != w.m_wParaAfter[row])
                return false;
        return true;
    }

    // The wizard's steps that need the drive.
    std::vector<Step> Steps() {
        return {
            {"page 4's Next", 3, [](G& w) { return w.item(G::IDC_NEXT); },
             [this](G& w, size_t) { return w.m_nStep == 4 && holdsTheNewMotor(w); }},
            {"page 5's Next", 4, [](G& w) { return w.item(G::IDC_NEXT); },
             [this](G& w, size_t from) { return w.m_nStep == 5 && wroteAt(0x0080, from); }},
            {"OK", 6, [](G& w) { return w.item(G::IDC_NEXT); },
             [this](G& w, size_t) { return !w.isVisible() && w.result() == QDialog::Accepted && holdsTheNewMotor(w); }},
            {"the phase detection's Start", 4, [](G& w) { return w.Page5().item(CMotorInstallSub5Dlg::IDC_START); },
             [this](G&, size_t) { return waitFor([this] { return motion().moving; }, 3s); }},
            {"the pole detection's Start", 5, [](G& w) { return w.Page6().item(CMotorInstallSub6Dlg::IDC_START); },
             [this](G&, size_t) {
                 return waitFor([this] { return motion().moving && motion().function == 0x1080; }, 3s);
             }},
            {"page 4's Upload", 3, [](G& w) { return w.Page4().item(MotorParamListPage::IDC_UPLOAD); },
             [this](G&, size_t from) { return anyAt(requestsFrom(from), {0x0F02}); }},
        };
    }

    // The registers (start, count) the wizard's steps write: the motor rows, Pn080 and the name block.
    const std::vector<std::pair<int, int>> kWritten = {{0x0E00, 0x10}, {0x0F00, 0x20}, {0x0080, 1},
                                                       {0x3050, 16}};
    std::vector<std::vector<uint16_t>> m_opening;
    std::pair<std::string, std::string> m_cableFrom;
};

} // namespace

// Each step of the wizard that needs its drive, clicked while the drive is silent: one box says the link is
// down and the wizard keeps its pages, nothing is written; the drive answering again, the click opens the link
// to it, reads again and says so, writing nothing; the next click goes on there.
TEST_F(LinkDown, EveryWizardStepOpensTheLinkAgainToItsDrive) {
    for (const Step& step : Steps()) {
        RunCell(step, Down::Silent);
        if (HasFatalFailure())
            return;
    }
}

// The wizard opened offline (Disconnect chosen), its pages filled in, then page 4's Next: one box says
// nothing was read or written, that the wizard keeps its pages, and that the way to a drive is Online Connect
// before the wizard opens; the wizard stays on page 4 and nothing reaches the bus.
TEST_F(LinkDown, AWizardOpenedOfflineNamesTheWayToADrive) {
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    ASSERT_EQ(g_bOnlineMode.load(), 0);
    const size_t offline = m_sim->log().size();
    bool reached = false;
    RunWizard(
        [&](G& w) {
            ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
            ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 3));
            m_messages.clear();
            clickThroughWindow(w.item(G::IDC_NEXT));
            reached = true;
            EXPECT_EQ(w.m_nStep, 3);
            EXPECT_EQ(
                m_messages.texts(),
                std::vector<std::string>{
                    "The program works offline: no drive is connected, and nothing was read from or written "
                    "to one; " +
                    kWizardKeeps +
                    ". This window, opened offline, works on no drive: keep what you need of it with its "
                    "Save, then connect with Online Connect and open it again."});
            EXPECT_TRUE(w.Page4().item(MotorParamListPage::IDC_SAVE)->isEnabled()) << "the Save it names";
            clickThroughWindow(w.item(G::IDC_CANCEL));
        },
        {});
    EXPECT_TRUE(reached);
    EXPECT_TRUE(requestsFrom(offline).empty()) << "the wizard opened offline reached the bus";
}

// OK and page 4's Next with the adapter pulled: the port does not open, said once; the adapter plugged back
// (the program not told), the click opens the link again itself; the next click downloads to the drive at 3.
TEST_F(LinkDown, AWizardStepWithTheAdapterPulledOpensTheLinkOnceItIsBack) {
    for (const Step& step : Steps()) {
        if (std::string(step.name) != "OK" && std::string(step.name) != "page 4's Next")
            continue;
        RunCell(step, Down::AdapterPulled);
        if (HasFatalFailure())
            return;
    }
}

// OK with a twin of the drive at the address, page 4's Next with a drive of another model there: the wizard
// takes nothing of it (the link stays down, the program still the wizard's drive's), writes nothing and says
// so; the cable back, the click opens the link to the wizard's drive, and the next one downloads there.
TEST_F(LinkDown, AWizardStepFindingAnotherDriveAtTheAddressTakesNothingOfIt) {
    for (const Step& step : Steps()) {
        if (std::string(step.name) == "OK")
            RunCell(step, Down::Twin);
        else if (std::string(step.name) == "page 4's Next")
            RunCell(step, Down::AnotherModel);
        if (HasFatalFailure())
            return;
    }
}

// OK whose download meets no answer at PnF06: the link is lost on the way, and the one box says so, with what
// the drive may hold and what was not written. The next OK opens the link again and reads again; the one after
// it downloads the whole motor.
TEST_F(LinkDown, ADownloadThatLosesTheLinkSaysWhatItLeft) {
    bool reached = false;
    RunWizard(
        [&](G& w) {
            ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
            ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 6));
            m_sim->setRegisterFault(m_motionSlave, 6, 0x0F06, SimFault::noReply());
            m_messages.clear();
            clickThroughWindow(w.item(G::IDC_NEXT));
            m_sim->clearRegisterFaults(m_motionSlave);
            EXPECT_EQ(g_bConnected.load(), 0);
            ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
            EXPECT_EQ(m_messages.texts().front().rfind("Communication timeout(0x10F7)!\nWhether the drive took "
                                                       "PnF06 is not known.\nNot written: PnF07, ",
                                                       0),
                      0u)
                << m_messages.texts().front();
            EXPECT_TRUE(w.isVisible());
            m_messages.clear();
            clickThroughWindow(w.item(G::IDC_NEXT));
            EXPECT_EQ(m_messages.texts(), std::vector<std::string>{kBack});
            clickThroughWindow(w.item(G::IDC_NEXT));
            reached = true;
            EXPECT_FALSE(w.isVisible());
            EXPECT_EQ(w.result(), QDialog::Accepted);
            EXPECT_TRUE(holdsTheNewMotor(w));
        },
        {});
    EXPECT_TRUE(reached);
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
}

// The encoder EEPROM dialog (as the wizard's last page opens it) with the drive silent: Upload says the link
// is down and writes nothing, and that the window keeps what was typed once something was. The drive
// answering again, Download opens the link again and reads the encoder, writing nothing to it; the next
// Download writes the model typed.
TEST_F(LinkDown, TheEncoderEepromDialogOpensTheLinkAgainToItsDrive) {
    SimSlave* drive = m_sim->slave(m_motionSlave);
    drive->setFunctionsNeverComplete(false);
    std::vector<uint16_t> words(SetupRegs::kEepromWords, 0);
    words[0] = EepromImage::kMarker;
    const std::vector<uint16_t> model = EepromImage::ModelWords("KM-OLD");
    std::copy(model.begin(), model.end(), words.begin() + 48);
    drive->set(SetupRegs::kEepromStore, words);
    const auto stored = [drive] {
        return EepromImage::ModelOf(drive->get(SetupRegs::kEepromStore, SetupRegs::kEepromWords).data());
    };
    bool reached = false;
    RunEepromDialog([&](QWidget& window) {
        auto& d = static_cast<CMotorEeromAccessDlg&>(window);
        ASSERT_EQ(d.m_strModelCur, "KM-OLD");
        ASSERT_NO_FATAL_FAILURE(takeDown(Down::Silent));
        const size_t lost = m_sim->log().size();
        m_messages.clear();
        clickThroughWindow(d.item(2416));
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{NoAnswer("")});
        m_messages.clear();
        typeKeysThroughWindow(d.item(2414), "KM-NEW");
        clickThroughWindow(d.item(2416));
        EXPECT_EQ(m_messages.texts(),
                  std::vector<std::string>{NoAnswer("this window keeps what was typed in it")});
        EXPECT_TRUE(writesTo(m_motionSlave, lost).empty());
        ASSERT_NO_FATAL_FAILURE(bringBack(Down::Silent));
        m_messages.clear();
        clickThroughWindow(d.item(2354));
        // Its read enters the drive's function and leaves it: it changed no setting.
        std::string back = kBack;
        back.replace(back.find("the window wrote nothing"), 24, "the window changed no setting");
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{back});
        EXPECT_EQ(stored(), "KM-OLD") << "written on the click that opened the link";
        EXPECT_TRUE(anyAt(requestsFrom(lost), {SetupRegs::kEepromImage})) << "the encoder was not read";
        m_messages.clear();
        clickThroughWindow(d.item(2354));
        reached = true;
        EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    });
    EXPECT_TRUE(reached);
    EXPECT_EQ(stored(), "KM-NEW");
    EXPECT_TRUE(waitFor([this] { return motion().idle(); }, 3s));
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
    drive->setFunctionsNeverComplete(true);
}

// The software reset dialog's button with the drive silent: said once, nothing written; the drive answering
// again, the button opens the link again and says so; the next press resets the drive at 3.
TEST_F(LinkDown, TheSoftwareResetDialogOpensTheLinkAgainToItsDrive) {
    bool reached = false;
    size_t goOn = 0;
    RunInModal<CResetDlg>(
        [] {
            CResetDlg dlg;
            TemplateDialog::RunModal(dlg);
        },
        [&](QWidget& window) {
            auto& d = static_cast<CResetDlg&>(window);
            ASSERT_NO_FATAL_FAILURE(takeDown(Down::Silent));
            const size_t lost = m_sim->log().size();
            m_messages.clear();
            clickThroughWindow(d.m_btnReset);
            EXPECT_EQ(m_messages.texts(), std::vector<std::string>{NoAnswer({})});
            ASSERT_NO_FATAL_FAILURE(bringBack(Down::Silent));
            m_messages.clear();
            clickThroughWindow(d.m_btnReset);
            EXPECT_EQ(m_messages.texts(),
                      std::vector<std::string>{"The link to the drive at address 3 was down. This window opened "
                                               "it again; the window wrote nothing. Try again."});
            EXPECT_EQ(g_bConnected.load(), 1);
            EXPECT_TRUE(writesTo(m_motionSlave, lost).empty());
            goOn = m_sim->log().size();
            clickThroughWindow(d.m_btnReset);
            reached = true;
        });
    ASSERT_TRUE(reached);
    const std::vector<SimRequest> writes = writesTo(m_motionSlave, goOn);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front().address, 0x2000);
    EXPECT_EQ(writes.front().values, std::vector<uint16_t>{0x2006});
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
}

// The alarm display's Reset and its history's Clear with the drive silent: each said once, nothing written;
// the drive answering again, the button opens the link again to the display's drive, reads again what it
// shows and says so; the next press resets the alarm on the drive at 3.
TEST_F(LinkDown, TheAlarmDisplayOpensTheLinkAgainToItsDrive) {
    bool reached = false;
    size_t goOn = 0;
    RunInModal<CAlarmDisplayDlg>(
        [this] { EXPECT_TRUE(runMenuCommand(ID_DISPLAY_ALARM)); },
        [&](QWidget& window) {
            auto& d = static_cast<CAlarmDisplayDlg&>(window);
            auto* tabs = d.findChild<QTabWidget*>();
            ASSERT_NE(tabs, nullptr);
            QWidget* reset = d.item(CAlarmDisplayDlg::IDC_RESET);
            QWidget* clear = d.HistoryPage()->item(CAlarmHistoryDlg::IDC_CLEAR);
            ASSERT_NO_FATAL_FAILURE(takeDown(Down::Silent));
            const size_t lost = m_sim->log().size();
            for (QWidget* button : {reset, clear}) {
                if (button == clear)
                    tabs->setCurrentWidget(d.HistoryPage());
                m_messages.clear();
                clickThroughWindow(button);
                EXPECT_EQ(m_messages.texts(), std::vector<std::string>{NoAnswer({})});
            }
            ASSERT_NO_FATAL_FAILURE(bringBack(Down::Silent));
            m_messages.clear();
            clickThroughWindow(reset);
            EXPECT_EQ(m_messages.texts(), std::vector<std::string>{kBack});
            EXPECT_EQ(g_bConnected.load(), 1);
            EXPECT_TRUE(writesTo(m_motionSlave, lost).empty());
            goOn = m_sim->log().size();
            m_messages.clear();
            clickThroughWindow(reset);
            reached = true;
        });
    ASSERT_TRUE(reached);
    EXPECT_FALSE(writesTo(m_motionSlave, goOn).empty()) << "the alarm was not reset once the link was back";
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
}

// The parameter editor with a typed value, the drive silent: Write says the link is down and that Save keeps
// the edit; Save then writes the file, the edit in it, the editor's drive named. The drive answering again,
// Write opens the link, reads again (the edit stays) and says so; the next Write sends the edit to the drive
// at 3.
TEST_F(LinkDown, TheParameterEditorOpensTheLinkAgainAndSaveWorksWithoutIt) {
    const std::string file = path("edits.vozi");
    std::string typed;
    bool reached = false;
    m_runModal = [&](QDialog& d) -> std::optional<int> {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            // The platform's file dialog, answered as a modal script: the file is chosen in it.
            files->selectFile(QString::fromStdString(file));
            return int(QDialog::Accepted);
        }
        if (auto* number = dynamic_cast<CUpdatePara2Dlg*>(&d))
            return execWithScript(*number, [number] {
                ClickArrowThroughWindow(number->item(CUpdatePara2Dlg::IDC_SPIN), Qt::UpArrow);
                clickThroughWindow(number->item(CUpdatePara2Dlg::IDOK_BUTTON));
            });
        auto* editor = dynamic_cast<CEditParaDlg*>(&d);
        if (!editor)
            return std::nullopt;
        return execWithScript(*editor, [&, editor] {
            editor->activateWindow();
            CGeneralBasicGridCtrl* all = editor->m_vecGrids[0];
            const int row = all->FindParaRow("Pn100");
            editor->m_wndTab->setCurrentWidget(all);
            const QModelIndex cell = all->model()->index(row, all->ValueColumn());
            all->scrollTo(cell);
            QCoreApplication::processEvents();
            doubleClickThroughWindow(all->viewport(), all->visualRect(cell).center());
            typed = all->cellText(row, all->ValueColumn()).toStdString();
            ASSERT_NE(typed, "400");
            ASSERT_EQ(all->StateOf(row), ValueState::Edited);

            ASSERT_NO_FATAL_FAILURE(takeDown(Down::Silent));
            const size_t lost = m_sim->log().size();
            m_messages.clear();
            clickThroughWindow(editor->m_btnWrite);
            EXPECT_EQ(m_messages.texts(), std::vector<std::string>{NoAnswer(
                                              "the edits stay in this window, and Save parameter file writes "
                                              "them to a file")});
            m_messages.clear();
            clickThroughWindow(editor->item(CEditParaDlg::IDC_SAVE));
            EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
            std::string bytes, err, problem;
            ParaFileContent content;
            EXPECT_TRUE(ParaFile::ReadWholeFile(file, bytes, err)) << err;
            EXPECT_TRUE(ParaFile::Parse(bytes, content, problem)) << problem;
            EXPECT_EQ(content.servoType, "KD2-01A");
            const auto saved = std::find_if(content.entries.begin(), content.entries.end(),
                                            [](const ParaFileEntry& e) { return e.id == "Pn100"; });
            ASSERT_NE(saved, content.entries.end());
            EXPECT_EQ(std::to_string(saved->value), typed);

            ASSERT_NO_FATAL_FAILURE(bringBack(Down::Silent));
            // The link opened again goes down again as the editor reads its values: one box says the window
            // wrote nothing (what was kept for the drive may have gone there first) and keeps its edits, then
            // what the read missed.
            m_sim->setRegisterFault(m_motionSlave, 3, 0x000, SimFault::noReply());
            m_messages.clear();
            clickThroughWindow(editor->m_btnWrite);
            m_sim->clearRegisterFaults(m_motionSlave);
            ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
            EXPECT_EQ(
                m_messages.texts().back().rfind(
                    "The link to the drive at address 3 was down. This window opened it again, but the link "
                    "went down again as the window read what it shows; the window wrote nothing; the edits "
                    "stay in this window, and Save parameter file writes them to a file. Check the cable and "
                    "the drive, then try again.\n\n",
                    0),
                0u)
                << m_messages.texts().back();
            EXPECT_NE(m_messages.texts().back().find("The parameters not read are marked"), std::string::npos);
            EXPECT_EQ(g_bConnected.load(), 0);
            m_messages.clear();
            clickThroughWindow(editor->m_btnWrite);
            // Read again, the editor kept the edit, and says so.
            EXPECT_EQ(m_messages.texts(),
                      std::vector<std::string>{
                          "The link to the drive at address 3 was down. This window opened it again and read "
                          "again from the drive what it shows (all but what was typed or loaded in the "
                          "window, which was kept: Pn100 = " +
                          typed + "); the window wrote nothing. Check the values, then try again."});
            EXPECT_TRUE(writesTo(m_motionSlave, lost).empty());
            EXPECT_EQ(all->cellText(row, all->ValueColumn()).toStdString(), typed) << "the edit was lost";
            m_messages.clear();
            clickThroughWindow(editor->m_btnWrite);
            reached = true;
            EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
        });
    };
    ASSERT_TRUE(runMenuCommand(ID_EDIT_PARAMETER));
    m_runModal = {};
    ASSERT_TRUE(reached);
    EXPECT_EQ(std::to_string(m_sim->slave(m_motionSlave)->get(0x100)), typed);
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
}

// The setup menu's modal windows that write what the engineer set (the axis name, the write protection) or
// run a function (the absolute encoder setup), asked to act with the drive silent: one box says the link is
// down and what the window keeps, nothing is written; the drive answering again, the click opens the link to
// it, reads again what the window shows and says so; the next click writes on the drive at 3 only.
TEST_F(LinkDown, TheSetupWindowsOpenTheLinkAgainToTheirDrive) {
    const struct {
        const char* name;
        std::function<void(const std::function<void(QWidget&)>&)> open;
        std::function<QWidget*(QWidget&)> prepare; // sets the window up and gives the control that writes
        std::string keeps;
        std::string back;
        int written; // the register the next click writes; 0: the click opens a confirmation not followed here
    } cases[] = {
        {"axis name", OpenedFromMenu<CAxisNameSetUp>(ID_AXIS_NAME),
         [this](QWidget& w) -> QWidget* {
             auto& d = static_cast<CAxisNameSetUp&>(w);
             EXPECT_TRUE(typeAxisName(d, "CONVEYOR"));
             EXPECT_TRUE(tickAxisNameRow(d));
             return d.m_btnWrite;
         },
         // The name typed stays over the read again, and the box names it.
         "this window keeps the axis name typed",
         "The link to the drive at address 3 was down. This window opened it again and read again from the "
         "drive "
         "what it shows (all but what was typed or loaded in the window, which was kept: the axis name = "
         "CONVEYOR); the window wrote nothing. Check the values, then try again.",
         0x3000},
        {"write protection", OpenedFromMenu<CWriteProtectDlg>(ID_WRITE_PROTECTION),
         [](QWidget& w) -> QWidget* { return static_cast<CWriteProtectDlg&>(w).item(1227); }, "", kBack,
         0x2003},
        {"absolute encoder setup", OpenedFromMenu<CAbsEncoderSetupDlg>(ID_ABSOLUTE_ENCODER_RESET),
         [](QWidget& w) -> QWidget* { return static_cast<CAbsEncoderSetupDlg&>(w).m_btnExecute; }, "", kBack,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool reached = false;
        const size_t from = m_sim->log().size();
        c.open([&](QWidget& w) {
            QWidget* control = c.prepare(w);
            ASSERT_NO_FATAL_FAILURE(takeDown(Down::Silent));
            const size_t lost = m_sim->log().size();
            m_messages.clear();
            clickThroughWindow(control);
            EXPECT_EQ(m_messages.texts(), std::vector<std::string>{NoAnswer(c.keeps)});
            EXPECT_EQ(g_bConnected.load(), 0);
            ASSERT_NO_FATAL_FAILURE(bringBack(Down::Silent));
            m_messages.clear();
            clickThroughWindow(control);
            EXPECT_EQ(m_messages.texts(), std::vector<std::string>{c.back});
            EXPECT_EQ(g_bConnected.load(), 1);
            EXPECT_TRUE(writesTo(m_motionSlave, lost).empty()) << "written on the click that opened the link";
            if (c.written != 0) {
                const size_t goOn = m_sim->log().size();
                clickThroughWindow(control);
                EXPECT_TRUE(wroteAt(c.written, goOn)) << ::testing::PrintToString(m_messages.texts());
            }
            reached = true;
            if (w.isVisible())
                windowOf(&w)->close();
        });
        EXPECT_TRUE(reached);
        EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "written to the drive at 1";
        ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 1; }, 3s));
    }
}

// The write protection's Apply with the cable moved to a twin of its drive: the box says the window kept
// nothing while no digit was set, and names the value set once one was; nothing reaches the twin. With the
// cable back, Apply opens the link to its own drive.
TEST_F(LinkDown, TheWriteProtectionSaysItKeepsAValueOnlyOnceOneWasSet) {
    bool reached = false;
    OpenedFromMenu<CWriteProtectDlg>(ID_WRITE_PROTECTION)([&](QWidget& w) {
        auto& d = static_cast<CWriteProtectDlg&>(w);
        ASSERT_NO_FATAL_FAILURE(takeDown(Down::Twin));
        const size_t lost = m_sim->log().size();
        m_messages.clear();
        clickThroughWindow(d.item(1227));
        EXPECT_EQ(
            m_messages.texts(),
            std::vector<std::string>{
                "The link to the drive at address 3 is down, and the drive at that address now is another "
                "one (another type, model or serial number): this window did not connect to it and wrote "
                "nothing. Put the cable back on the drive this window was opened for, then try again."});
        clickThroughWindow(d.item(1236));
        m_messages.clear();
        clickThroughWindow(d.item(1227));
        EXPECT_EQ(m_messages.texts(),
                  std::vector<std::string>{AnotherDrive("this window keeps the value set")});
        EXPECT_EQ(g_bConnected.load(), 0);
        EXPECT_TRUE(writesTo(m_motionSlave, lost).empty());
        ASSERT_NO_FATAL_FAILURE(bringBack(Down::Twin));
        m_messages.clear();
        clickThroughWindow(d.item(1227));
        EXPECT_EQ(g_bConnected.load(), 1);
        reached = true;
        if (w.isVisible())
            windowOf(&w)->close();
    });
    EXPECT_TRUE(reached);
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
}

// The parameter editor's Initialise with the drive silent: one box says the link is down and that the edits
// stay, before either confirmation, and nothing is written. The drive answering again, Initialise opens the
// link again to the editor's drive and says so, still before the confirmations; the next Initialise asks
// both and initialises the drive at 3. The link going while the confirmations are open is said after them,
// the same way.
TEST_F(LinkDown, TheParameterEditorsInitialiseSaysTheLinkIsDownBeforeItsConfirmations) {
    const std::string keeps =
        "the edits stay in this window, and Save parameter file writes them to a file";
    std::vector<std::string> asked;
    bool reached = false;
    bool goesAtSecondConfirmation = false;
    size_t goOn = 0;
    m_runModal = [&](QDialog& d) -> std::optional<int> {
        auto* editor = dynamic_cast<CEditParaDlg*>(&d);
        if (!editor) {
            asked.push_back(d.metaObject()->className());
            if (goesAtSecondConfirmation && dynamic_cast<CParaInitSettingDlg*>(&d)) {
                goesAtSecondConfirmation = false;
                takeDown(Down::Silent);
                bringBack(Down::Silent);
            }
            return std::nullopt;
        }
        return execWithScript(*editor, [&, editor] {
            editor->activateWindow();
            QWidget* initialise = editor->item(CEditParaDlg::IDC_INIT);
            ASSERT_NO_FATAL_FAILURE(takeDown(Down::Silent));
            const size_t lost = m_sim->log().size();
            m_messages.clear();
            clickThroughWindow(initialise);
            EXPECT_EQ(m_messages.texts(), std::vector<std::string>{NoAnswer(keeps)});
            EXPECT_TRUE(asked.empty()) << "confirmations asked with the link down: "
                                       << ::testing::PrintToString(asked);
            ASSERT_NO_FATAL_FAILURE(bringBack(Down::Silent));
            m_messages.clear();
            clickThroughWindow(initialise);
            EXPECT_EQ(m_messages.texts(), std::vector<std::string>{kBack});
            EXPECT_EQ(g_bConnected.load(), 1);
            EXPECT_TRUE(asked.empty()) << ::testing::PrintToString(asked);
            EXPECT_TRUE(writesTo(m_motionSlave, lost).empty());
            // The link goes while the second confirmation is open, and the drive answers again: after both
            // are confirmed Initialise opens the link again to the editor's drive and says so, writing
            // nothing.
            goesAtSecondConfirmation = true;
            const size_t confirming = m_sim->log().size();
            m_messages.clear();
            clickThroughWindow(initialise);
            EXPECT_FALSE(goesAtSecondConfirmation) << "the second confirmation was not asked";
            EXPECT_EQ(m_messages.texts(), std::vector<std::string>{kBack});
            EXPECT_EQ(g_bConnected.load(), 1);
            EXPECT_TRUE(writesTo(m_motionSlave, confirming).empty()) << "written after the link went";
            goOn = m_sim->log().size();
            asked.clear();
            m_messages.clear();
            clickThroughWindow(initialise);
            reached = true;
        });
    };
    ASSERT_TRUE(runMenuCommand(ID_EDIT_PARAMETER));
    m_runModal = {};
    ASSERT_TRUE(reached);
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[0], "CParaInitWarningDlg");
    EXPECT_EQ(asked[1], "CParaInitSettingDlg");
    const std::vector<SimRequest> writes = writesTo(m_motionSlave, goOn);
    EXPECT_TRUE(std::any_of(writes.begin(), writes.end(), [](const SimRequest& r) {
        return r.address == 0x2000 && r.values == std::vector<uint16_t>{0x1005};
    })) << "the drive at 3 was not initialised";
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
}
