// Every typed field of the program that ends in a write, through the whole program: the window opened from
// the menu, one value past each end of the field's range typed through the window, and its OK, Apply, Set or
// Next clicked through the window. Each is refused with the range message before anything is written: the
// simulated drive hears no write, the drive at the other address nothing at all; and the refused field keeps
// the focus with its text selected, so what is typed next replaces it. A field that writes a
// parameter keeps the range of that parameter's definition (the loaded definitions, which the table's
// ranges are checked against); a field that is no parameter keeps its own range.
#include "app/MainMenu.h"
#include "common/ShippedParameters.h"
#include "e2e/WizardOnProgram.h"
#include "motor/CMotorInstallSub1Dlg.h"
#include "motor/CMotorInstallSub2Dlg.h"
#include "motor/CMotorInstallSub3Dlg.h"
#include "motor/MotorValueText.h"
#include "params/CEditParaDlg.h"
#include "params/CGeneralBasicGridCtrl.h"
#include "params/CUpdatePara2Dlg.h"
#include "params/ParaValueText.h"
#include "platform/ui/DialogTemplate.h"
#include "rttrace/CRealtimeTraceDlg.h"
#include "rttrace/CRealtimeTraceSettingDlg.h"
#include "setup/CAxisNameSetUp.h"
#include "setup/CAxisNameUpdDlg.h"
#include "testrun/CEditAxisDlg.h"
#include "testrun/CJogOperationDlg.h"
#include "testrun/CJogPragramDlg.h"
#include "testrun/CJogProgramRunParaDlg.h"
#include "trace/CTraceDlg.h"
#include "trace/CTraceSettingDlg.h"
#include "tuning/CAutoTuningAutomaticDlg.h"
#include "tuning/CAutoTuningDlg.h"
#include "tuning/CAutotuningMovementWarningDlg.h"
#include "tuning/CTuningAxis2Dlg.h"
#include "tuning/CTuningConditionSettingDlg.h"
#include "tuning/CTuningConditionSub1Dlg.h"
#include "tuning/ReferenceConditions.h"
#include "tuning/TuningText.h"
#include "vibration/CEasyFFTDlg.h"
#include "vibration/CGainSwitchDlg.h"
#include "vibration/CTuningCustomDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

using namespace std::chrono_literals;

namespace {

using G = CMotorInstallGuideDlg;
using P1 = CMotorInstallSub1Dlg;
using P2 = CMotorInstallSub2Dlg;
using P3 = CMotorInstallSub3Dlg;

// One value typed into a field and what the window answers.
struct Typed {
    std::string text;
    std::string message;
};

class TypedRanges : public WizardOnProgram {
protected:
    void SetUp() override {
        WizardOnProgram::SetUp();
        if (HasFatalFailure())
            return;
        // The tuning-less function off, so that Tuning opens the tuning window.
        m_sim->slave(m_motionSlave)->set(0x170, 0x1400);
    }

    SimSlave& drive() { return *m_sim->slave(m_motionSlave); }

    // The range of a parameter's definition as the program loaded it, as low and high texts.
    static std::pair<std::string, std::string> DefinitionRange(const std::string& id) {
        const ParaText::Limits l = ParaText::RangeLimits(ParaText::DefinitionOf(id));
        return {std::to_string(l.min), std::to_string(l.max)};
    }
    // The two values just past the ends of a parameter's range (the lower end raised to `ownMin` where the
    // window keeps a narrower rule), each with its range message. The table's range is the definition's.
    static std::vector<Typed> PastTheEnds(const std::string& id, const std::string& low,
                                          const std::string& high,
                                          std::optional<long long> ownMin = std::nullopt) {
        EXPECT_EQ(DefinitionRange(id).second, high) << id << ": the table's range is not the definition's";
        if (!ownMin) {
            EXPECT_EQ(DefinitionRange(id).first, low) << id << ": the table's range is not the definition's";
        }
        const std::string below = std::to_string(std::stoll(low) - 1);
        const std::string above = std::to_string(std::stoll(high) + 1);
        return {{below, OutsideRangeText(id, below, low, high)},
                {above, OutsideRangeText(id, above, low, high)}};
    }

    // An edit's whole text replaced by typing, as the engineer does: a click into it, Ctrl+A, the keys.
    static void typeThroughWindow(QWidget* edit, const std::string& text) {
        clickThroughWindow(edit);
        QTest::keyClick(windowOf(edit), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(windowOf(edit), Qt::Key_Delete);
        for (char c : text)
            QTest::keyClick(windowOf(edit), c);
    }

    // Each value typed into `edit` and `submit` clicked: the window says `message` and nothing is written.
    void ExpectRefused(const std::string& where, QWidget* edit, QWidget* submit,
                       const std::vector<Typed>& cases) {
        ASSERT_NE(edit, nullptr) << where;
        ASSERT_NE(submit, nullptr) << where;
        // The engineer types into the window in front.
        if (!edit->window()->isActiveWindow()) {
            edit->window()->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(edit->window())) << where;
        }
        for (const Typed& c : cases) {
            SCOPED_TRACE(where + " \"" + c.text + "\"");
            typeThroughWindow(edit, c.text);
            const size_t from = m_sim->log().size();
            m_messages.clear();
            clickThroughWindow(submit);
            EXPECT_EQ(m_messages.texts(), std::vector<std::string>{c.message});
            EXPECT_TRUE(writesTo(m_motionSlave, from).empty()) << "written to the drive";
            // What is typed next replaces what was refused, once the window has handled the click.
            if (auto* line = qobject_cast<QLineEdit*>(edit)) {
                EXPECT_TRUE(
                    waitFor([line] { return line->hasFocus() && line->selectedText() == line->text(); }, 1s))
                    << "the refused field lost the focus or its selection";
            }
            ++m_cells;
        }
    }

