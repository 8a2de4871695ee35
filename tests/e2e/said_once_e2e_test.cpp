// One answer of the drive, one box, through the whole program with two drives on the bus and the program on
// the one at 3. Each table runs its rows twice: the drive refusing (an exception reply), and its answer
// coming back garbled (a bad CRC: the drive carried the request out).
// - A window's leave: each way out of the Easy FFT search and the tuning-less level window, and the absolute
//   encoder setup's leave after a setup the drive did not finish, with the drive answering the leave so. The
//   window writes the leave once and says it in one box; the link stays; the leave is kept and reaches the
//   drive once it takes it; the drive at 1 hears nothing.
// - A poll row that reports its own failures: the drive answers one register of the row so at every period.
//   The answer is said once while the row polls on, and said again only once the register has read well
//   in between; the link stays.
#include "common/RunCustomTuning.h"
#include "e2e/WindowRoadsOnProgram.h"
#include "monitor/CAlarmDisplayDlg.h"
#include "setup/CAbsEncoderSetupDlg.h"
#include "setup/CWireCheckDlg.h"
#include "shell/FrameServices.h"
#include "testrun/CSearchOriginDLg.h"
#include "tuning/CTuningLessDlg.h"
#include "vibration/CAntiResonanceDlg.h"
#include "vibration/CCustomTuningDlg.h"
#include "vibration/CEasyFFTDlg.h"
#include "vibration/CVibSuppressionDlg.h"

#include <QPointer>

namespace {

using C = CCustomTuningDlg;
using F = CEasyFFTDlg;
using L = CTuningLessDlg;

struct Answer {
    const char* name;
    SimFault fault;
};
const Answer kAnswers[] = {{"refused", SimFault::exception(4)}, {"garbled", SimFault::badCrc()}};

class SaidOnce : public WindowRoadsOnProgram {
protected:
    SimSlave& drive() { return *m_sim->slave(m_motionSlave); }

    // The Easy FFT search from the menu (its warning confirmed), `inside` run in its modal loop with the
    // servo on (and a measurement running, when asked).
    void RunEasyFft(bool measuring, const std::function<void(F&)>& inside) {
        bool opened = false;
        m_runModal = [&](QDialog& d) -> std::optional<int> {
            auto* dlg = dynamic_cast<F*>(&d);
            if (!dlg)
                return std::nullopt;
            return execWithScript(*dlg, [&, dlg] {
                opened = true;
                dlg->activateWindow();
                clickThroughWindow(dlg->Item(F::IDC_SERVO));
                ASSERT_EQ(dlg->ItemText(F::IDC_SERVO_STATE), "Servo ON")
                    << ::testing::PrintToString(m_messages.texts());
                if (measuring)
                    clickThroughWindow(dlg->Item(F::IDC_RUN));
                inside(*dlg);
            });
        };
        EXPECT_TRUE(runMenuCommand(ID_EASY_FFT));
        m_runModal = {};
        EXPECT_TRUE(opened) << "Easy FFT did not open: " << ::testing::PrintToString(m_messages.texts());
    }

    // The tuning-less level window from the menu, the drive in its level mode, `inside` run in its modal
    // loop.
    void RunTuningLess(const std::function<void(L&)>& inside) {
        drive().set(0x170, drive().get(0x170) | 0x0001);
        RunInModal<L>([this] { EXPECT_TRUE(runMenuCommand(ID_TUNING_LESS_LEVEL)); },
                      [this, &inside](QWidget& w) {
                          ASSERT_EQ(motion().tuningMode, 0x1200) << "the level mode was not entered";
                          inside(static_cast<L&>(w));
                      });
        drive().set(0x170, drive().get(0x170) & 0xFFF0);
    }

