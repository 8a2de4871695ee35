#include "shots/DialogCatalog.h"

#include "app/CAboutDlg.h"
#include "app/CAdvancedUserDlg.h"
#include "app/CKorvexUIApp.h"
#include "app/CLanguageSettingDLg.h"
#include "app/CLoginDlg.h"
#include "app/CMainFrame.h"
#include "drivesim/DriveSim.h"
#include "drivesim/MotorBehaviours.h"
#include "link/ModbusLink.h"
#include "model/CKorvexParaManger.h"
#include "monitor/CAlarmDiagonosisDlg.h"
#include "monitor/CAlarmDisplayDlg.h"
#include "monitor/CAlarmHistoryDlg.h"
#include "monitor/CMonitorDlg.h"
#include "monitor/CProductInfoDlg.h"
#include "motor/CMotorInstallGuideDlg.h"
#include "motor/CMotorInstallSub1Dlg.h"
#include "motor/CMotorInstallSub2Dlg.h"
#include "motor/CMotorInstallSub3Dlg.h"
#include "motor/CMotorInstallSub4Dlg.h"
#include "motor/CMotorInstallSub5Dlg.h"
#include "motor/CMotorInstallSub6Dlg.h"
#include "motor/CMotorInstallSub7Dlg.h"
#include "motor/CMotorParaSettingDlg.h"
#include "motor/CPolarityDetctDlg.h"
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
#include "platform/AppPaths.h"
#include "platform/ui/DialogRunner.h"
#include "rttrace/CRealTimeCursorDlg.h"
#include "rttrace/CRealtimeTraceDlg.h"
#include "rttrace/CRealtimeTraceSettingDlg.h"
#include "setup/CAbsEncoderSetupDlg.h"
#include "setup/CAbsEncoderVerifyDlg.h"
#include "setup/CAbsoluteEncoderWarningDlg.h"
#include "setup/CAxisNameSetUp.h"
#include "setup/CAxisNameUpdDlg.h"
#include "setup/CJogOperationWarningDlg.h"
#include "setup/CJogPragramWarningDlg.h"
#include "setup/CMotorEeromAccessDlg.h"
#include "setup/CResetDlg.h"
#include "setup/CSearchOrigWarningDlg.h"
#include "setup/CWarningDlg.h"
#include "setup/CWireCheckDlg.h"
#include "setup/CWriteProtectDlg.h"
#include "shell/DriveConnection.h"
#include "shell/DriveOwner.h"
#include "shell/FootLine.h"
#include "shell/Globals.h"
#include "shell/PendingStops.h"
#include "testrun/CEditAxisDlg.h"
#include "testrun/CJogOperationDlg.h"
#include "testrun/CJogPragramDlg.h"
#include "testrun/CJogProgramRunDlg.h"
#include "testrun/CSearchOriginDLg.h"
#include "trace/CTraceDlg.h"
#include "trace/CTraceHistoryDlg.h"
#include "trace/CTraceMeasureDlg.h"
#include "trace/CTraceSettingDlg.h"
#include "tuning/CAutoTuningAutomaticDlg.h"
#include "tuning/CAutoTuningDlg.h"
#include "tuning/CAutoTuningWarningDlg.h"
#include "tuning/CAutotuningMovementWarningDlg.h"
#include "tuning/CTuningAxis2Dlg.h"
#include "tuning/CTuningAxisDlg.h"
#include "tuning/CTuningConditionSettingDlg.h"
#include "tuning/CTuningConditionSub1Dlg.h"
#include "tuning/CTuningConditionSub2Dlg.h"
#include "tuning/CTuningConditionSub3Dlg.h"
#include "tuning/CTuningConditionSub4Dlg.h"
#include "tuning/CTuningLessDlg.h"
#include "tuning/CTuningPowerDlg.h"
#include "tuning/CTuningWarning2Dlg.h"
#include "tuning/CTuningWarningDlg.h"
#include "tuning/HoldEndedLine.h"
#include "tuning/IdentificationMath.h"
#include "tuning/TuningText.h"
#include "vibration/CAntiResonanceDlg.h"
#include "vibration/CCuntomTuningModeDlg.h"
#include "vibration/CCustomTuningDlg.h"
#include "vibration/CEasyFFT2Dlg.h"
#include "vibration/CEasyFFTDlg.h"
#include "vibration/CEasyFFTWarningDlg.h"
#include "vibration/CGainSwitchDlg.h"
#include "vibration/CTuningCustomDlg.h"
#include "vibration/CVibSuppressionDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