    // A modal dialog of type T that the command under test runs: `script` inside its loop, then closed.
    template <class T> void OnModal(std::function<void(T&)> script) {
        m_runModal = [script](QDialog& d) -> std::optional<int> {
            auto* dlg = dynamic_cast<T*>(&d);
            if (!dlg)
                return std::nullopt;
            return execWithScript(*dlg, [dlg, script] { script(*dlg); });
        };
    }

    // The numeric pop-up a button of `owner` opens, with the values typed into it and OK clicked each time.
    void ExpectPopUpRefuses(const std::string& where, QWidget* button, const std::vector<Typed>& cases) {
        bool opened = false;
        auto previous = m_runModal;
        m_runModal = [&](QDialog& d) -> std::optional<int> {
            auto* pop = dynamic_cast<CUpdatePara2Dlg*>(&d);
            if (!pop)
                return previous ? previous(d) : std::nullopt;
            opened = true;
            return execWithScript(*pop, [&, pop] {
                ExpectRefused(where, pop->item(CUpdatePara2Dlg::IDC_VALUE),
                              pop->item(CUpdatePara2Dlg::IDOK_BUTTON), cases);
                EXPECT_TRUE(pop->isVisible()) << where << ": the pop-up stays open";
            });
        };
        clickThroughWindow(button);
        m_runModal = previous;
        EXPECT_TRUE(opened) << where << ": the pop-up did not open";
    }

    int m_cells = 0;
};

} // namespace