    // Custom tuning run as its opener runs it, `inside` run in its modal loop; a countermeasure it opens is
    // run by m_countermeasure.
    void RunCustomTuning(int mode, const std::function<void(C&)>& inside) {
        m_runModal = [&](QDialog& d) -> std::optional<int> {
            if (auto* custom = dynamic_cast<C*>(&d))
                return execWithScript(*custom, [custom, &inside] {
                    custom->activateWindow();
                    inside(*custom);
                });
            return m_countermeasure ? m_countermeasure(d) : std::nullopt;
        };
        RunCustomTuningInTheFrame(*m_frame, mode);
        m_runModal = {};
        m_countermeasure = {};
    }
    // A countermeasure of custom tuning, opened by its button, with `inside` run in its modal loop.
    template <class Countermeasure>
    void RunCountermeasure(int mode, int button, const std::function<void(Countermeasure&)>& inside) {
        m_countermeasure = [&inside](QDialog& d) -> std::optional<int> {
            auto* dlg = dynamic_cast<Countermeasure*>(&d);
            if (!dlg)
                return std::nullopt;
            return execWithScript(*dlg, [dlg, &inside] {
                dlg->activateWindow();
                inside(*dlg);
            });
        };
        bool opened = false;
        RunCustomTuning(mode, [&](C& custom) {
            clickThroughWindow(custom.Item(button));
            opened = true;
        });
        EXPECT_TRUE(opened);
    }

    // The writes of register := 0 that reached the drive at 3 since the log index within a moment of the
    // first: what the window wrote as it went out, before any of the owner's retries, a second later at the
    // earliest. (The log keeps no values of a refused write: only that one is refused there.)
    size_t LeaveWritesAtOnce(int addr, size_t from) const {
        std::vector<SimRequest> leaves;
        for (const SimRequest& r : writesTo(m_motionSlave, from))
            if (r.function == 6 && r.address == addr &&
                (r.outcome == SimRequest::Outcome::Exception || r.values == std::vector<uint16_t>{0}))
                leaves.push_back(r);
        return std::count_if(leaves.begin(), leaves.end(), [&](const SimRequest& r) {
            return r.time - leaves.front().time < std::chrono::milliseconds(900);
        });
    }
    // The requests read at a register of the drive at 3 since the log index that met the given outcome.
    size_t ReadsOf(int addr, size_t from, SimRequest::Outcome outcome) const {
        size_t n = 0;
        for (const SimRequest& r : requestsFrom(from))
            n += r.slave == m_motionSlave && r.function == 3 && r.address == addr && r.outcome == outcome;
        return n;
    }

