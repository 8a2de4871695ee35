#pragma once
// The application object: start-up and exit. Start-up shows the splash, refuses a second running copy,
// lists the serial ports, settles the language ("lan.set"), loads the interface texts, runs the connection
// dialog, opens the drive link when the engineer chose Connect and reads the drive model code, loads the
// configuration and definition files, creates the exchange lock and opens the main window. Any failed step
// shows its message and ends the program; ExitInstance then frees what start-up made.
//
// Every service start-up uses from outside is injectable, so each failure can be run without a screen.
// Messages go through the MessageSink, the connection dialog through the DialogRunner, files through
// AppPaths.

#include "link/ModbusLink.h"

#include <QLockFile>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class CKorvexUIDoc;

class CKorvexUIApp {
public:
    // One definition-loading step: the loader, and what to delete at once when it fails.
    struct LoaderStep {
        std::function<int(std::string& errText)> load;
        std::function<void()> deleteOnFailure;
    };

    struct Services {
        std::function<void()> showSplash;
        std::string instanceLockPath;
        std::function<int(std::vector<std::string>& ports, std::string& errText)> fillSerialPortList;
        std::function<int()> systemLanguageId;
        std::function<int(std::string& errText, const std::string& language)> loadInterfaceSetting;
        std::function<int(std::string& errText, int& themeId)> loadInterfaceXml;
        std::function<int(std::string& errText, LinkOpenFailure* failure)> openLink;
        // Config.xml, the seven definition files and Special.xml, in this order.
        std::vector<LoaderStep> loaders;
        std::function<void()> deleteManagers;
        // Builds the main window (the frame reads the drive identity while it is built).
        std::function<std::unique_ptr<CMainFrame>()> createMainWindow;
        // Puts Qt's own texts in the language (ApplyQtTranslations when empty); false when it could not.
        std::function<bool(const std::string& language)> applyQtTranslations;
    };

    // The services of the real program.
    static Services DefaultServices();

    explicit CKorvexUIApp(Services services);
    ~CKorvexUIApp();
    CKorvexUIApp(const CKorvexUIApp&) = delete;
    CKorvexUIApp& operator=(const CKorvexUIApp&) = delete;

    // False ends the program; the caller runs ExitInstance either way.
    bool InitInstance();
    int ExitInstance();

    // The About box (command 57664).
    void OnAppAbout();
    // Lets a new copy of the program start (the restart after a language change); also done at exit.
    void ReleaseInstanceLock();

    CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }
    // The name of the single-instance lock; the runtime folder holds its file.
    static const char* InstanceName() { return "Korvex测试系统软件"; }

    std::vector<std::string> m_comPorts;
    int m_nThemeId = 7;

private:
    // Qt's own texts in g_strLanguage; a failure is said once, not at each of start-up's calls.
    void ApplyQtTexts();

    Services m_services;
    bool m_bQtTextsFailureShown = false;
    std::unique_ptr<QLockFile> m_hInstanceMutex;
    std::unique_ptr<CKorvexUIDoc> m_pDocument;
    std::unique_ptr<CMainFrame> m_pMainWnd;
};