// The parameter editor's value pop-up (decimal, signed and a two-register parameter), the tuning window's
// inertia ratio, the identification's two gains, the movement check's ratio, gain switching's three times
// and gain, the autotuning distance and the Easy FFT amplitude.
TEST_F(TypedRanges, ParameterEditorAndTuningFields) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const size_t from = m_sim->log().size();

    // The parameter editor: a double-click on the value opens the pop-up.
    bool edited = false;
    OnModal<CEditParaDlg>([&](CEditParaDlg& editor) {
        edited = true;
        CGeneralBasicGridCtrl* all = editor.m_vecGrids[0];
        for (const auto& [id, low, high] :
             {std::tuple<const char*, const char*, const char*>{"Pn100", "10", "20000"},
              {"Pn403", "-800", "0"},
              {"Pn20E", "1", "1073741824"}}) {
            const QModelIndex cell = all->model()->index(all->FindParaRow(id), all->ValueColumn());
            all->scrollTo(cell);
            QCoreApplication::processEvents();
            auto previous = m_runModal;
            bool opened = false;
            m_runModal = [&, id = id, low = low, high = high](QDialog& d) -> std::optional<int> {
                auto* pop = dynamic_cast<CUpdatePara2Dlg*>(&d);
                if (!pop)
                    return std::nullopt;
                opened = true;
                return execWithScript(*pop, [&, pop] {
                    ExpectRefused(std::string("parameter editor ") + id,
                                  pop->item(CUpdatePara2Dlg::IDC_VALUE),
                                  pop->item(CUpdatePara2Dlg::IDOK_BUTTON), PastTheEnds(id, low, high));
                });
            };
            QTest::mouseDClick(windowOf(all), Qt::LeftButton, {},
                               windowPoint(all->viewport(), all->visualRect(cell).center()));
            m_runModal = previous;
            EXPECT_TRUE(opened) << id;
        }
    });
    ASSERT_TRUE(runMenuCommand(ID_EDIT_PARAMETER));
    m_runModal = {};
    EXPECT_TRUE(edited);

    // The tuning window's inertia ratio.
    ASSERT_TRUE(runMenuCommand(ID_TUNING));
    CTuningAxis2Dlg* tuning = m_frame->m_pTuningAxis2Dlg;
    ASSERT_NE(tuning, nullptr) << ::testing::PrintToString(m_messages.texts());
    ExpectPopUpRefuses("tuning window Pn103", tuning->Item(CTuningAxis2Dlg::IDC_EDIT_RATIO),
                       PastTheEnds("Pn103", "0", "20000"));

    // The inertia identification's speed loop gain and start level.
    OnModal<CTuningConditionSettingDlg>([&](CTuningConditionSettingDlg& w) {
        CTuningConditionSub1Dlg* page = w.Page1();
        ExpectPopUpRefuses("identification Pn100", page->Item(CTuningConditionSub1Dlg::IDC_EDIT_PN100),
                           PastTheEnds("Pn100", "10", "20000"));
        ExpectPopUpRefuses("identification Pn324", page->Item(CTuningConditionSub1Dlg::IDC_EDIT_PN324),
                           PastTheEnds("Pn324", "0", "300"));
        // The reference's acceleration, speed and distance (no parameters: the bounds the motor data give),
        // each checked as the edit loses the focus, in the wizard's window, active again after the pop-ups.
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        using S1 = CTuningConditionSub1Dlg;
        const ReferenceConditions& ref = page->m_ref;
        const auto outside = [](const char* name, double low, double high) {
            const std::string message = std::string("The ") + name + " must lie between " +
                                        Format("%.2lf", low) + " and " + Format("%.2lf", high) + "!";
            return std::vector<Typed>{{Format("%.2lf", low - 0.01), message},
                                      {Format("%.2lf", high + 0.01), message}};
        };
        ExpectRefused("identification acceleration", page->Item(S1::IDC_ACCEL), page->Item(S1::IDC_SPEED),
                      outside("acceleration", ref.m_dAccelMin, ref.m_dAccelMax));
        ExpectRefused("identification speed", page->Item(S1::IDC_SPEED), page->Item(S1::IDC_DISTANCE),
                      outside("speed", ref.m_dSpeedMin, ref.m_dSpeedLimit));
        ExpectRefused("identification distance", page->Item(S1::IDC_DISTANCE), page->Item(S1::IDC_ACCEL),
                      outside("distance", ref.m_dDistanceMin, ref.m_dDistanceLimit));
        clickThroughWindow(w.Item(CTuningConditionSettingDlg::IDC_CANCEL));
    });
    clickThroughWindow(tuning->Item(CTuningAxis2Dlg::IDC_IDENTIFY));

    // Autotuning without a reference: the moving distance (no parameter: its own range).
    clickThroughWindow(tuning->Item(CTuningAxis2Dlg::IDC_NO_REFERENCE));
    clickThroughWindow(tuning->Item(CTuningAxis2Dlg::IDC_AUTOTUNING));
    CAutoTuningDlg* conditions = m_frame->m_pAutoTuningDlg;
    ASSERT_NE(conditions, nullptr) << ::testing::PrintToString(m_messages.texts());
    const auto distance = [](long long value) {
        return Typed{std::to_string(value), "The moving distance must be a whole number from " +
                                                std::to_string(CAutoTuningDlg::kMinDistance) + " to " +
                                                std::to_string(CAutoTuningDlg::kMaxDistance) +
                                                ". Nothing was written to the drive."};
    };
    ExpectRefused(
        "autotuning distance", conditions->Item(CAutoTuningDlg::IDC_DISTANCE),
        conditions->Item(CAutoTuningDlg::IDC_NEXT),
        {distance(CAutoTuningDlg::kMinDistance - 1LL), distance(CAutoTuningDlg::kMaxDistance + 1LL)});
    // Cancel hides the window; it goes as the road tests close it.
    clickThroughWindow(conditions->Item(CAutoTuningDlg::IDC_CANCEL));
    conditions->reject(); // the window Cancel hid takes no input; taken down as the tuning window's end does
    ASSERT_TRUE(waitFor([this] { return m_frame->m_pAutoTuningDlg == nullptr; }));

    // Autotuning with a position reference: the movement check's inertia ratio, after the conditions' Next.
    clickThroughWindow(tuning->Item(CTuningAxis2Dlg::IDC_POSITION_REFERENCE));
    clickThroughWindow(tuning->Item(CTuningAxis2Dlg::IDC_AUTOTUNING));
    conditions = m_frame->m_pAutoTuningDlg;
    ASSERT_NE(conditions, nullptr) << ::testing::PrintToString(m_messages.texts());
    bool checked = false;
    OnModal<CAutotuningMovementWarningDlg>([&](CAutotuningMovementWarningDlg& check) {
        checked = true;
        ExpectRefused("movement check Pn103", check.Item(CAutotuningMovementWarningDlg::IDC_RATIO),
                      check.Item(CAutotuningMovementWarningDlg::IDC_NEXT),
                      PastTheEnds("Pn103", "0", "20000"));
    });
    clickThroughWindow(conditions->Item(CAutoTuningDlg::IDC_NEXT));
    m_runModal = {};
    EXPECT_TRUE(checked) << ::testing::PrintToString(m_messages.texts());
    if (m_frame->m_pAutoTuningDlg)
        windowOf(m_frame->m_pAutoTuningDlg)->close();

    // Gain switching, from the tuning window's Advanced and its chooser.
    bool switched = false;
    m_runModal = [&](QDialog& d) -> std::optional<int> {
        if (auto* chooser = dynamic_cast<CTuningCustomDlg*>(&d))
            return execWithScript(*chooser, [chooser] {
                clickThroughWindow(chooser->Item(CTuningCustomDlg::IDC_GAIN_SWITCH));
            });
        auto* gains = dynamic_cast<CGainSwitchDlg*>(&d);
        if (!gains)
            return std::nullopt;
        return execWithScript(*gains, [&, gains] {
            switched = true;
            for (const auto& [field, id, low, high] :
                 {std::tuple<int, const char*, const char*, const char*>{CGainSwitchDlg::IDC_WAIT, "Pn135",
                                                                         "0", "65535"},
                  {CGainSwitchDlg::IDC_SWITCH, "Pn131", "0", "65535"},
                  {CGainSwitchDlg::IDC_STOPPED, "Pn104", "10", "20000"}}) {
                ExpectRefused(std::string("gain switching ") + id, gains->Item(field),
                              gains->Item(CGainSwitchDlg::IDC_SET), PastTheEnds(id, low, high));
                typeThroughWindow(gains->Item(field), low);
            }
        });
    };
    clickThroughWindow(tuning->Item(CTuningAxis2Dlg::IDC_ADVANCED));
    m_runModal = {};
    EXPECT_TRUE(switched) << ::testing::PrintToString(m_messages.texts());
    if (m_frame->m_pTuningAxis2Dlg)
        // Teardown, not a road under test: the windows go so that the next cell opens them afresh.
        m_frame->m_pTuningAxis2Dlg->DestroyWindow();

    // The Easy FFT amplitude (no parameter: its own range), typed once the servo is on.
    bool searched = false;
    OnModal<CEasyFFTDlg>([&](CEasyFFTDlg& fft) {
        searched = true;
        clickThroughWindow(fft.Item(CEasyFFTDlg::IDC_SERVO));
        const auto amplitude = [](int value) {
            return Typed{std::to_string(value), "Amplitude must be a whole number from " +
                                                    std::to_string(CEasyFFTDlg::kMinAmplitude) + " to " +
                                                    std::to_string(CEasyFFTDlg::kMaxAmplitude) +
                                                    ". Nothing was written to the drive."};
        };
        ExpectRefused("Easy FFT amplitude", fft.Item(CEasyFFTDlg::IDC_AMPLITUDE),
                      fft.Item(CEasyFFTDlg::IDC_RUN),
                      {amplitude(CEasyFFTDlg::kMinAmplitude - 1), amplitude(CEasyFFTDlg::kMaxAmplitude + 1)});
    });
    ASSERT_TRUE(runMenuCommand(ID_EASY_FFT));
    m_runModal = {};
    EXPECT_TRUE(searched) << ::testing::PrintToString(m_messages.texts());

    EXPECT_EQ(m_cells, 2 * 15);
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
}