    std::function<std::optional<int>(QDialog&)> m_countermeasure;
};

// Each way out of the Easy FFT search and the tuning-less level window while the drive is in their function,
// and the absolute encoder setup's leave, with the drive refusing or garbling the leave.
TEST_F(SaidOnce, ALeaveIsWrittenOnceAndSaidInOneBoxTheLinkStaysAndTheDriveGetsItOnceItTakesIt) {
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case {
        const char* name;
        int addr; // the leave: addr := 0
        // Opens the window with the drive in its function and runs `out` in its loop, through the window.
        std::function<void(const std::function<void(QWidget&)>& out)> open;
        std::function<void(QWidget&)> out;
    };
    const auto easyFft = [this](bool measuring) {
        return [this, measuring](const std::function<void(QWidget&)>& out) {
            RunEasyFft(measuring, [&](F& d) { out(d); });
        };
    };
    const auto tuningLess = [this](const std::function<void(QWidget&)>& out) {
        RunTuningLess([&](L& d) { out(d); });
    };
    const Case cases[] = {
        {"Easy FFT's close box while measuring", 0x2000, easyFft(true),
         [](QWidget& w) { windowOf(&w)->close(); }},
        {"Easy FFT's Esc", 0x2000, easyFft(false), [](QWidget& w) { keyThroughWindow(&w, Qt::Key_Escape); }},
        {"Easy FFT's Servo OFF", 0x2000, easyFft(false),
         [](QWidget& w) { clickThroughWindow(static_cast<F&>(w).Item(F::IDC_SERVO)); }},
        // The drive completes the measurement, so that Measurement Complete is offered.
        {"Easy FFT's Measurement Complete", 0x2000,
         [this](const std::function<void(QWidget&)>& out) {
             drive().setFunctionsNeverComplete(false);
             RunEasyFft(true, [&](F& d) {
                 ASSERT_TRUE(waitFor([&] { return d.IsItemEnabled(F::IDC_COMPLETE); }, 5s))
                     << "the search found nothing";
                 out(d);
             });
             drive().setFunctionsNeverComplete(true);
         },
         [](QWidget& w) { clickThroughWindow(static_cast<F&>(w).Item(F::IDC_COMPLETE)); }},
        {"the tuning-less level's close box", 0x2004, tuningLess, [](QWidget& w) { windowOf(&w)->close(); }},
        {"the tuning-less level's Cancel", 0x2004, tuningLess,
         [](QWidget& w) { clickThroughWindow(static_cast<L&>(w).Item(L::IDC_CANCEL)); }},
        {"the tuning-less level's Finish", 0x2004, tuningLess,
         [](QWidget& w) { clickThroughWindow(static_cast<L&>(w).Item(L::IDC_FINISH)); }},
        // The drive never ends the setup: the setup leaves the function after its wait (its confirmation
        // answered Yes).
        {"the absolute encoder setup's Execute", 0x2000,
         [this](const std::function<void(QWidget&)>& out) {
             RunInModal<CAbsEncoderSetupDlg>(
                 [this] { EXPECT_TRUE(runMenuCommand(ID_ABSOLUTE_ENCODER_RESET)); },
                 [&](QWidget& w) {
                     // The setup's wait for a drive that never ends it, shortened for the test: no input sets
                     // it.
                     static_cast<CAbsEncoderSetupDlg&>(w).m_finishLimit = 300ms;
                     out(w);
                 });
         },
         [](QWidget& w) { clickThroughWindow(static_cast<CAbsEncoderSetupDlg&>(w).m_btnExecute); }},
    };
    for (const Case& c : cases) {
        for (const Answer& answer : kAnswers) {
            SCOPED_TRACE(std::string(c.name) + ", the leave " + answer.name);
            const size_t from = m_sim->log().size();
            size_t out = 0;
            c.open([&](QWidget& w) {
                m_sim->setWriteFault(m_motionSlave, c.addr, 0, answer.fault);
                m_messages.clear();
                out = m_sim->log().size();
                c.out(w);
            });
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_NE(out, 0u) << "never opened";
            // The window is closed now, whatever the way out left open.
            idle(1500ms); // the kept leave goes again a second later, unsaid
            EXPECT_EQ(LeaveWritesAtOnce(c.addr, out), 1u) << "the window's own leave";
            const std::vector<std::string> said = m_messages.texts();
            EXPECT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
            EXPECT_EQ(g_bConnected.load(), 1) << "the drive's answer took the program offline";
            EXPECT_TRUE(PendingStops::Any()) << "the leave is not kept";
            m_sim->clearRegisterFaults(m_motionSlave);
            EXPECT_TRUE(waitFor([&] { return motion().idle() && !PendingStops::Any(); }, 3s))
                << "0x2000 = 0x" << std::hex << motion().function << ", 0x2004 = 0x" << motion().tuningMode;
            EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr) << "the function is still held";
            EXPECT_EQ(m_messages.texts(), said) << "said again";
            EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the drive at 1";
        }
    }
}

