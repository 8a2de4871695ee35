// The window road table's rows of the motor installation and the setup dialogs it opens: the wizard, left on
// its phase detection page after page 4's download with a detection running; the pole detection dialog, left
// with its inching detection running; the encoder EEPROM dialog, as the wizard's last page opens it; and the
// absolute encoder setup, from the menu. Each is left open while the program moves to the other drive, while
// the link is lost and comes back, while the drive restarts during the outage, and while the adapter comes
// back on another drive at the same address (another model, or a twin); then its writing controls are clicked
// through the window, then it is closed by its close box. A value the drive changed after the window read it
// is what a later write is computed from, never the one read before the road.
#include "app/MainMenu.h"
#include "drivesim/SetupBehaviours.h"
#include "e2e/WizardOnProgram.h"
#include "motor/CMotorInstallGuideDlg.h"
#include "motor/CMotorInstallSub5Dlg.h"
#include "motor/CPolarityDetctDlg.h"
#include "motor/MotorParamListPage.h"
#include "motor/MotorParamTable.h"
#include "motor/WizardSteps.h"
#include "setup/CAbsEncoderSetupDlg.h"
#include "setup/CMotorEeromAccessDlg.h"
#include "setup/EepromImage.h"

#include <QPushButton>

using namespace std::chrono_literals;

namespace {

using G = CMotorInstallGuideDlg;
using P = CPolarityDetctDlg;
constexpr int kPn080 = 0x0080;
constexpr int kPnE01 = 0x0E01;
constexpr int kPnE02 = 0x0E02; // the pole offset of a drive whose motor data are not the user's
constexpr int kPnF02 = 0x0F02;

class MotorWindowRoads : public WizardOnProgram {
protected:
    // The encoder behind the drive at the motion address holds a marked image with this serial number and
    // the motor KM-OLD.
    void SeedEncoder(const std::string& serial) {
        std::vector<uint16_t> words(SetupRegs::kEepromWords, 0);
        words[0] = EepromImage::kMarker;
        const std::vector<uint16_t> s = EepromImage::SerialWords(serial);
        const std::vector<uint16_t> m = EepromImage::ModelWords("KM-OLD");
        std::copy(s.begin(), s.end(), words.begin() + 40);
        std::copy(m.begin(), m.end(), words.begin() + 48);
        m_sim->slave(m_motionSlave)->set(SetupRegs::kEepromStore, words);
    }
    // The values one register of the window's drive was written between two log indexes, in order.
    std::vector<uint16_t> WrittenValues(int addr, size_t from, size_t to) const {
        std::vector<uint16_t> values;
        for (const SimRequest& r : WritesToWindowDrive(from, to))
            if (r.function == 6 && r.address == addr && !r.values.empty())
                values.push_back(r.values[0]);
        return values;
    }
    static bool Said(const std::vector<std::string>& messages, const std::string& start) {
        return std::any_of(messages.begin(), messages.end(),
                           [&](const std::string& m) { return m.rfind(start, 0) == 0; });
    }
};

// The wizard after page 4's download, its phase detection running. On the other drive it offers neither
// detection nor Next and its close keeps the restore for its drive, which gets it once the program is back
// there. After the link came back, the first click reads again what the wizard shows; Next then sets Pn080's
// lowest bit on the value the drive holds now (changed after the wizard read it), and the close puts the
// opening values back on the drive.
TEST_F(MotorWindowRoads, MotorWizard) {
    auto* drive = m_sim->slave(m_motionSlave);
    const uint16_t openingF02 = drive->get(kPnF02);
    const uint16_t openingPn080 = drive->get(kPn080);
    // Pn080 as the cell's wizard read it, and as the drive holds it once the wizard has read it.
    uint16_t readPn080 = 0;
    uint16_t changedPn080 = 0;
    Row row;
    row.name = "motor wizard";
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        RunWizard([&inside](G& w) { inside(w); }, {});
    };
    row.prepare = [&, this](QWidget& window) {
        auto& w = static_cast<G&>(window);
        ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
        ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 4));
        ASSERT_NE(drive->get(kPnF02), openingF02) << "page 4's download";
        clickThroughWindow(w.Page5().item(CMotorInstallSub5Dlg::IDC_START));
        ASSERT_TRUE(waitFor([this] { return motion().moving; }, 3s)) << "the detection did not start";
        readPn080 = static_cast<uint16_t>(w.m_nSavedPn080);
        changedPn080 = readPn080 ^ 0x0010;
        drive->set(kPn080, changedPn080);
    };
    row.writers = [](QWidget& window) {
        auto& w = static_cast<G&>(window);
        return std::vector<QWidget*>{w.Page5().item(CMotorInstallSub5Dlg::IDC_START), w.item(G::IDC_NEXT)};
    };
    row.check = [&, this](const Cell& cell) {
        EXPECT_TRUE(waitFor([this] { return motion().idle(); }, 3s))
            << "0x2000 = 0x" << std::hex << motion().function;
        EXPECT_EQ(drive->get(kPnF02), openingF02) << "the opening values were not put back";
        EXPECT_EQ(drive->get(kPn080), openingPn080) << "Pn080 was not put back";
        if (OnAnotherDriveAfter(cell.road)) {
            EXPECT_TRUE(WritesToWindowDrive(cell.afterRoad, cell.closed).empty());
            EXPECT_TRUE(Said(cell.messages, "These saved values were not put back on the drive at address 3: "
                                            "PnE00, PnE01, PnE04, PnE07, PnF02"))
                << ::testing::PrintToString(cell.messages);
            return;
        }
        EXPECT_TRUE(SaidReadAgain(cell.messages)) << ::testing::PrintToString(cell.messages);
        const std::vector<uint16_t> pn080 = WrittenValues(kPn080, cell.afterRoad, cell.closed);
        ASSERT_FALSE(pn080.empty()) << "Next did not reach the pole detection page";
        EXPECT_EQ(pn080.front(), changedPn080 | 1) << "Pn080's bit set on the value read before the road";
        EXPECT_EQ(pn080.back(), readPn080) << "the restore";
    };
    RunWindowRoads(row);
}

