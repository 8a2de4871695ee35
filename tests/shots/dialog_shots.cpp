// Draws every dialog of the program, and a message box, into PNG files, as the program started offline
// shows them in one language:
//   lumeto-dialog-shots <program folder> <Chinese|English> <output folder>
// The program folder (the build's bin) is copied to a temporary folder first, so its lan.set and
// config.set stay as they are. Dialogs are built with the main frame as their parent, initialised as
// their commands initialise them (a dialog another window opens is opened by that window, and a page
// that builds itself on a timer is pictured once built), shown offscreen and grabbed. Only the motor
// wizard's detection steps, which are set up from the drive's values, are walked to against a simulated
// drive. Each picture is named "<dialog id>-<class>.png"; pages of a wizard or tab window get their own
// picture as well.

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
#include "platform/GuiThread.h"
#include "platform/MessageSink.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/QtMessageSink.h"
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
#include "shell/Globals.h"
#include "testrun/CEditAxisDlg.h"
#include "testrun/CJogOperationDlg.h"
#include "testrun/CJogPragramDlg.h"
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
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

QString g_out;
int g_saved = 0;

void Settle() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void Save(QWidget* w, const QString& name) {
    if (!w)
        return;
    Settle();
    const QPixmap picture = w->grab();
    const QString file = g_out + "/" + name + ".png";
    if (picture.isNull() || !picture.save(file))
        std::fprintf(stderr, "could not draw %s\n", qPrintable(name));
    else
        ++g_saved;
}

QString Name(int id, const char* cls) {
    return QString("%1-%2").arg(id, 3, 10, QChar('0')).arg(cls);
}

// Shows, draws and deletes one dialog; pages of it are drawn by `pages`.
template <class D>
void Shoot(int id, const char* cls, std::unique_ptr<D> dlg, const std::function<void(D&)>& pages = {}) {
    std::fprintf(stderr, "drawing %d %s\n", id, cls);
    if (auto* t = dynamic_cast<TemplateDialog*>(dlg.get()))
        t->EnsureInit();
    dlg->show();
    Save(dlg.get(), Name(id, cls));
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

// The hook that answers the connection dialog; put back after an opener's dialog has been pictured.
DialogRunner::Hook g_startHook;

// Pictures the dialog `id` that an opener runs modally, as the opener has set it up, and cancels it; any
// other dialog the opener runs is cancelled unseen.
void ShootRunBy(int id, const char* cls, const std::function<void()>& opener) {
    std::fprintf(stderr, "drawing %d %s through its opener\n", id, cls);
    bool shot = false;
    DialogRunner::setHook([&](QDialog& d) {
        auto* t = dynamic_cast<TemplateDialog*>(&d);
        if (t && t->dialogId() == id && !shot) {
            t->EnsureInit();
            d.show();
            Save(&d, Name(id, cls));
            d.hide();
            shot = true;
        }
        return int(QDialog::Rejected);
    });
    opener();
    DialogRunner::setHook(g_startHook);
    if (!shot)
        std::fprintf(stderr, "%d %s was not opened by its opener\n", id, cls);
}

// Serves the event loop until `ready` holds (a dialog's build timers have run) or a few seconds passed.
void WaitUntil(const std::function<bool()>& ready) {
    QElapsedTimer t;
    t.start();
    while (!ready() && t.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Pages 5 and 6 of the motor wizard are set up by their steps from what the drive holds: the wizard is
// walked there with its own Next against a simulated drive on a pseudo-terminal, and pictured whole at
// each of the two steps. Cancelling it afterwards gives the drive its values back.
void ShootDetectionSteps(QWidget* parent) {
    std::fprintf(stderr, "drawing the motor wizard's detection steps\n");
    DriveSim sim;
    std::string err;
    SimSlave* drive = sim.addSlave(1, "kd2-01a", err);
    if (!drive || !sim.start(err)) {
        std::fprintf(stderr, "no simulated drive: %s\n", err.c_str());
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
    if (OpenModbusLink(err) == 1) {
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
                    std::fprintf(stderr, "the wizard stayed on step %d\n", wizard.m_nStep);
                    break;
                }
                Save(&wizard, Name(at.id, at.cls));
            }
            wizard.OnCancelButton();
        }
        g_bPollMotorInstall = 0;
        g_bOnlineMode = 0;
        CloseModbusContext();
        g_bConnected = 0;
    } else {
        std::fprintf(stderr, "no link to the simulated drive: %s\n", err.c_str());
    }
    g_strComPort = port;
    g_nSlaveAddr = slave;
    g_bW2Series = w2;
    g_nVoltageClass = voltage;
}

void ShootPage(QWidget* page, int id, const char* cls) {
    if (!page)
        return;
    const bool hidden = page->isHidden();
    page->show();
    Save(page, Name(id, cls));
    if (hidden)
        page->hide();
}

// Each tab of a tab window, made current in turn.
void ShootTabs(QWidget* owner, const QString& prefix) {
    for (QTabWidget* tabs : owner->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            Save(owner, prefix + QString("-tab%1").arg(i + 1));
        }
        tabs->setCurrentIndex(0);
    }
}

