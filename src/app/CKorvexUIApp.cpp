#include "app/CKorvexUIApp.h"

#include "app/CAboutDlg.h"
#include "app/CKorvexUIDoc.h"
#include "app/CLoginDlg.h"
#include "app/CMainFrame.h"
#include "app/LanguageChange.h"
#include "app/LanguageFile.h"
#include "app/MainMenu.h"
#include "app/QtTranslations.h"
#include "platform/AppPaths.h"
#include "platform/MessageSink.h"
#include "platform/ui/DialogRunner.h"
#include "shell/DriveConnection.h"
#include "shell/Globals.h"
#include "shell/PortAccess.h"

#include "app/CSplashWnd.h"
#include "model/DefinitionLoaders.h"
#include "rttrace/RealtimeTraceFeature.h"
#include "uitext/InterfaceFiles.h"
#include "uitext/UiDocuments.h"

#include <QStandardPaths>
#include <cstdlib>

CKorvexUIApp::Services CKorvexUIApp::DefaultServices() {
    // What the loaders hand on to later steps: the interface file's name, the configuration document and
    // the definition file names it selects.
    struct State {
        std::string interfaceFile;
        tinyxml2::XMLDocument docConfig;
        model::DefinitionFileNames names;
    };
    auto state = std::make_shared<State>();
    const std::string dir = AppPaths::exeDir();
    Services s;
    s.showSplash = [] {
        CSplashWnd splash;
        if (splash.CreateFromBitmap(CSplashWnd::IDB_SPLASH))
            splash.ShowFor(3000);
    };
    s.instanceLockPath = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString() +
                         "/" + InstanceName() + ".lock";
    s.fillSerialPortList = EnumSerialPorts;
    s.systemLanguageId = SystemLanguageId;
    s.loadInterfaceSetting = [state, dir](std::string& err, const std::string& language) {
        std::string chosen = language;
        const int ok = InterfaceFiles::LoadInterfaceSetting(dir, language, err, chosen, state->interfaceFile);
        g_strLanguage = chosen;
        return ok;
    };
    s.loadInterfaceXml = [state, dir](std::string& err, int& themeId) {
        InterfaceFiles::Document doc;
        if (!InterfaceFiles::LoadInterfaceXml(dir, state->interfaceFile, err, doc, themeId))
            return 0;
        UiDocuments::setInterfaceDoc(doc);
        return 1;
    };
    s.openLink = OpenModbusLink;
    s.loaders = {
        {[state, dir](std::string& err) {
             const int ok = model::LoadConfigXml(state->docConfig, AppPaths::exeFile("Config.xml"),
                                                 g_strLanguage, g_nServoId, state->names, err);
             if (!state->names.language.empty())
                 g_strLanguage = state->names.language;
             SetRealtimeRecordFolder(state->names.realtimeDir);
             return ok;
         },
         {}},
        // The seven definition files through the one chain the loaders' tests run; a failure deletes every
        // definition manager.
        {[state, dir](std::string& err) { return model::LoadDefinitionFiles(dir, state->names, err); }, {}},
        {[dir](std::string& err) {
             InterfaceFiles::Document doc;
             if (!InterfaceFiles::LoadSpecialXml(dir, err, doc))
                 return 0;
             UiDocuments::setSpecialDoc(doc);
             return 1;
         },
         {}},
    };
    s.deleteManagers = model::DeleteDefinitionManagers;
    s.createMainWindow = [] { return std::make_unique<CMainFrame>(); };
    return s;
}

CKorvexUIApp::CKorvexUIApp(Services services) : m_services(std::move(services)) {}

CKorvexUIApp::~CKorvexUIApp() = default;

void CKorvexUIApp::ApplyQtTexts() {
    const bool applied = m_services.applyQtTranslations ? m_services.applyQtTranslations(g_strLanguage)
                                                        : ApplyQtTranslations(g_strLanguage);
    if (applied || m_bQtTextsFailureShown)
        return;
    m_bQtTextsFailureShown = true;
    ShowMessage(Tr("无法加载Qt的中文翻译(qtbase_zh_CN)，对话框的标准按钮将显示为英文。",
                   "Qt's Chinese translations (qtbase_zh_CN) could not be loaded: the standard buttons of "
                   "the program's boxes stay in English."),
                MsgIcon::Warning);
}