// The wizard before its download, with a motor row the drive refuses to read (PnF02) once the link is back:
// the first Next reads again what the wizard shows, the opening values now not read, and stays; the second
// goes on to the next page. A refusal does not block Next for good.
TEST_F(MotorWindowRoads, AMotorRowTheDriveRefusesToReadAgainDoesNotBlockNext) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    bool ran = false;
    RunWizard(
        [&, this](G& w) {
            ran = true;
            ASSERT_NO_FATAL_FAILURE(WizardSteps::ChooseMotorThroughWindow(w, "KM-B", "KM-08A30-B24"));
            ASSERT_NO_FATAL_FAILURE(nextThroughWindowTo(w, 1));
            m_sim->setRegisterFault(m_motionSlave, 3, kPnF02, SimFault::exception(2));
            ASSERT_NO_FATAL_FAILURE(TakeWindowRoad(WindowRoad::LostAndBack));
            m_messages.clear();
            ASSERT_NO_FATAL_FAILURE(clickNext(w));
            EXPECT_EQ(w.m_nStep, 1) << "a step before the wizard read again";
            EXPECT_TRUE(SaidReadAgain(m_messages.texts())) << ::testing::PrintToString(m_messages.texts());
            EXPECT_EQ(w.Page4().CellText(kRowPnF02, MotorParamListPage::kBeforeColumn), "not read");
            ASSERT_NO_FATAL_FAILURE(clickNext(w));
            EXPECT_EQ(w.m_nStep, 2) << "Next stays blocked after the refused read";
            EXPECT_EQ(g_bConnected.load(), 1);
            m_sim->clearRegisterFaults(m_motionSlave);
        },
        {});
    EXPECT_TRUE(ran);
}