const DialogVisitor* g_visit = nullptr;
// What the walk could not open, for the caller to assert on.
std::vector<std::string>* g_failures = nullptr;

void Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    if (g_failures)
        g_failures->push_back(what);
}

QString Name(int id, const char* cls) {
    return QString("%1-%2").arg(id, 3, 10, QChar('0')).arg(cls);
}

void Visit(QWidget* w, const QString& name) {
    if (!w)
        return;
    SettleEvents();
    (*g_visit)(*w, name);
}

// Shows, visits and deletes one dialog; pages of it are visited by `pages`.
template <class D>
void Open(int id, const char* cls, std::unique_ptr<D> dlg, const std::function<void(D&)>& pages = {}) {
    std::fprintf(stderr, "opening %d %s\n", id, cls);
    if (auto* t = dynamic_cast<TemplateDialog*>(dlg.get()))
        t->EnsureInit();
    dlg->show();
    Visit(dlg.get(), Name(id, cls));
    if (pages)
        pages(*dlg);
    dlg->hide();
    // A dialog may have started a worker that reports through the GUI thread (a parameter read-back
    // meeting the missing link): serve it before the dialog goes, as the dialog's own loop would.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Page(QWidget* page, int id, const char* cls) {
    if (!page)
        return;
    const bool hidden = page->isHidden();
    page->show();
    Visit(page, Name(id, cls));
    if (hidden)
        page->hide();
}

// Each tab of a tab window, made current in turn.
void Tabs(QWidget* owner, const QString& prefix) {
    for (QTabWidget* tabs : owner->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            Visit(owner, prefix + QString("-tab%1").arg(i + 1));
        }
        tabs->setCurrentIndex(0);
    }
}

// The hook that answers the connection dialog; put back after an opener's dialog has been visited.
DialogRunner::Hook g_startHook;

// Visits the dialog `id` that an opener runs modally, as the opener has set it up, and cancels it; any
// other dialog the opener runs is cancelled unseen.
void OpenRunBy(int id, const char* cls, const std::function<void()>& opener) {
    std::fprintf(stderr, "opening %d %s through its opener\n", id, cls);
    bool seen = false;
    DialogRunner::setHook([&](QDialog& d) {
        auto* t = dynamic_cast<TemplateDialog*>(&d);
        if (t && t->dialogId() == id && !seen) {
            t->EnsureInit();
            d.show();
            Visit(&d, Name(id, cls));
            d.hide();
            seen = true;
        }
        return int(QDialog::Rejected);
    });
    opener();
    DialogRunner::setHook(g_startHook);
    if (!seen)
        Fail(std::to_string(id) + " " + cls + " was not opened by its opener");
}