bool CKorvexUIApp::InitInstance() {
    // The splash comes before the single-instance check, so a second copy shows it too.
    if (m_services.showSplash)
        m_services.showSplash();

    // The boxes from here on speak the language "lan.set" names; the file is only read here, so a second
    // copy changes nothing before it gives up.
    const std::string defaultLanguage = DefaultLanguage(m_services.systemLanguageId());
    g_strLanguage = ReadLanguageFile(AppPaths::exeFile("lan.set"), defaultLanguage);
    ApplyQtTexts();

    auto lock = std::make_unique<QLockFile>(QString::fromStdString(m_services.instanceLockPath));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        // Only a lock held by another copy means "already running"; a folder we may not write is said so.
        const QLockFile::LockError why = lock->error();
        const InstanceLockFailure kind = why == QLockFile::LockFailedError
                                             ? InstanceLockFailure::HeldByAnotherCopy
                                         : why == QLockFile::PermissionError ? InstanceLockFailure::Permission
                                                                             : InstanceLockFailure::Other;
        ShowMessage(InstanceLockFailureText(kind, m_services.instanceLockPath),
                    kind == InstanceLockFailure::HeldByAnotherCopy ? MsgIcon::Question : MsgIcon::Error);
        return false;
    }
    m_hInstanceMutex = std::move(lock);

    std::string err;
    if (!m_services.fillSerialPortList(m_comPorts, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }

    const std::string language = SettleLanguageFile(AppPaths::exeFile("lan.set"), defaultLanguage);

    if (!m_services.loadInterfaceSetting(err, language) || !m_services.loadInterfaceXml(err, m_nThemeId)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    // Qt's own buttons (OK, Cancel, Yes, No) speak the interface's language from the first box on.
    ApplyQtTexts();

    {
        CLoginDlg dlg;
        dlg.m_comPorts = m_comPorts;
        if (DialogRunner::run(dlg) != QDialog::Accepted)
            return false;
        g_strComPort = dlg.GetPortText();
        g_nBaudRate = std::atoi(dlg.GetBaudText().c_str());
        g_nSlaveAddr = dlg.GetSlaveAddr();
    }

    if (g_bOnlineMode) {
        LinkOpenFailure failure = LinkOpenFailure::None;
        if (!m_services.openLink(err, &failure)) {
            if (failure == LinkOpenFailure::Connect)
                err = PortOpenFailureText(err, g_strComPort, LastOpenError());
            ShowMessage(err, MsgIcon::Error);
            return false;
        }
        // The lock does not exist yet and no other thread runs. A drive that does not say what it is ends
        // start-up.
        int rc = 0;
        if (DriveConnection::Take(&rc) != DriveConnection::Result::Connected) {
            LinkErrorReport report;
            report.icon = MsgIcon::Error;
            report.testConnected = false;
            ReportLinkError(rc, "0x20C0", report);
            return false;
        }
    }

    for (const LoaderStep& step : m_services.loaders) {
        if (!step.load(err)) {
            if (step.deleteOnFailure)
                step.deleteOnFailure();
            ShowMessage(err, MsgIcon::Error);
            return false;
        }
    }

    // The configuration file may have settled another language.
    ApplyQtTexts();

    g_hCommMutex = new CommLock;

    m_pDocument = std::make_unique<CKorvexUIDoc>();
    m_pMainWnd = m_services.createMainWindow();
    if (!m_pMainWnd)
        return false;
    m_pMainWnd->SetCommandHandler(ID_APP_ABOUT, [this] { OnAppAbout(); });
    // The language change restarts the program; this copy lets go of the instance lock first.
    m_pMainWnd->SetCommandHandler(ID_LANGUAGE, [this] {
        RunLanguageCommand(m_pMainWnd.get(), ProgramRelauncher([this] { ReleaseInstanceLock(); }));
    });
    m_pMainWnd->setWindowTitle(QString::fromStdString(g_strWindowTitle));
    m_pMainWnd->showMaximized();
    return true;
}

int CKorvexUIApp::ExitInstance() {
    // The frame stops and joins the poll thread before the managers it polls go away.
    m_pMainWnd.reset();
    m_pDocument.reset();
    ReleaseInstanceLock();
    if (m_services.deleteManagers)
        m_services.deleteManagers();
    CloseModbusContext();
    delete g_hCommMutex;
    g_hCommMutex = nullptr;
    return 0;
}

void CKorvexUIApp::ReleaseInstanceLock() {
    if (m_hInstanceMutex) {
        m_hInstanceMutex->unlock();
        m_hInstanceMutex.reset();
    }
}

void CKorvexUIApp::OnAppAbout() {
    CAboutDlg dlg(m_pMainWnd.get());
    DialogRunner::run(dlg);
}