// JOG's speed, program JOG's five conditions, the axis name, the trace's sampling time and pre-trigger and
// the realtime trace's sampling period.
TEST_F(TypedRanges, TestRunSetupAndTraceFields) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const size_t from = m_sim->log().size();

    // JOG: the speed editor the speed button opens (Pn304 from 1: a JOG at speed 0 does not move).
    ASSERT_TRUE(runMenuCommand(ID_JOG_OPERATION));
    CJogOperationDlg* jog = m_frame->m_pJogOperationDlg;
    ASSERT_NE(jog, nullptr);
    bool speedEdited = false;
    OnModal<CEditAxisDlg>([&](CEditAxisDlg& edit) {
        speedEdited = true;
        ExpectRefused("JOG speed Pn304", edit.m_edit, edit.item(1297), PastTheEnds("Pn304", "1", "10000", 1));
        EXPECT_TRUE(edit.isVisible()) << "the speed editor stays open";
    });
    clickThroughWindow(jog->item(1281));
    m_runModal = {};
    EXPECT_TRUE(speedEdited);
    keyThroughWindow(jog, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([this] { return m_frame->m_pJogOperationDlg == nullptr; }));

    // Program JOG: each condition with the others as they were read.
    ASSERT_TRUE(runMenuCommand(ID_JOG_PROGRAM));
    CJogPragramDlg* program = m_frame->m_pJogProgramDlg;
    ASSERT_NE(program, nullptr);
    CJogProgramRunParaDlg* page = program->m_condPage;
    QWidget* apply = FindChildById(page, 1512);
    for (const auto& [edit, id, low, high] : {std::tuple<QLineEdit*, const char*, const char*, const char*>{
                                                  page->m_editTravel, "Pn531", "1", "1073741824"},
                                              {page->m_editSpeed, "Pn533", "1", "10000"},
                                              {page->m_editAccTime, "Pn534", "2", "10000"},
                                              {page->m_editWaitTime, "Pn535", "0", "10000"},
                                              {page->m_editMoveCount, "Pn536", "0", "1000"}}) {
        const QString was = edit->text();
        ExpectRefused(std::string("program JOG ") + id, edit, apply, PastTheEnds(id, low, high));
        typeThroughWindow(edit, was.toStdString());
    }
    windowOf(program)->close();
    ASSERT_TRUE(waitFor([this] { return m_frame->m_pJogProgramDlg == nullptr; }));

    // The axis name (no parameter: the drive's 32 bytes), in the editor a double-click on the list opens.
    bool named = false;
    m_runModal = [&](QDialog& d) -> std::optional<int> {
        if (auto* edit = dynamic_cast<CAxisNameUpdDlg*>(&d))
            return execWithScript(*edit, [&, edit] {
                named = true;
                ExpectRefused(
                    "axis name", edit->m_edit, edit->item(1203),
                    {{std::string(33, 'A'), "The axis name holds at most 32 bytes (a Chinese character "
                                            "takes two); this one takes 33."}});
            });
        auto* axis = dynamic_cast<CAxisNameSetUp*>(&d);
        if (!axis)
            return std::nullopt;
        return execWithScript(*axis, [axis] {
            QTreeWidget* list = axis->m_list;
            const QRect row = list->visualItemRect(list->topLevelItem(0));
            QTest::mouseDClick(windowOf(list), Qt::LeftButton, {},
                               windowPoint(list->viewport(), row.center()));
        });
    };
    ASSERT_TRUE(runMenuCommand(ID_AXIS_NAME));
    m_runModal = {};
    EXPECT_TRUE(named);

    // The trace's settings (no parameters: the trace block's own ranges).
    ASSERT_TRUE(runMenuCommand(ID_TRACE));
    CTraceDlg* trace = m_frame->m_pTraceDlg;
    ASSERT_NE(trace, nullptr);
    bool traced = false;
    OnModal<CTraceSettingDlg>([&](CTraceSettingDlg& s) {
        traced = true;
        const std::string sampling = "The sampling time must be from 125 to 8191875 us.";
        ExpectRefused("trace sampling time", s.item(CTraceSettingDlg::IDC_SAMPLING_TIME),
                      s.item(CTraceSettingDlg::IDC_OK), {{"124", sampling}, {"8191876", sampling}});
        typeThroughWindow(s.item(CTraceSettingDlg::IDC_SAMPLING_TIME), "125");
        // The pre-trigger is offered once a trigger is: a condition and target A chosen from their lists.
        for (int list : {CTraceSettingDlg::IDC_CONDITION, CTraceSettingDlg::IDC_TARGET_A}) {
            s.item(list)->setFocus();
            keyThroughWindow(&s, Qt::Key_Down);
        }
        const std::string pre = "The pre-trigger must be from 0 to 100 %.";
        ExpectRefused("trace pre-trigger", s.item(CTraceSettingDlg::IDC_PRETRIGGER),
                      s.item(CTraceSettingDlg::IDC_OK), {{"-1", pre}, {"101", pre}});
    });
    clickThroughWindow(trace->item(CTraceDlg::IDC_SETTINGS));
    m_runModal = {};
    EXPECT_TRUE(traced);
    windowOf(trace)->close();

    // The realtime trace's sampling period (no parameter: the sampler's own range).
    ASSERT_TRUE(runMenuCommand(ID_REALTIME_TRACE));
    CRealtimeTraceDlg* realtime = m_frame->m_pRealtimeTraceDlg;
    ASSERT_NE(realtime, nullptr);
    bool sampled = false;
    OnModal<CRealtimeTraceSettingDlg>([&](CRealtimeTraceSettingDlg& s) {
        sampled = true;
        for (int id : {CRealtimeTraceSettingDlg::IDC_DATA1, CRealtimeTraceSettingDlg::IDC_DATA2}) {
            auto* box = qobject_cast<QComboBox*>(s.item(id));
            if (box && box->currentIndex() <= 0 && box->count() > 1)
                ASSERT_TRUE(ChooseThroughWindow(box, 1));
        }
        const std::string period = "The sample period must lie between 1 and 8191 ms!";
        ExpectRefused("realtime sampling period", s.item(CRealtimeTraceSettingDlg::IDC_PERIOD),
                      s.item(CRealtimeTraceSettingDlg::IDC_OK), {{"0", period}, {"8192", period}});
    });
    clickThroughWindow(realtime->item(CRealtimeTraceDlg::IDC_SETTINGS));
    m_runModal = {};
    EXPECT_TRUE(sampled);
    windowOf(realtime)->close();

    EXPECT_EQ(m_cells, 2 * 6 + 1 + 2 * 3);
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
}