// Serves the event loop until `ready` holds (a dialog's build timers have run) or a few seconds passed.
void WaitUntil(const std::function<bool()>& ready) {
    QElapsedTimer t;
    t.start();
    while (!ready() && t.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Pages 5 and 6 of the motor wizard are set up by their steps from what the drive holds: the wizard is
// walked there with its own Next against a simulated drive on a pseudo-terminal, and visited whole at
// each of the two steps. Cancelling it afterwards gives the drive its values back.
void OpenDetectionSteps(QWidget* parent) {
    std::fprintf(stderr, "opening the motor wizard's detection steps\n");
    DriveSim sim;
    std::string err;
    SimSlave* drive = sim.addSlave(1, "kd2-01a", err);
    if (!drive || !sim.start(err)) {
        Fail("no simulated drive: " + err);
        return;
    }
    drive->freezeAll();
    drive->set(MotorRegs::kDetectTenths, 1);
    // The drive the simulation is: a 200 V drive of the first series.
    const std::string port = g_strComPort;
    const int slave = g_nSlaveAddr;
    const int w2 = g_bW2Series;
    const int voltage = g_nVoltageClass;
    g_strComPort = sim.portPath();
    g_nSlaveAddr = 1;
    g_bW2Series = 0;
    g_nVoltageClass = 1;
    // The main frame's poll rows may run on the poll thread: the link is opened and closed under the
    // exchange lock, as the program's own Online Connect and Disconnect do.
    const auto openLink = [&err] {
        CommLock::Guard guard(*g_hCommMutex);
        return OpenModbusLink(err);
    };
    if (openLink() == 1) {
        g_bOnlineMode = 1;
        {
            CMotorInstallGuideDlg wizard(parent);
            wizard.EnsureInit();
            wizard.show();
            // A motor of the library, chosen as the engineer chooses it.
            const auto choose = [](QComboBox* box, const char* text) {
                box->setCurrentIndex(std::max(0, box->findText(QString::fromUtf8(text))));
            };
            choose(wizard.SeriesBox(), "KM-B");
            wizard.OnSelchangeSeries();
            choose(wizard.ModelBox(), "KM-04A30-B24");
            wizard.OnSelchangeModel();
            const struct {
                int step, id;
                const char* cls;
            } steps[] = {{4, CMotorInstallSub5Dlg::IDD, "CMotorInstallSub5Dlg"},
                         {5, CMotorInstallSub6Dlg::IDD, "CMotorInstallSub6Dlg"}};
            for (const auto& at : steps) {
                while (wizard.m_nStep < at.step) {
                    const int before = wizard.m_nStep;
                    wizard.OnNext();
                    if (wizard.m_nStep <= before)
                        break;
                }
                if (wizard.m_nStep != at.step) {
                    Fail("the wizard stayed on step " + std::to_string(wizard.m_nStep));
                    break;
                }
                Visit(&wizard, Name(at.id, at.cls));
            }
            wizard.OnCancelButton();
        }
        CommLock::Guard guard(*g_hCommMutex);
        g_bPollMotorInstall = 0;
        g_bOnlineMode = 0;
        CloseModbusContext();
        g_bConnected = 0;
    } else {
        Fail("no link to the simulated drive: " + err);
    }
    g_strComPort = port;
    g_nSlaveAddr = slave;
    g_bW2Series = w2;
    g_nVoltageClass = voltage;
}

// The lines at a window's foot, with their texts: JOG, origin search and the narrowest window bound to a
// drive (the tuning-less level setting), opened on the drive at 3 of a simulated bus, a stop kept for that
// drive under each one's feature, then left open while the program is connected to the drive at 1. Each
// shows the line that says it belongs to another drive and the line of the stop kept for its own; the
// tuning-less window also the line that says its mode was ended.
void OpenWithFootLines(QWidget* parent) {
    std::fprintf(stderr, "opening the windows with their foot lines\n");
    DriveSim sim;
    std::string err;
    for (int address : {1, 3})
        if (!sim.addSlave(address, "kd2-01a", err)) {
            Fail("no simulated drive: " + err);
            return;
        }
    if (!sim.start(err)) {
        Fail("no simulated drive: " + err);
        return;
    }
    const std::string port = g_strComPort;
    const int slave = g_nSlaveAddr;
    g_strComPort = sim.portPath();
    g_nSlaveAddr = 3;
    bool opened = false;
    {
        CommLock::Guard guard(*g_hCommMutex);
        opened = OpenModbusLink(err) == 1;
    }
    if (!opened) {
        Fail("no link to the simulated drive: " + err);
    } else {
        g_bOnlineMode = 1;
        {
            CJogOperationDlg jog(parent);
            CSearchOriginDLg origin(parent);
            CTuningLessDlg narrowest(parent);
            const struct {
                TemplateDialog* window;
                QString name;
            } windows[] = {
                {&jog, Name(CJogOperationDlg::IDD, "CJogOperationDlg")},
                {&origin, Name(CSearchOriginDLg::IDD, "CSearchOriginDLg")},
                {&narrowest, Name(CTuningLessDlg::IDD, "CTuningLessDlg")},
            };
            for (const auto& w : windows) {
                w.window->EnsureInit();
                w.window->show();
            }
            {
                CommLock::Guard guard(*g_hCommMutex);
                g_nSlaveAddr = 1;
                modbus_set_slave(GetModbusContext(), 1);
            }
            // Kept once the program is elsewhere, so that nothing sends them to the drive at 3.
            PendingStops::Add(&DriveUsers::Jog, 0x2000, 0, 3);
            PendingStops::Add(&DriveUsers::OriginSearch, 0x2000, 0, 3);
            PendingStops::Add(&DriveUsers::TuningLess, 0x2004, 0, 3);
            // The tuning-less window also says what the owner ended, as it does when told.
            narrowest.findChild<HoldEndedLine*>()->Show(DriveUsers::TuningLess);
            for (const auto& w : windows) {
                // Every line of the window has something to say.
                WaitUntil([&w] {
                    for (FootLine* line : w.window->findChildren<FootLine*>(Qt::FindDirectChildrenOnly))
                        if (!line->Label()->isVisible())
                            return false;
                    return true;
                });
                Visit(w.window, w.name + "-footlines");
            }
            PendingStops::Reset();
        }
        CommLock::Guard guard(*g_hCommMutex);
        g_bOnlineMode = 0;
        CloseModbusContext();
        g_bConnected = 0;
    }
    g_strComPort = port;
    g_nSlaveAddr = slave;
}

// The realtime trace's settings dialog opened with a record folder of the length an engineer's folders have,
// and its window after OK took it: each is visited with the suffix, so the check can hold them to the size
// they have with a short folder.
void OpenRealtimeWithFolder(QWidget* f, const std::string& suffix, const std::string& folder) {
    std::fprintf(stderr, "opening the realtime trace with the folder %s\n", folder.c_str());
    const QString settingsName = Name(CRealtimeTraceSettingDlg::IDD, "CRealtimeTraceSettingDlg") + suffix.c_str();
    const QString windowName = Name(CRealtimeTraceDlg::IDD, "CRealtimeTraceDlg") + suffix.c_str();
    CRealtimeTraceDlg window(f);
    window.EnsureInit();
    window.show();
    window.Sampler().m_bSaveToFile = true;
    window.Sampler().m_strSaveDir = folder;
    int result = QDialog::Rejected;
    DialogRunner::setHook([&](QDialog& d) {
        auto* settings = dynamic_cast<CRealtimeTraceSettingDlg*>(&d);
        if (!settings)
            return int(QDialog::Rejected);
        settings->EnsureInit();
        settings->show();
        Visit(settings, settingsName);
        // Two signals to sample, as the engineer picks them; OK takes the folder.
        QComboBox* lists[] = {settings->m_cmbData1, settings->m_cmbData2};
        for (int channel = 0; channel < 2; ++channel) {
            lists[channel]->setCurrentIndex(1);
            settings->OnSelchangeChannel(channel);
        }
        settings->OnBnClickedOk();
        settings->hide();
        result = settings->result();
        return result;
    });
    window.OnBnClickedSettings();
    DialogRunner::setHook(g_startHook);
    if (result != QDialog::Accepted) {
        Fail(settingsName.toStdString() + " did not end with OK");
        return;
    }
    Visit(&window, windowName);
    window.hide();
}

// A window that enters its function as it opens, opened online under that function's hold as its command or
// its owning window opens it.
template <class D>
void OpenHolding(bool online, const DriveUser& user, int id, const char* cls, std::unique_ptr<D> dlg) {
    std::optional<DriveHold> hold;
    if (online)
        hold.emplace(DriveResource::Function, user);
    Open(id, cls, std::move(dlg));
}

void OpenEveryDialog(QWidget* f, bool online) {
    Open(CAboutDlg::IDD, "CAboutDlg", std::make_unique<CAboutDlg>(f));
    Open(CAdvancedUserDlg::IDD, "CAdvancedUserDlg", std::make_unique<CAdvancedUserDlg>(f));
    Open(CLanguageSettingDLg::IDD, "CLanguageSettingDLg", std::make_unique<CLanguageSettingDLg>(f));
    Open(CAlarmDiagonosisDlg::IDD, "CAlarmDiagonosisDlg", std::make_unique<CAlarmDiagonosisDlg>(f));
    Open(CAlarmDisplayDlg::IDD, "CAlarmDisplayDlg", std::make_unique<CAlarmDisplayDlg>(f));
    Open(CAlarmHistoryDlg::IDD, "CAlarmHistoryDlg", std::make_unique<CAlarmHistoryDlg>(f));
    // The status panel is the main frame's, made once: a second one's end takes the link down with it.
    if (!online)
        Open(CMonitorDlg::IDD, "CMonitorDlg", std::make_unique<CMonitorDlg>(f));
    Open(CProductInfoDlg::IDD, "CProductInfoDlg", std::make_unique<CProductInfoDlg>(f));
    Open<CMotorInstallGuideDlg>(CMotorInstallGuideDlg::IDD, "CMotorInstallGuideDlg",
                                 std::make_unique<CMotorInstallGuideDlg>(f), [](CMotorInstallGuideDlg& d) {
                                     Page(&d.Page1(), CMotorInstallSub1Dlg::IDD, "CMotorInstallSub1Dlg");
                                     // The overload chart builds its grid on a timer, one series a tick.
                                     WaitUntil([&d] { return d.Page2().m_bChartReady != 0; });
                                     Page(&d.Page2(), CMotorInstallSub2Dlg::IDD, "CMotorInstallSub2Dlg");
                                     Page(&d.Page3(), CMotorInstallSub3Dlg::IDD, "CMotorInstallSub3Dlg");
                                     Page(&d.Page4(), CMotorInstallSub4Dlg::IDD, "CMotorInstallSub4Dlg");
                                     Page(&d.Page7(), CMotorInstallSub7Dlg::IDD, "CMotorInstallSub7Dlg");
                                 });
    // Both open their own simulated bus and leave the program offline.
    if (!online)
        OpenDetectionSteps(f);
    Open(CMotorParaSettingDlg::IDD, "CMotorParaSettingDlg", std::make_unique<CMotorParaSettingDlg>(f));
    Open(CPolarityDetctDlg::IDD, "CPolarityDetctDlg", std::make_unique<CPolarityDetctDlg>(f));
    // The select-all check box's caption follows the tab: each tab is looked at.
    Open<CEditParaDlg>(CEditParaDlg::IDD, "CEditParaDlg", std::make_unique<CEditParaDlg>(f),
                       [](CEditParaDlg& d) { Tabs(&d, Name(CEditParaDlg::IDD, "CEditParaDlg")); });
    Open(COnlineParaEditDlg::IDD, "COnlineParaEditDlg", std::make_unique<COnlineParaEditDlg>(f));
    Open(COnlineParaSelDlg::IDD, "COnlineParaSelDlg", std::make_unique<COnlineParaSelDlg>(f));
    Open(COnlineParaSetDlg::IDD, "COnlineParaSetDlg", std::make_unique<COnlineParaSetDlg>(f));
    Open(CParaInitCautionDlg::IDD, "CParaInitCautionDlg", std::make_unique<CParaInitCautionDlg>(f));
    Open(CParaInitProgressDlg::IDD, "CParaInitProgressDlg", std::make_unique<CParaInitProgressDlg>(f));
    Open(CParaInitReadParaDlg::IDD, "CParaInitReadParaDlg", std::make_unique<CParaInitReadParaDlg>(f));
    Open(CParaInitSettingDlg::IDD, "CParaInitSettingDlg", std::make_unique<CParaInitSettingDlg>(f));
    Open(CParaInitWarningDlg::IDD, "CParaInitWarningDlg", std::make_unique<CParaInitWarningDlg>(f));
    Open(CParaVisDlg::IDD, "CParaVisDlg", std::make_unique<CParaVisDlg>(f));
    Open(CUpdatePara2Dlg::IDD, "CUpdatePara2Dlg", std::make_unique<CUpdatePara2Dlg>(f));
    // The cursor window is made whatever the trace's opening could read: drawn over its trace.
    Open<CRealtimeTraceDlg>(CRealtimeTraceDlg::IDD, "CRealtimeTraceDlg",
                             std::make_unique<CRealtimeTraceDlg>(f), [](CRealtimeTraceDlg& d) {
                                 Page(d.CursorWindow(), CRealTimeCursorDlg::IDD, "CRealTimeCursorDlg");
                             });
    if (const CKorvexParaManger* paras = CKorvexParaManger::GetInstance();
        paras && !paras->m_vecParas.empty())
        Open(CUpdateParaDlg::IDD, "CUpdateParaDlg",
              std::make_unique<CUpdateParaDlg>(paras->m_vecParas.front(), f));
    OpenRunBy(CRealtimeTraceSettingDlg::IDD, "CRealtimeTraceSettingDlg", [f] {
        CRealtimeTraceDlg owner(f);
        owner.EnsureInit();
        owner.OnBnClickedSettings();
    });
    OpenRealtimeWithFolder(f, "-longfolder",
                           "/home/engineer/commissioning/line-3/axis-07/realtime-records/2024-03-05/afternoon");
    // A name without a place to break it, as a file or folder name can be.
    OpenRealtimeWithFolder(f, "-longname",
                           "/srv/RealtimeTraceOfTheFeedAxisAfterTheGearboxWasReplacedAndTheSpeedLoopRetuned"
                           "OnTheNightShiftOfTheThirdLineWithTheNewEncoderCable");
    Open(CAbsEncoderSetupDlg::IDD, "CAbsEncoderSetupDlg", std::make_unique<CAbsEncoderSetupDlg>(f));
    Open(CAbsEncoderVerifyDlg::IDD, "CAbsEncoderVerifyDlg", std::make_unique<CAbsEncoderVerifyDlg>(f));
    Open(CAbsoluteEncoderWarningDlg::IDD, "CAbsoluteEncoderWarningDlg",
          std::make_unique<CAbsoluteEncoderWarningDlg>(f));
    Open(CAxisNameSetUp::IDD, "CAxisNameSetUp", std::make_unique<CAxisNameSetUp>(f));
    Open(CAxisNameUpdDlg::IDD, "CAxisNameUpdDlg", std::make_unique<CAxisNameUpdDlg>(f));
    Open(CJogOperationWarningDlg::IDD, "CJogOperationWarningDlg",
          std::make_unique<CJogOperationWarningDlg>(f));
    Open(CJogPragramWarningDlg::IDD, "CJogPragramWarningDlg", std::make_unique<CJogPragramWarningDlg>(f));
    Open(CMotorEeromAccessDlg::IDD, "CMotorEeromAccessDlg", std::make_unique<CMotorEeromAccessDlg>(f));
    Open(CResetDlg::IDD, "CResetDlg", std::make_unique<CResetDlg>(f));
    Open(CSearchOrigWarningDlg::IDD, "CSearchOrigWarningDlg", std::make_unique<CSearchOrigWarningDlg>(f));
    Open(CWarningDlg::IDD, "CWarningDlg", std::make_unique<CWarningDlg>(f));
    Open(CWireCheckDlg::IDD, "CWireCheckDlg", std::make_unique<CWireCheckDlg>(f));
    Open(CWriteProtectDlg::IDD, "CWriteProtectDlg", std::make_unique<CWriteProtectDlg>(f));
    Open(CEditAxisDlg::IDD, "CEditAxisDlg", std::make_unique<CEditAxisDlg>(f));
    Open(CJogOperationDlg::IDD, "CJogOperationDlg", std::make_unique<CJogOperationDlg>(f));
    if (!online)
        OpenWithFootLines(f);
    Open<CJogPragramDlg>(CJogPragramDlg::IDD, "CJogPragramDlg", std::make_unique<CJogPragramDlg>(f),
                         [](CJogPragramDlg& d) {
                             Tabs(&d, Name(CJogPragramDlg::IDD, "CJogPragramDlg"));
                             // The run page takes the conditions page's place, as Run swaps them once the
                             // drive has entered the function.
                             d.SwitchPage(1);
                             Visit(&d, Name(CJogProgramRunDlg::IDD, "CJogProgramRunDlg"));
                             d.SwitchPage(0);
                         });
    Open(CSearchOriginDLg::IDD, "CSearchOriginDLg", std::make_unique<CSearchOriginDLg>(f));
    Open<CTraceDlg>(CTraceDlg::IDD, "CTraceDlg", std::make_unique<CTraceDlg>(nullptr, f),
                     [](CTraceDlg& d) { Tabs(&d, Name(CTraceDlg::IDD, "CTraceDlg")); });
    Open(CTraceHistoryDlg::IDD, "CTraceHistoryDlg", std::make_unique<CTraceHistoryDlg>(f));
    Open<CTraceMeasureDlg>(
        CTraceMeasureDlg::IDD, "CTraceMeasureDlg", std::make_unique<CTraceMeasureDlg>(f),
        [](CTraceMeasureDlg& d) { Tabs(&d, Name(CTraceMeasureDlg::IDD, "CTraceMeasureDlg")); });
    OpenRunBy(CTraceSettingDlg::IDD, "CTraceSettingDlg", [f] {
        CTraceDlg owner(nullptr, f);
        owner.EnsureInit();
        owner.OnSettings();
    });
    Open(CAutoTuningAutomaticDlg::IDD, "CAutoTuningAutomaticDlg",
          std::make_unique<CAutoTuningAutomaticDlg>(f));
    Open(CAutoTuningDlg::IDD, "CAutoTuningDlg", std::make_unique<CAutoTuningDlg>(f));
    Open(CAutoTuningWarningDlg::IDD, "CAutoTuningWarningDlg", std::make_unique<CAutoTuningWarningDlg>(f));
    Open(CAutotuningMovementWarningDlg::IDD, "CAutotuningMovementWarningDlg",
          std::make_unique<CAutotuningMovementWarningDlg>(f));
    Open(CTuningAxis2Dlg::IDD, "CTuningAxis2Dlg", std::make_unique<CTuningAxis2Dlg>(f));
    Open(CTuningAxisDlg::IDD, "CTuningAxisDlg", std::make_unique<CTuningAxisDlg>(f));
    Open<CTuningConditionSettingDlg>(
        CTuningConditionSettingDlg::IDD, "CTuningConditionSettingDlg",
        std::make_unique<CTuningConditionSettingDlg>(f), [](CTuningConditionSettingDlg& d) {
            Page(d.Page1(), CTuningConditionSub1Dlg::IDD, "CTuningConditionSub1Dlg");
            Page(d.Page2(), CTuningConditionSub2Dlg::IDD, "CTuningConditionSub2Dlg");
            Page(d.Page3(), CTuningConditionSub3Dlg::IDD, "CTuningConditionSub3Dlg");
            Page(d.Page4(), CTuningConditionSub4Dlg::IDD, "CTuningConditionSub4Dlg");
            OpenRunBy(CReferenceConfirmDlg::IDD, "CReferenceConfirmDlg",
                      [&d] { d.Page1()->OnConfirmReference(); });
        });
    {
        // The capture status with the longest text in either language.
        auto warning = std::make_unique<CTuningConditionSub3WarningDlg>(f);
        warning->m_strMessage = IdentificationMath::LimitStateText(101, IsChinese());
        Open(CTuningConditionSub3WarningDlg::IDD, "CTuningConditionSub3WarningDlg", std::move(warning));
    }
    Open(CTuningLessDlg::IDD, "CTuningLessDlg", std::make_unique<CTuningLessDlg>(f));
    Open(CTuningPowerDlg::IDD, "CTuningPowerDlg", std::make_unique<CTuningPowerDlg>(f));
    Open(CTuningWarning2Dlg::IDD, "CTuningWarning2Dlg", std::make_unique<CTuningWarning2Dlg>(f));
    Open(CTuningWarningDlg::IDD, "CTuningWarningDlg", std::make_unique<CTuningWarningDlg>(f));
    Open(CAntiResonanceDlg::IDD, "CAntiResonanceDlg", std::make_unique<CAntiResonanceDlg>(f));
    Open(CCuntomTuningModeDlg::IDD, "CCuntomTuningModeDlg", std::make_unique<CCuntomTuningModeDlg>(f));
    Open(CCustomTuningDlg::IDD, "CCustomTuningDlg", std::make_unique<CCustomTuningDlg>(f));
    Open(CEasyFFT2Dlg::IDD, "CEasyFFT2Dlg", std::make_unique<CEasyFFT2Dlg>(f));
    OpenHolding(online, DriveUsers::EasyFft, CEasyFFTDlg::IDD, "CEasyFFTDlg-step1",
                std::make_unique<CEasyFFTDlg>(1, f));
    OpenHolding(online, DriveUsers::EasyFft, CEasyFFTDlg::IDD, "CEasyFFTDlg-step2",
                std::make_unique<CEasyFFTDlg>(2, f));
    Open(CEasyFFTWarningDlg::IDD, "CEasyFFTWarningDlg", std::make_unique<CEasyFFTWarningDlg>(f));
    Open(CEasyFFTPreviewDlg::IDD, "CEasyFFTPreviewDlg", std::make_unique<CEasyFFTPreviewDlg>(f));
    Open(CGainSwitchDlg::IDD, "CGainSwitchDlg", std::make_unique<CGainSwitchDlg>(f));
    Open(CTuningCustomDlg::IDD, "CTuningCustomDlg", std::make_unique<CTuningCustomDlg>(f));
    OpenHolding(online, DriveUsers::VibSuppression, CVibSuppressionDlg::IDD, "CVibSuppressionDlg",
                std::make_unique<CVibSuppressionDlg>(f));

}

} // namespace

void SettleEvents() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// The program connected to a simulated drive at address 1, as Online Connect leaves it (its poll aside): the
// link opened on the drive's port and the drive taken for what it says it is.
class OnlineDrive {
public:
    OnlineDrive() {
        std::string err;
        if (!m_sim.addSlave(1, "kd2-01a", err) || !m_sim.start(err)) {
            Fail("no simulated drive: " + err);
            return;
        }
        m_port = g_strComPort;
        m_slave = g_nSlaveAddr;
        g_strComPort = m_sim.portPath();
        g_nSlaveAddr = 1;
        CommLock::Guard guard(*g_hCommMutex);
        if (OpenModbusLink(err) != 1 || DriveConnection::Take() != DriveConnection::Result::Connected) {
            Fail("no link to the simulated drive: " + err);
            CloseModbusContext();
            g_bConnected = 0;
            return;
        }
        g_bOnlineMode = 1;
        m_ok = true;
    }
    ~OnlineDrive() {
        if (!m_port.has_value())
            return;
        {
            CommLock::Guard guard(*g_hCommMutex);
            g_bOnlineMode = 0;
            CloseModbusContext();
            g_bConnected = 0;
        }
        g_strComPort = *m_port;
        g_nSlaveAddr = m_slave;
    }
    bool ok() const { return m_ok; }

private:
    DriveSim m_sim;
    std::optional<std::string> m_port;
    int m_slave = 0;
    bool m_ok = false;
};

bool VisitEveryDialog(const std::string& programDir, const std::string& language, const DialogVisitor& visit,
                      std::vector<std::string>* failures, bool online) {
    g_visit = &visit;
    g_failures = failures;
    QTemporaryDir program;
    std::filesystem::copy(programDir, program.path().toStdString(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::skip_symlinks);
    std::ofstream(program.filePath("lan.set").toStdString(), std::ios::binary) << language;
    std::filesystem::remove(program.filePath("config.set").toStdString());
    AppPaths::setExeDirOverride(program.path().toStdString());

    // The connection dialog is visited and answered with Offline; a dialog a command would open is refused.
    g_startHook = [](QDialog& d) {
        if (auto* login = dynamic_cast<CLoginDlg*>(&d)) {
            login->EnsureInit();
            login->show();
            Visit(login, Name(CLoginDlg::IDD, "CLoginDlg"));
            login->OnOffline();
            return login->result();
        }
        return int(QDialog::Rejected);
    };
    DialogRunner::setHook(g_startHook);

    bool started = false;
    {
        // A private instance lock, so a copy of the program running elsewhere on the machine does not stop
        // this one; no splash to wait for.
        CKorvexUIApp::Services services = CKorvexUIApp::DefaultServices();
        services.showSplash = {};
        services.instanceLockPath = program.filePath("instance.lock").toStdString();
        CKorvexUIApp theApp(services);
        if (theApp.InitInstance()) {
            started = true;
            CMainFrame* frame = theApp.GetMainWnd();
            frame->resize(1280, 800);
            frame->show();
            Visit(frame, "000-CMainFrame");
            if (!online) {
                OpenEveryDialog(frame, false);
            } else if (OnlineDrive drive; drive.ok()) {
                OpenEveryDialog(frame, true);
            }
            theApp.ExitInstance();
        }
    }
    DialogRunner::setHook({});
    AppPaths::setExeDirOverride({});
    g_visit = nullptr;
    g_failures = nullptr;
    return started;
}