// The pole detection dialog over the motor parameter settings dialog, its inching detection running. On the
// other drive it offers neither Start nor Update, and its close keeps the leave for its drive. After the link
// came back the first click reads the drive's settings again; Update then writes back the offset the drive
// holds now (changed after the dialog read it).
TEST_F(MotorWindowRoads, PoleDetection) {
    auto* drive = m_sim->slave(m_motionSlave);
    // A motor whose data are not the user's: the offset is PnE02, and the settings dialog offers the
    // detection.
    drive->set(kPnE01, static_cast<uint16_t>((drive->get(kPnE01) & 0x0FFF) | 0x1000));
    drive->set(kPnE02, 40);
    Row row;
    row.name = "pole detection";
    row.open = [this](const std::function<void(QWidget&)>& inside) {
        RunPoleDetection([&inside](P& d) { inside(d); });
    };
    row.prepare = [&, this](QWidget& window) {
        auto& d = static_cast<P&>(window);
        ASSERT_EQ(d.item(P::IDC_OFFSET)->property("text").toString(), "40");
        ASSERT_EQ(g_bPoleDetectFn300, 0);
        clickThroughWindow(d.item(P::IDC_START));
        ASSERT_TRUE(waitFor([this] { return motion().moving && motion().function == 0x1080; }, 3s))
            << "the detection did not start";
        drive->set(kPnE02, 75);
    };
    row.writers = [](QWidget& window) {
        auto& d = static_cast<P&>(window);
        return std::vector<QWidget*>{d.item(P::IDC_START), d.item(P::IDC_UPDATE)};
    };
    row.check = [&, this](const Cell& cell) {
        EXPECT_TRUE(waitFor([this] { return motion().idle(); }, 3s))
            << "0x2000 = 0x" << std::hex << motion().function;
        if (OnAnotherDriveAfter(cell.road)) {
            EXPECT_TRUE(WritesToWindowDrive(cell.afterRoad, cell.closed).empty());
        } else {
            EXPECT_TRUE(SaidReadAgain(cell.messages)) << ::testing::PrintToString(cell.messages);
            EXPECT_EQ(WrittenValues(kPnE02, cell.afterRoad, cell.closed), std::vector<uint16_t>{75})
                << "Update wrote the offset read before the road";
        }
        drive->set(kPnE02, 40);
    };
    RunWindowRoads(row);
}

// The encoder EEPROM dialog as the wizard's last page opens it, having read the encoder. On the other drive
// it offers neither Upload nor Download. After the link came back the first click reads the encoder again;
// the serial number left as it was read is then the one read now (another encoder's was put in meanwhile),
// and Download writes that, not the one read before the road.
TEST_F(MotorWindowRoads, EncoderEeprom) {
    auto* drive = m_sim->slave(m_motionSlave);
    drive->setFunctionsNeverComplete(false);
    const auto store = [drive] { return drive->get(SetupRegs::kEepromStore, SetupRegs::kEepromWords); };
    Row row;
    row.name = "encoder EEPROM";
    row.open = [&, this](const std::function<void(QWidget&)>& inside) {
        SeedEncoder("SN-BEFORE");
        RunEepromDialog(inside);
    };
    row.prepare = [&](QWidget& window) {
        auto& d = static_cast<CMotorEeromAccessDlg&>(window);
        ASSERT_EQ(d.m_strSerialCur, "SN-BEFORE");
        SeedEncoder("SN-AFTER");
    };
    row.writers = [](QWidget& window) {
        auto& d = static_cast<CMotorEeromAccessDlg&>(window);
        return std::vector<QWidget*>{d.item(2416), d.item(2354)};
    };
    row.check = [&, this](const Cell& cell) {
        EXPECT_TRUE(waitFor([this] { return motion().idle(); }, 3s))
            << "0x2000 = 0x" << std::hex << motion().function;
        const std::vector<uint16_t> words = store();
        if (OnAnotherDriveAfter(cell.road)) {
            EXPECT_TRUE(WritesToWindowDrive(cell.afterRoad, cell.closed).empty());
            EXPECT_EQ(EepromImage::SerialOf(words.data()), "SN-AFTER");
            return;
        }
        EXPECT_TRUE(SaidReadAgain(cell.messages)) << ::testing::PrintToString(cell.messages);
        EXPECT_EQ(EepromImage::SerialOf(words.data()), "SN-AFTER")
            << "the serial number read before the road";
        EXPECT_EQ(EepromImage::ModelOf(words.data()), "KM-NEW") << "Download did not write";
    };
    RunWindowRoads(row);
    drive->setFunctionsNeverComplete(true);
}