// The motor installation wizard's pages: every edit whose value goes to a parameter, one value past each
// end. An edit written as one parameter times a unit keeps that parameter's range in its unit; one written
// through an exponent or into a byte keeps what its register holds; the maximum torque keeps PnF06's range as
// its ratio to the rated torque. Below its lower end an edit asks for the value again. With every edit back
// as the drive gave it, the drive's own motor passes each page.
TEST_F(TypedRanges, MotorWizardPages) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const size_t from = m_sim->log().size();
    RunWizard(
        [&](G& w) {
            QWidget* next = w.item(G::IDC_NEXT);
            // The wizard reads the drive's motor and builds its chart first: on a loaded machine under the
            // sanitizers that takes a while.
            ASSERT_TRUE(waitFor([next] { return next->isEnabled(); }, kChartBuilt))
                << "Next stays disabled; " << WizardState(w);
            const auto range = [](const char* name, const char* low, const char* high) {
                return std::string(name) + " must lie between " + low + " and " + high + ".";
            };
            struct Field {
                int id;
                std::vector<Typed> cases;
            };
            const std::string rated = w.Page1().ItemText(P1::IDC_RATED_TORQUE);
            const double ratio = std::stod(DefinitionRange("PnF06").second) + 1;
            const std::string tooHigh = MotorText::Fixed(std::stod(rated) * ratio / 100 + 0.01, 2);
            const Field page1[] = {
                {P1::IDC_POWER,
                 {{"0", "Please enter the motor power parameter."},
                  {"655360", range("The motor power (W)", "1", "655359")}}},
                {P1::IDC_RATED_CURRENT,
                 {{"0.09", "Please enter the motor continuous current parameter."},
                  {"6553.6", range("The rated current (A)", "0.1", "6553.5")}}},
                {P1::IDC_MAX_CURRENT,
                 {{"0.09", "Please enter the motor peak current parameter."},
                  {"6553.6", range("The maximum current (A)", "0.1", "6553.5")}}},
                {P1::IDC_RATED_TORQUE,
                 {{"0.09", "Please enter the motor continuous torque parameter."},
                  {"65536", range("The rated torque (Nm)", "0.1", "65535")}}},
                {P1::IDC_MAX_TORQUE,
                 {{"0.09", "Please enter the motor peak torque parameter."},
                  {tooHigh, "The maximum torque (force) must not exceed 800 % of the rated one."}}},
                {P1::IDC_RATED_SPEED,
                 {{"9", "Please enter the motor rated speed parameter."},
                  {"25600", range("The rated speed", "10", "25599")}}},
                {P1::IDC_MAX_SPEED,
                 {{"9", "Please enter the motor max speed parameter."},
                  {"25600", range("The maximum speed", "10", "25599")}}},
                {P1::IDC_POLES,
                 {{"1", "Please enter the motor poles parameter."},
                  {"256", range("The number of poles", "2", "255")}}},
                {P1::IDC_BACK_EMF,
                 {{"9.9", "Please enter the motor back emf parameter."},
                  {"6553.6", range("The back EMF", "10", "6553.5")}}},
                {P1::IDC_RESISTANCE,
                 {{"0.0009", "Please enter the motor resistance parameter."},
                  {"131.08", range("The resistance (ohm)", "0.001", "131.07")}}},
                {P1::IDC_INERTIA,
                 {{"0.09", "Please enter the motor inertia parameter."},
                  {"655350001", range("The rotor inertia", "0.1", "655350000")}}},
                {P1::IDC_OFFSET_ANGLE,
                 {{"-1", range("The offset angle", "0", "359")},
                  {"360", range("The offset angle", "0", "359")}}},
                {P1::IDC_LD,
                 {{"-0.01", "Please enter the motor Ld parameter."},
                  {"655.36", range("Ld (mH)", "0", "655.35")}}},
                {P1::IDC_LQ,
                 {{"-0.01", "Please enter the motor Lq parameter."},
                  {"655.36", range("Lq (mH)", "0", "655.35")}}},
                {P1::IDC_KP,
                 {{"799", "Please enter the current loop gain parameters."},
                  {"65536", range("The current loop gain", "800", "65535")}}},
                {P1::IDC_KI,
                 {{"9", "Please enter the current loop integration parameter."},
                  {"65536", range("The current loop integral", "10", "65535")}}},
            };
            for (const Field& f : page1) {
                QWidget* edit = w.Page1().item(f.id);
                const std::string was = w.Page1().ItemText(f.id);
                ExpectRefused("motor data " + std::to_string(f.id), edit, next, f.cases);
                EXPECT_EQ(w.m_nStep, 0);
                typeThroughWindow(edit, was);
            }
            m_messages.clear();
            clickThroughWindow(next);
            ASSERT_EQ(w.m_nStep, 1) << "the drive's own motor: "
                                    << ::testing::PrintToString(m_messages.texts());

            const Field page2[] = {
                {P2::IDC_BASE,
                 {{"-1", "Please enter the continuous torque."},
                  {"256", range("The continuous torque (%)", "0", "255")}}},
                {P2::IDC_MIDDLE1,
                 {{"-1", "Please enter the middle torque 1."},
                  {"2560", range("The middle torque 1 (%)", "0", "2559")}}},
                {P2::IDC_MIDDLE2,
                 {{"-1", "Please enter the middle torque 2."},
                  {std::to_string(std::stoll(DefinitionRange("PnF1A").second) + 1),
                   range("The middle torque 2 (%)", "0", DefinitionRange("PnF1A").second.c_str())}}},
                {P2::IDC_TIME1,
                 {{"-1", "Please enter the time of middle torque 1."},
                  {"2560", range("The time of middle torque 1 (s)", "0", "2559")}}},
                {P2::IDC_TIME2,
                 {{"-1", "Please enter the time of middle torque 2."},
                  {"256", range("The time of middle torque 2 (s)", "0", "255")}}},
            };
            for (const Field& f : page2) {
                QWidget* edit = w.Page2().item(f.id);
                const std::string was = w.Page2().ItemText(f.id);
                ExpectRefused("overload " + std::to_string(f.id), edit, next, f.cases);
                EXPECT_EQ(w.m_nStep, 1);
                typeThroughWindow(edit, was);
            }
            m_messages.clear();
            clickThroughWindow(next);
            ASSERT_EQ(w.m_nStep, 2) << ::testing::PrintToString(m_messages.texts());

            const std::string encoder = "The encoder settings must be whole numbers from 0 to 65535.";
            for (int id : {P3::IDC_FIRST, P3::IDC_SECOND}) {
                QWidget* edit = w.Page3().item(id);
                if (!edit->isVisible() || !edit->isEnabled())
                    continue;
                const std::string was = w.Page3().ItemText(id);
                ExpectRefused("feedback " + std::to_string(id), edit, next,
                              {{"-1", encoder}, {"65536", encoder}});
                EXPECT_EQ(w.m_nStep, 2);
                typeThroughWindow(edit, was);
            }
            clickThroughWindow(w.item(G::IDC_CANCEL));
        },
        [](QDialog&) -> std::optional<int> { return int(QDialog::Rejected); });
    EXPECT_GE(m_cells, 2 * (16 + 5));
    EXPECT_TRUE(writesTo(m_motionSlave, from).empty()) << "the wizard wrote before its download";
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
}