// Every poll row of a window that reports its own failures, its window open and the row polling.
TEST_F(SaidOnce, APollRowSaysTheDrivesAnswerOnceAndPollsOn) {
    ASSERT_NO_FATAL_FAILURE(start());
    // The status panel's own rows read some of the same registers and say their answers themselves.
    windowOf(m_frame->m_pMonitorDlg)->close();
    FrameServices::WaitForTickEnd();
    struct Case {
        const char* name;
        int addr; // the register the row reads at every period
        // Opens the window with its row polling and runs `inside` meanwhile; closes the window afterwards.
        std::function<void(const std::function<void()>& inside)> open;
    };
    const Case cases[] = {
        {"the alarm display's current alarm", 0xE50A,
         [this](const std::function<void()>& inside) {
             RunInModal<CAlarmDisplayDlg>([this] { EXPECT_TRUE(runMenuCommand(ID_DISPLAY_ALARM)); },
                                          [&](QWidget&) { inside(); });
         }},
        {"Easy FFT's servo status", 0xE110,
         [this](const std::function<void()>& inside) { RunEasyFft(false, [&](F&) { inside(); }); }},
        {"Easy FFT's measurement", 0x2061,
         [this](const std::function<void()>& inside) { RunEasyFft(true, [&](F&) { inside(); }); }},
        {"custom tuning's gain count", 0xE01D,
         [this](const std::function<void()>& inside) { RunCustomTuning(0, [&](C&) { inside(); }); }},
        {"anti-resonance control's detection", 0x20A1,
         [this](const std::function<void()>& inside) {
             RunCountermeasure<CAntiResonanceDlg>(0, C::IDC_ANTIRES_ADJUST, [&](CAntiResonanceDlg& d) {
                 clickThroughWindow(d.Item(CAntiResonanceDlg::IDC_AUTO_DETECT));
                 ASSERT_EQ(motion().tuningMode, 0x1204) << ::testing::PrintToString(m_messages.texts());
                 inside();
             });
         }},
        {"vibration suppression's residual frequency", 0xE107,
         [this](const std::function<void()>& inside) {
             RunCountermeasure<CVibSuppressionDlg>(2, C::IDC_VIB_SUPPRESSION,
                                                   [&](CVibSuppressionDlg&) { inside(); });
         }},
        {"the wiring check's inputs", 0xE006,
         [this](const std::function<void()>& inside) {
             RunInModal<CWireCheckDlg>([this] { EXPECT_TRUE(runMenuCommand(ID_WIRE_CHECK)); },
                                       [&](QWidget&) { inside(); });
         }},
        {"JOG's keep-alive", 0xE110,
         [this](const std::function<void()>& inside) {
             CJogOperationDlg* dlg = OpenJogServoOn();
             ASSERT_NE(dlg, nullptr);
             QPointer<CJogOperationDlg> alive(dlg);
             inside();
             if (alive)
                 windowOf(alive)->close();
         }},
        {"the origin search's keep-alive", 0xE110,
         [this](const std::function<void()>& inside) {
             RunInModal<CSearchOriginDLg>([this] { EXPECT_TRUE(runMenuCommand(ID_SEARCH_ORIGIN)); },
                                          [&](QWidget& w) {
                                              auto& d = static_cast<CSearchOriginDLg&>(w);
                                              clickThroughWindow(d.m_btnServo);
                                              ASSERT_TRUE(waitFor([&] { return d.m_bServoOn != 0; }, 3s));
                                              inside();
                                          });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t from = m_sim->log().size();
        bool reached = false;
        c.open([&] {
            reached = true;
            for (const Answer& answer : kAnswers) {
                SCOPED_TRACE(std::string("the drive's answer ") + answer.name);
                m_messages.clear();
                const size_t since = m_sim->log().size();
                m_sim->setRegisterFault(m_motionSlave, 3, c.addr, answer.fault);
                idle(2500ms);
                const SimRequest::Outcome met = answer.fault.kind == SimFault::Kind::Exception
                                                    ? SimRequest::Outcome::Exception
                                                    : SimRequest::Outcome::BadCrc;
                EXPECT_GE(ReadsOf(c.addr, since, met), 2u) << "the row did not poll on";
                EXPECT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
                EXPECT_EQ(g_bConnected.load(), 1) << "the drive's answer took the program offline";
                // The register reads well again before the next answer, which is said again.
                m_sim->clearRegisterFaults(m_motionSlave);
                const size_t cleared = m_sim->log().size();
                EXPECT_TRUE(
                    waitFor([&] { return ReadsOf(c.addr, cleared, SimRequest::Outcome::Answered) > 0; }, 3s))
                    << "the row stopped polling";
            }
        });
        ASSERT_TRUE(reached) << "never opened";
        ASSERT_FALSE(HasFatalFailure());
        idle(300ms);
        EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the drive at 1";
        EXPECT_TRUE(waitFor([&] { return motion().idle() && !PendingStops::Any(); }, 3s))
            << "0x2000 = 0x" << std::hex << motion().function << ", 0x2004 = 0x" << motion().tuningMode;
    }
}

} // namespace