// Messages are drawn, not shown: the first few of each run become pictures of the program's message box.
class DrawingSink : public MessageSink {
public:
    int show(const Message& m) override {
        std::fprintf(stderr, "message: %s\n", m.text.c_str());
        // As the program's sink: the box is made on the GUI thread whichever thread reports.
        GuiThread::call([&] {
            if (m_count >= 3)
                return;
            std::unique_ptr<QMessageBox> box =
                QtMessageSink::MakeBox(m, "Lumeto+");
            box->show();
            Save(box.get(), QString("message-%1").arg(++m_count));
        });
        return IDCANCEL;
    }

private:
    int m_count = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <program folder> <Chinese|English> <output folder>\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    const std::string language = argv[2];
    g_out = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(g_out);

    QTemporaryDir program;
    std::filesystem::copy(argv[1], program.path().toStdString(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::skip_symlinks);
    std::ofstream(program.filePath("lan.set").toStdString(), std::ios::binary) << language;
    std::filesystem::remove(program.filePath("config.set").toStdString());
    AppPaths::setExeDirOverride(program.path().toStdString());

    DrawingSink sink;
    MessageSink::install(&sink);
    // The connection dialog is drawn and answered with Offline; a dialog a command would open is refused.
    g_startHook = [](QDialog& d) {
        if (auto* login = dynamic_cast<CLoginDlg*>(&d)) {
            login->EnsureInit();
            login->show();
            Save(login, Name(CLoginDlg::IDD, "CLoginDlg"));
            login->OnOffline();
            return login->result();
        }
        return int(QDialog::Rejected);
    };
    DialogRunner::setHook(g_startHook);

    CKorvexUIApp theApp(CKorvexUIApp::DefaultServices());
    if (!theApp.InitInstance()) {
        std::fprintf(stderr, "start-up failed\n");
        return 1;
    }
    CMainFrame* frame = theApp.GetMainWnd();
    frame->resize(1280, 800);
    frame->show();
    Save(frame, "000-CMainFrame");

    QWidget* f = frame;
    Shoot(CAboutDlg::IDD, "CAboutDlg", std::make_unique<CAboutDlg>(f));
    Shoot(CAdvancedUserDlg::IDD, "CAdvancedUserDlg", std::make_unique<CAdvancedUserDlg>(f));
    Shoot(CLanguageSettingDLg::IDD, "CLanguageSettingDLg", std::make_unique<CLanguageSettingDLg>(f));
    Shoot(CAlarmDiagonosisDlg::IDD, "CAlarmDiagonosisDlg", std::make_unique<CAlarmDiagonosisDlg>(f));
    Shoot(CAlarmDisplayDlg::IDD, "CAlarmDisplayDlg", std::make_unique<CAlarmDisplayDlg>(f));
    Shoot(CAlarmHistoryDlg::IDD, "CAlarmHistoryDlg", std::make_unique<CAlarmHistoryDlg>(f));
    Shoot(CMonitorDlg::IDD, "CMonitorDlg", std::make_unique<CMonitorDlg>(f));
    Shoot(CProductInfoDlg::IDD, "CProductInfoDlg", std::make_unique<CProductInfoDlg>(f));
    Shoot<CMotorInstallGuideDlg>(CMotorInstallGuideDlg::IDD, "CMotorInstallGuideDlg",
                                 std::make_unique<CMotorInstallGuideDlg>(f), [](CMotorInstallGuideDlg& d) {
                                     ShootPage(&d.Page1(), CMotorInstallSub1Dlg::IDD, "CMotorInstallSub1Dlg");
                                     // The overload chart builds its grid on a timer, one series a tick.
                                     WaitUntil([&d] { return d.Page2().m_bChartReady != 0; });
                                     ShootPage(&d.Page2(), CMotorInstallSub2Dlg::IDD, "CMotorInstallSub2Dlg");
                                     ShootPage(&d.Page3(), CMotorInstallSub3Dlg::IDD, "CMotorInstallSub3Dlg");
                                     ShootPage(&d.Page4(), CMotorInstallSub4Dlg::IDD, "CMotorInstallSub4Dlg");
                                     ShootPage(&d.Page7(), CMotorInstallSub7Dlg::IDD, "CMotorInstallSub7Dlg");
                                 });
    ShootDetectionSteps(f);
    Shoot(CMotorParaSettingDlg::IDD, "CMotorParaSettingDlg", std::make_unique<CMotorParaSettingDlg>(f));
    Shoot(CPolarityDetctDlg::IDD, "CPolarityDetctDlg", std::make_unique<CPolarityDetctDlg>(f));
    Shoot(CEditParaDlg::IDD, "CEditParaDlg", std::make_unique<CEditParaDlg>(f));
    Shoot(COnlineParaEditDlg::IDD, "COnlineParaEditDlg", std::make_unique<COnlineParaEditDlg>(f));
    Shoot(COnlineParaSelDlg::IDD, "COnlineParaSelDlg", std::make_unique<COnlineParaSelDlg>(f));
    Shoot(COnlineParaSetDlg::IDD, "COnlineParaSetDlg", std::make_unique<COnlineParaSetDlg>(f));
    Shoot(CParaInitCautionDlg::IDD, "CParaInitCautionDlg", std::make_unique<CParaInitCautionDlg>(f));
    Shoot(CParaInitProgressDlg::IDD, "CParaInitProgressDlg", std::make_unique<CParaInitProgressDlg>(f));
    Shoot(CParaInitReadParaDlg::IDD, "CParaInitReadParaDlg", std::make_unique<CParaInitReadParaDlg>(f));
    Shoot(CParaInitSettingDlg::IDD, "CParaInitSettingDlg", std::make_unique<CParaInitSettingDlg>(f));
    Shoot(CParaInitWarningDlg::IDD, "CParaInitWarningDlg", std::make_unique<CParaInitWarningDlg>(f));
    Shoot(CParaVisDlg::IDD, "CParaVisDlg", std::make_unique<CParaVisDlg>(f));
    Shoot(CUpdatePara2Dlg::IDD, "CUpdatePara2Dlg", std::make_unique<CUpdatePara2Dlg>(f));
    Shoot<CRealtimeTraceDlg>(CRealtimeTraceDlg::IDD, "CRealtimeTraceDlg",
                             std::make_unique<CRealtimeTraceDlg>(f), [](CRealtimeTraceDlg& d) {
                                 ShootPage(d.CursorWindow(), CRealTimeCursorDlg::IDD, "CRealTimeCursorDlg");
                             });
    {
        // Offline the realtime trace ends its set-up before it makes its cursor window: drawn on its own.
        CRealtimeTraceDlg owner(f);
        Shoot(CRealTimeCursorDlg::IDD, "CRealTimeCursorDlg", std::make_unique<CRealTimeCursorDlg>(&owner, f));
    }
    if (const CKorvexParaManger* paras = CKorvexParaManger::GetInstance();
        paras && !paras->m_vecParas.empty())
        Shoot(CUpdateParaDlg::IDD, "CUpdateParaDlg",
              std::make_unique<CUpdateParaDlg>(paras->m_vecParas.front(), f));
    ShootRunBy(CRealtimeTraceSettingDlg::IDD, "CRealtimeTraceSettingDlg", [f] {
        CRealtimeTraceDlg owner(f);
        owner.EnsureInit();
        owner.OnBnClickedSettings();
    });
    Shoot(CAbsEncoderSetupDlg::IDD, "CAbsEncoderSetupDlg", std::make_unique<CAbsEncoderSetupDlg>(f));
    Shoot(CAbsEncoderVerifyDlg::IDD, "CAbsEncoderVerifyDlg", std::make_unique<CAbsEncoderVerifyDlg>(f));
    Shoot(CAbsoluteEncoderWarningDlg::IDD, "CAbsoluteEncoderWarningDlg",
          std::make_unique<CAbsoluteEncoderWarningDlg>(f));
    Shoot(CAxisNameSetUp::IDD, "CAxisNameSetUp", std::make_unique<CAxisNameSetUp>(f));
    Shoot(CAxisNameUpdDlg::IDD, "CAxisNameUpdDlg", std::make_unique<CAxisNameUpdDlg>(f));
    Shoot(CJogOperationWarningDlg::IDD, "CJogOperationWarningDlg",
          std::make_unique<CJogOperationWarningDlg>(f));
    Shoot(CJogPragramWarningDlg::IDD, "CJogPragramWarningDlg", std::make_unique<CJogPragramWarningDlg>(f));
    Shoot(CMotorEeromAccessDlg::IDD, "CMotorEeromAccessDlg", std::make_unique<CMotorEeromAccessDlg>(f));
    Shoot(CResetDlg::IDD, "CResetDlg", std::make_unique<CResetDlg>(f));
    Shoot(CSearchOrigWarningDlg::IDD, "CSearchOrigWarningDlg", std::make_unique<CSearchOrigWarningDlg>(f));
    Shoot(CWarningDlg::IDD, "CWarningDlg", std::make_unique<CWarningDlg>(f));
    Shoot(CWireCheckDlg::IDD, "CWireCheckDlg", std::make_unique<CWireCheckDlg>(f));
    Shoot(CWriteProtectDlg::IDD, "CWriteProtectDlg", std::make_unique<CWriteProtectDlg>(f));
    Shoot(CEditAxisDlg::IDD, "CEditAxisDlg", std::make_unique<CEditAxisDlg>(f));
    Shoot(CJogOperationDlg::IDD, "CJogOperationDlg", std::make_unique<CJogOperationDlg>(f));
    Shoot<CJogPragramDlg>(
        CJogPragramDlg::IDD, "CJogPragramDlg", std::make_unique<CJogPragramDlg>(f),
        [](CJogPragramDlg& d) { ShootTabs(&d, Name(CJogPragramDlg::IDD, "CJogPragramDlg")); });
    Shoot(CSearchOriginDLg::IDD, "CSearchOriginDLg", std::make_unique<CSearchOriginDLg>(f));
    Shoot<CTraceDlg>(CTraceDlg::IDD, "CTraceDlg", std::make_unique<CTraceDlg>(nullptr, f),
                     [](CTraceDlg& d) { ShootTabs(&d, Name(CTraceDlg::IDD, "CTraceDlg")); });
    Shoot(CTraceHistoryDlg::IDD, "CTraceHistoryDlg", std::make_unique<CTraceHistoryDlg>(f));
    Shoot<CTraceMeasureDlg>(
        CTraceMeasureDlg::IDD, "CTraceMeasureDlg", std::make_unique<CTraceMeasureDlg>(f),
        [](CTraceMeasureDlg& d) { ShootTabs(&d, Name(CTraceMeasureDlg::IDD, "CTraceMeasureDlg")); });
    ShootRunBy(CTraceSettingDlg::IDD, "CTraceSettingDlg", [f] {
        CTraceDlg owner(nullptr, f);
        owner.EnsureInit();
        owner.OnSettings();
    });
    Shoot(CAutoTuningAutomaticDlg::IDD, "CAutoTuningAutomaticDlg",
          std::make_unique<CAutoTuningAutomaticDlg>(f));
    Shoot(CAutoTuningDlg::IDD, "CAutoTuningDlg", std::make_unique<CAutoTuningDlg>(f));
    Shoot(CAutoTuningWarningDlg::IDD, "CAutoTuningWarningDlg", std::make_unique<CAutoTuningWarningDlg>(f));
    Shoot(CAutotuningMovementWarningDlg::IDD, "CAutotuningMovementWarningDlg",
          std::make_unique<CAutotuningMovementWarningDlg>(f));
    Shoot(CTuningAxis2Dlg::IDD, "CTuningAxis2Dlg", std::make_unique<CTuningAxis2Dlg>(f));
    Shoot(CTuningAxisDlg::IDD, "CTuningAxisDlg", std::make_unique<CTuningAxisDlg>(f));
    Shoot<CTuningConditionSettingDlg>(
        CTuningConditionSettingDlg::IDD, "CTuningConditionSettingDlg",
        std::make_unique<CTuningConditionSettingDlg>(f), [](CTuningConditionSettingDlg& d) {
            ShootPage(d.Page1(), CTuningConditionSub1Dlg::IDD, "CTuningConditionSub1Dlg");
            ShootPage(d.Page2(), CTuningConditionSub2Dlg::IDD, "CTuningConditionSub2Dlg");
            ShootPage(d.Page3(), CTuningConditionSub3Dlg::IDD, "CTuningConditionSub3Dlg");
            ShootPage(d.Page4(), CTuningConditionSub4Dlg::IDD, "CTuningConditionSub4Dlg");
        });
    Shoot(CTuningLessDlg::IDD, "CTuningLessDlg", std::make_unique<CTuningLessDlg>(f));
    Shoot(CTuningPowerDlg::IDD, "CTuningPowerDlg", std::make_unique<CTuningPowerDlg>(f));
    Shoot(CTuningWarning2Dlg::IDD, "CTuningWarning2Dlg", std::make_unique<CTuningWarning2Dlg>(f));
    Shoot(CTuningWarningDlg::IDD, "CTuningWarningDlg", std::make_unique<CTuningWarningDlg>(f));
    Shoot(CAntiResonanceDlg::IDD, "CAntiResonanceDlg", std::make_unique<CAntiResonanceDlg>(f));
    Shoot(CCuntomTuningModeDlg::IDD, "CCuntomTuningModeDlg", std::make_unique<CCuntomTuningModeDlg>(f));
    Shoot(CCustomTuningDlg::IDD, "CCustomTuningDlg", std::make_unique<CCustomTuningDlg>(f));
    Shoot(CEasyFFT2Dlg::IDD, "CEasyFFT2Dlg", std::make_unique<CEasyFFT2Dlg>(f));
    Shoot(CEasyFFTDlg::IDD, "CEasyFFTDlg-step1", std::make_unique<CEasyFFTDlg>(1, f));
    Shoot(CEasyFFTDlg::IDD, "CEasyFFTDlg-step2", std::make_unique<CEasyFFTDlg>(2, f));
    Shoot(CEasyFFTWarningDlg::IDD, "CEasyFFTWarningDlg", std::make_unique<CEasyFFTWarningDlg>(f));
    Shoot(CGainSwitchDlg::IDD, "CGainSwitchDlg", std::make_unique<CGainSwitchDlg>(f));
    Shoot(CTuningCustomDlg::IDD, "CTuningCustomDlg", std::make_unique<CTuningCustomDlg>(f));
    Shoot(CVibSuppressionDlg::IDD, "CVibSuppressionDlg", std::make_unique<CVibSuppressionDlg>(f));

    DialogRunner::setHook({});
    theApp.ExitInstance();
    MessageSink::install(nullptr);
    std::printf("%d pictures in %s\n", g_saved, qPrintable(g_out));
    return 0;
}