// What is typed is what is written: every pop-up that writes a typed value opens with that value selected and
// the focus in it, and selects it again after a range box. Its keys go through its window as they come, with
// no click and no selection made first: "30" and Enter write 30 over the value shown; a value out of range,
// its box, then "40" and Enter write 40, never the two run together.
TEST_F(TypedRanges, APopUpsTypedValueReplacesTheValueShownAlsoAfterARangeBox) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    const size_t from = m_sim->log().size();
    // The keys of each attempt, then Enter (or the pop-up's own submit): all but the last are refused with
    // one box each and leave the pop-up open; the last closes it.
    const auto typeAttempts = [this](QDialog& pop, const std::vector<std::string>& attempts,
                                     const std::function<void()>& submit = {}) {
        return execWithScript(pop, [this, &pop, attempts, submit] {
            for (size_t i = 0; i < attempts.size(); ++i) {
                SCOPED_TRACE("typed \"" + attempts[i] + "\"");
                const size_t said = m_messages.texts().size();
                for (char c : attempts[i])
                    QTest::keyClick(windowOf(&pop), c);
                if (submit)
                    submit();
                else
                    keyThroughWindow(&pop, Qt::Key_Return);
                const bool last = i + 1 == attempts.size();
                EXPECT_EQ(m_messages.texts().size(), said + (last ? 0 : 1))
                    << ::testing::PrintToString(m_messages.texts());
                EXPECT_EQ(pop.isVisible(), !last);
            }
        });
    };
    const auto pastTheTop = [](const std::string& id) {
        return std::to_string(std::stoll(DefinitionRange(id).second) + 1);
    };

    // The parameter editor's value pop-up, then its Write.
    for (const std::vector<std::string>& attempts :
         {std::vector<std::string>{"30"}, std::vector<std::string>{"9", "40"}}) {
        OnModal<CEditParaDlg>([&](CEditParaDlg& editor) {
            CGeneralBasicGridCtrl* all = editor.m_vecGrids[0];
            const QModelIndex cell = all->model()->index(all->FindParaRow("Pn100"), all->ValueColumn());
            all->scrollTo(cell);
            QCoreApplication::processEvents();
            auto previous = m_runModal;
            m_runModal = [&](QDialog& d) -> std::optional<int> {
                if (!dynamic_cast<CUpdatePara2Dlg*>(&d))
                    return std::nullopt;
                return typeAttempts(d, attempts);
            };
            QTest::mouseDClick(windowOf(all), Qt::LeftButton, {},
                               windowPoint(all->viewport(), all->visualRect(cell).center()));
            m_runModal = previous;
            clickThroughWindow(editor.m_btnWrite);
        });
        ASSERT_TRUE(runMenuCommand(ID_EDIT_PARAMETER));
        m_runModal = {};
        EXPECT_EQ(std::to_string(drive().get(0x100)), attempts.back()) << "the parameter editor's Pn100";
    }

    // JOG's speed.
    ASSERT_TRUE(runMenuCommand(ID_JOG_OPERATION));
    CJogOperationDlg* jog = m_frame->m_pJogOperationDlg;
    ASSERT_NE(jog, nullptr);
    for (const std::vector<std::string>& attempts :
         {std::vector<std::string>{"30"}, std::vector<std::string>{pastTheTop("Pn304"), "40"}}) {
        m_runModal = [&](QDialog& d) -> std::optional<int> {
            if (!dynamic_cast<CEditAxisDlg*>(&d))
                return std::nullopt;
            return typeAttempts(d, attempts);
        };
        clickThroughWindow(jog->item(1281));
        m_runModal = {};
        EXPECT_EQ(std::to_string(drive().get(0x304)), attempts.back()) << "JOG's speed";
    }
    keyThroughWindow(jog, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([this] { return m_frame->m_pJogOperationDlg == nullptr; }));

    // The tuning window's inertia ratio, and the identification's speed loop gain and start level.
    ASSERT_TRUE(runMenuCommand(ID_TUNING));
    CTuningAxis2Dlg* tuning = m_frame->m_pTuningAxis2Dlg;
    ASSERT_NE(tuning, nullptr) << ::testing::PrintToString(m_messages.texts());
    const auto popUp = [&](QWidget* button, const std::vector<std::string>& attempts) {
        bool opened = false;
        auto previous = m_runModal;
        m_runModal = [&](QDialog& d) -> std::optional<int> {
            if (!dynamic_cast<CUpdatePara2Dlg*>(&d))
                return previous ? previous(d) : std::nullopt;
            opened = true;
            return typeAttempts(d, attempts);
        };
        clickThroughWindow(button);
        m_runModal = previous;
        EXPECT_TRUE(opened);
    };
    for (const std::vector<std::string>& attempts :
         {std::vector<std::string>{"30"}, std::vector<std::string>{pastTheTop("Pn103"), "40"}}) {
        popUp(tuning->Item(CTuningAxis2Dlg::IDC_EDIT_RATIO), attempts);
        EXPECT_EQ(std::to_string(drive().get(0x103)), attempts.back()) << "the tuning window's Pn103";
    }
    OnModal<CTuningConditionSettingDlg>([&](CTuningConditionSettingDlg& w) {
        CTuningConditionSub1Dlg* page = w.Page1();
        for (const auto& [field, id, reg] :
             {std::tuple<int, const char*, int>{CTuningConditionSub1Dlg::IDC_EDIT_PN100, "Pn100", 0x100},
              {CTuningConditionSub1Dlg::IDC_EDIT_PN324, "Pn324", 0x324}})
            for (const std::vector<std::string>& attempts :
                 {std::vector<std::string>{"30"}, std::vector<std::string>{pastTheTop(id), "40"}}) {
                popUp(page->Item(field), attempts);
                EXPECT_EQ(std::to_string(drive().get(reg)), attempts.back()) << "the identification's " << id;
            }
        clickThroughWindow(w.Item(CTuningConditionSettingDlg::IDC_CANCEL));
    });
    clickThroughWindow(tuning->Item(CTuningAxis2Dlg::IDC_IDENTIFY));
    m_runModal = {};

    // The movement check's inertia ratio, after the autotuning conditions' Next: its Next writes it.
    clickThroughWindow(tuning->Item(CTuningAxis2Dlg::IDC_POSITION_REFERENCE));
    for (const std::vector<std::string>& attempts :
         {std::vector<std::string>{"30"}, std::vector<std::string>{pastTheTop("Pn103"), "40"}}) {
        clickThroughWindow(tuning->Item(CTuningAxis2Dlg::IDC_AUTOTUNING));
        CAutoTuningDlg* conditions = m_frame->m_pAutoTuningDlg;
        ASSERT_NE(conditions, nullptr) << ::testing::PrintToString(m_messages.texts());
        bool checked = false;
        m_runModal = [&](QDialog& d) -> std::optional<int> {
            auto* check = dynamic_cast<CAutotuningMovementWarningDlg*>(&d);
            // The default set's confirmation after it is declined.
            if (!check)
                return int(QDialog::Rejected);
            checked = true;
            return typeAttempts(d, attempts, [check] {
                clickThroughWindow(check->Item(CAutotuningMovementWarningDlg::IDC_NEXT));
            });
        };
        clickThroughWindow(conditions->Item(CAutoTuningDlg::IDC_NEXT));
        m_runModal = {};
        EXPECT_TRUE(checked) << ::testing::PrintToString(m_messages.texts());
        EXPECT_EQ(std::to_string(drive().get(0x103)), attempts.back()) << "the movement check's Pn103";
        // The run window the check leads to, and the conditions, closed unstarted.
        if (QWidget* run = m_frame->m_pAutoTuningAutomaticDlg)
            windowOf(run)->close();
        if (m_frame->m_pAutoTuningDlg)
            windowOf(m_frame->m_pAutoTuningDlg)->close();
        ASSERT_TRUE(waitFor([this] {
            return m_frame->m_pAutoTuningDlg == nullptr && m_frame->m_pAutoTuningAutomaticDlg == nullptr;
        }));
    }
    if (m_frame->m_pTuningAxis2Dlg)
        // Teardown, not a road under test: the windows go so that the next cell opens them afresh.
        m_frame->m_pTuningAxis2Dlg->DestroyWindow();

    // The axis name: the pop-up the list's double-click opens gives the name the list then writes.
    for (const std::vector<std::string>& attempts :
         {std::vector<std::string>{"30"}, std::vector<std::string>{std::string(33, 'A'), "40"}}) {
        QString named;
        m_runModal = [&](QDialog& d) -> std::optional<int> {
            if (dynamic_cast<CAxisNameUpdDlg*>(&d))
                return typeAttempts(d, attempts);
            auto* axis = dynamic_cast<CAxisNameSetUp*>(&d);
            if (!axis)
                return std::nullopt;
            return execWithScript(*axis, [axis, &named] {
                QTreeWidget* list = axis->m_list;
                const QRect row = list->visualItemRect(list->topLevelItem(0));
                QTest::mouseDClick(windowOf(list), Qt::LeftButton, {},
                                   windowPoint(list->viewport(), row.center()));
                named = axis->m_strAxisName;
            });
        };
        ASSERT_TRUE(runMenuCommand(ID_AXIS_NAME));
        m_runModal = {};
        EXPECT_EQ(named.toStdString(), attempts.back()) << "the axis name the list writes";
    }
    EXPECT_TRUE(writesTo(otherSlave(), from).empty()) << "something was written to the other drive";
}