// The encoder EEPROM dialog with a serial number typed and not yet written when the link is lost and comes
// back: Download reads the encoder again but keeps the typed serial number, its one box naming it as kept;
// the next Download writes it.
TEST_F(MotorWindowRoads, ASerialNumberTypedIntoTheEncoderEepromSurvivesTheReadOfALinkThatCameBack) {
    ASSERT_NO_FATAL_FAILURE(start());
    auto* drive = m_sim->slave(m_motionSlave);
    drive->setFunctionsNeverComplete(false);
    SeedEncoder("SN-BEFORE");
    bool reached = false;
    RunEepromDialog([&](QWidget& window) {
        auto& d = static_cast<CMotorEeromAccessDlg&>(window);
        ASSERT_EQ(d.m_strSerialCur, "SN-BEFORE");
        typeThroughWindow(d.item(2409), "SN-TYPED");
        ASSERT_NO_FATAL_FAILURE(loseLink());
        ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
        m_messages.clear();
        clickThroughWindow(d.item(2354));
        reached = true;
        EXPECT_EQ(m_messages.texts(),
                  std::vector<std::string>{
                      "The program connected to the drive again after this window read its values. They "
                      "have been read again from the drive at address 3 (all but what was typed or loaded "
                      "in the window, which was kept: Serial number = SN-TYPED) and nothing was written: "
                      "check them, then try again."});
        // The read takes the encoder function; the encoder's own store is not written.
        EXPECT_EQ(EepromImage::SerialOf(drive->get(SetupRegs::kEepromStore, SetupRegs::kEepromWords).data()),
                  "SN-BEFORE");
        clickThroughWindow(d.item(2354));
        windowOf(&d)->close();
    });
    ASSERT_TRUE(reached);
    EXPECT_TRUE(waitFor([this] { return motion().idle(); }, 3s));
    const std::vector<uint16_t> store = drive->get(SetupRegs::kEepromStore, SetupRegs::kEepromWords);
    EXPECT_EQ(EepromImage::SerialOf(store.data()), "SN-TYPED");
    EXPECT_EQ(EepromImage::ModelOf(store.data()), "KM-NEW");
    drive->setFunctionsNeverComplete(true);
}

// The absolute encoder setup from the menu. On the other drive it offers no setup. After the link came back
// the first click reads the drive's alarm again and says so; the second runs the setup on the window's drive.
TEST_F(MotorWindowRoads, AbsoluteEncoderSetup) {
    auto* drive = m_sim->slave(m_motionSlave);
    drive->setFunctionsNeverComplete(false);
    Row row;
    row.name = "absolute encoder setup";
    row.open = OpenedFromMenu<CAbsEncoderSetupDlg>(ID_ABSOLUTE_ENCODER_RESET);
    row.writers = [](QWidget& window) {
        auto& d = static_cast<CAbsEncoderSetupDlg&>(window);
        return std::vector<QWidget*>{d.m_btnExecute, d.m_btnExecute};
    };
    row.check = [this](const Cell& cell) {
        EXPECT_TRUE(waitFor([this] { return motion().idle(); }, 3s))
            << "0x2000 = 0x" << std::hex << motion().function;
        const std::vector<uint16_t> setup = WrittenValues(0x2000, cell.afterRoad, cell.closed);
        const bool ran = std::count(setup.begin(), setup.end(), SetupRegs::kFunctionAbsEncoderSetup) != 0;
        if (OnAnotherDriveAfter(cell.road)) {
            EXPECT_TRUE(WritesToWindowDrive(cell.afterRoad, cell.closed).empty());
            return;
        }
        EXPECT_TRUE(SaidReadAgain(cell.messages)) << ::testing::PrintToString(cell.messages);
        EXPECT_TRUE(ran) << "the setup did not run on the window's drive once it had read again";
    };
    RunWindowRoads(row);
    drive->setFunctionsNeverComplete(true);
}

} // namespace
