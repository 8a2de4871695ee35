// Start-up and exit without a screen: every failure gives its message and ends start-up, and what start-up
// made is freed again.
#include "AppTestDir.h"
#include "app/CKorvexUIApp.h"
#include "app/CLoginDlg.h"
#include "app/CMainFrame.h"
#include "drivesim/DriveSim.h"
#include "model/CMainSampleDataManager.h"
#include "platform/MessageSink.h"
#include "platform/ui/DialogRunner.h"
#include "uitext/ShippedInterfaceCheck.h"

#include <QComboBox>
#include <QLockFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

namespace {

class Startup : public AppTestDir {
protected:
    void SetUp() override {
        AppTestDir::SetUp();
        writeServoTypes();
        m_services.showSplash = [this] { m_calls.push_back("splash"); };
        m_services.instanceLockPath = path("instance.lock");
        m_services.fillSerialPortList = [this](std::vector<std::string>& ports, std::string&) {
            m_calls.push_back("ports");
            ports = m_ports;
            return 1;
        };
        m_services.systemLanguageId = [this] { return m_systemLanguage; };
        m_services.loadInterfaceSetting = [this](std::string&, const std::string& language) {
            m_calls.push_back("setting " + language);
            g_strLanguage = language;
            return 1;
        };
        m_services.loadInterfaceXml = [this](std::string& err, int& theme) {
            m_calls.push_back("interface");
            theme = 3;
            // As the real loader does: the windows take their texts from the installed documents.
            ShippedDocuments docs;
            if (!LoadShippedDocuments(g_strLanguage, docs, err))
                return 0;
            UiDocuments::setInterfaceDoc(docs.interfaceDoc);
            UiDocuments::setSpecialDoc(docs.specialDoc);
            return 1;
        };
        m_services.openLink = [this](std::string& err, LinkOpenFailure* failure) {
            m_calls.push_back("link");
            return OpenModbusLink(err, failure);
        };
        for (int i = 0; i < 9; ++i)
            m_services.loaders.push_back({[this, i](std::string& err) {
                                              m_calls.push_back("load " + std::to_string(i));
                                              if (i != m_failingStep)
                                                  return 1;
                                              err = "loader " + std::to_string(i) + " failed";
                                              return 0;
                                          },
                                          [this, i] { m_calls.push_back("delete " + std::to_string(i)); }});
        m_services.deleteManagers = [this] {
            m_calls.push_back("delete managers");
            CMainSampleDataManager::DeleteInstance();
        };
        m_services.createMainWindow = [this] {
            m_calls.push_back("frame");
            CMainSampleDataManager::CreateInstance(); // the monitor views' rows (none here)
            return std::make_unique<CMainFrame>();
        };
        // The connection dialog: opened as start-up would, then whatever the test scripts.
        DialogRunner::setHook([this](QDialog& d) {
            auto& dlg = dynamic_cast<CLoginDlg&>(d);
            dlg.EnsureInit();
            m_calls.push_back("login");
            return m_login(dlg);
        });
    }
    void TearDown() override {
        DialogRunner::setHook({});
        UiDocuments::setInterfaceDoc(nullptr);
        UiDocuments::setSpecialDoc(nullptr);
        AppTestDir::TearDown();
    }

    // Runs start-up; exit processing follows as in the program.
    bool run() {
        CKorvexUIApp app(m_services);
        const bool ok = app.InitInstance();
        if (ok) {
            EXPECT_NE(app.GetMainWnd(), nullptr);
            m_title = app.GetMainWnd()->windowTitle().toStdString();
            m_maximized = app.GetMainWnd()->isMaximized();
            for (QAction* a : app.GetMainWnd()->menuBar()->actions())
                m_menus.push_back(a->text().toStdString());
            m_theme = app.m_nThemeId;
        }
        m_calls.push_back("exit");
        app.ExitInstance();
        EXPECT_EQ(g_hCommMutex, nullptr);
        EXPECT_EQ(GetModbusContext(), nullptr);
        return ok;
    }
    bool contains(const std::string& call) const {
        return std::find(m_calls.begin(), m_calls.end(), call) != m_calls.end();
    }

    CKorvexUIApp::Services m_services;
    std::vector<std::string> m_calls;
    std::vector<std::string> m_ports;
    int m_systemLanguage = 0x0409;
    int m_failingStep = -1;
    std::function<int(CLoginDlg&)> m_login = [](CLoginDlg& dlg) {
        dlg.OnOffline();
        return dlg.result();
    };
    RecordingMessageSink m_messages;
    ScopedMessageSink m_scoped{m_messages};
    std::string m_title;
    bool m_maximized = false;
    int m_theme = 0;
    std::vector<std::string> m_menus;
};

} // namespace

TEST_F(Startup, OfflineRunsEveryStepInOrderAndOpensTheMainWindow) {
    write("lan.set", "English");
    ASSERT_TRUE(run());
    const std::vector<std::string> expected = {
        "splash", "ports",  "setting English", "interface", "login",          "load 0",
        "load 1", "load 2", "load 3",          "load 4",    "load 5",         "load 6",
        "load 7", "load 8", "frame",           "exit",      "delete managers"};
    EXPECT_EQ(m_calls, expected);
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_EQ(g_nServoId, 257);
    EXPECT_EQ(m_title, "Lumeto+: KD2-01A  Offline");
    EXPECT_TRUE(m_maximized);
    EXPECT_EQ(m_theme, 3);
    EXPECT_EQ(m_menus, (std::vector<std::string>{"File", "Parameter", "Alarm", "Monitor", "Setting", "Test",
                                                 "Trace", "Tuning", "Language", "Help"}));
}

TEST_F(Startup, LanguageFileCases) {
    struct Case {
        const char* content;
        int systemLanguage;
        const char* language;
        const char* fileAfter;
    };
    const Case cases[] = {
        {nullptr, 0x0804, "Chinese", "Chinese"},       {nullptr, 0x0409, "English", "English"},
        {"English\r\n", 0x0804, "Chinese", "Chinese"}, {"english", 0x0409, "English", "English"},
        {"Chinese", 0x0409, "Chinese", "Chinese"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(path("lan.set"));
        if (c.content)
            write("lan.set", c.content);
        m_systemLanguage = c.systemLanguage;
        m_calls.clear();
        m_login = [](CLoginDlg&) { return int(QDialog::Rejected); };
        EXPECT_FALSE(run());
        EXPECT_TRUE(contains(std::string("setting ") + c.language)) << (c.content ? c.content : "-");
        EXPECT_EQ(read("lan.set"), c.fileAfter);
    }
    EXPECT_TRUE(m_messages.texts().empty()); // a cancelled connection dialog ends without a message
}

// The message speaks the language "lan.set" names (or the system's, without one), and the second copy
// leaves the file as it found it.
TEST_F(Startup, SecondCopyShowsTheSplashThenTheMessageAndEnds) {
    QLockFile first(QString::fromStdString(path("instance.lock")));
    ASSERT_TRUE(first.tryLock(0));
    const struct {
        const char* file; // nullptr: none
        int systemLanguage;
        const char* message;
    } cases[] = {
        {nullptr, 0x0409, "The program is already running; it cannot be started twice."},
        {nullptr, 0x0804, "程序已经启动，不能重复运行！"},
        {"Chinese", 0x0409, "程序已经启动，不能重复运行！"},
        {"english", 0x0804, "程序已经启动，不能重复运行！"},
        {"English", 0x0804, "The program is already running; it cannot be started twice."},
    };
    // The box's own button as Qt would label it when the box is shown.
    struct ButtonSink : RecordingMessageSink {
        std::vector<std::string> ok;
        int show(const Message& message) override {
            QMessageBox box;
            box.setStandardButtons(QMessageBox::Ok);
            ok.push_back(box.button(QMessageBox::Ok)->text().remove('&').toStdString());
            return RecordingMessageSink::show(message);
        }
    } sink;
    ScopedMessageSink scoped(sink);
    for (const auto& c : cases) {
        std::filesystem::remove(path("lan.set"));
        if (c.file)
            write("lan.set", c.file);
        m_systemLanguage = c.systemLanguage;
        m_calls.clear();
        sink.clear();
        sink.ok.clear();
        EXPECT_FALSE(run());
        EXPECT_EQ(m_calls, (std::vector<std::string>{"splash", "exit", "delete managers"}));
        ASSERT_EQ(sink.messages().size(), 1u);
        EXPECT_EQ(sink.messages()[0].text, c.message) << (c.file ? c.file : "-");
        const bool chinese = std::string(c.message).find("程序") == 0;
        EXPECT_EQ(sink.ok, std::vector<std::string>{chinese ? "确定" : "OK"}) << (c.file ? c.file : "-");
        EXPECT_EQ(sink.messages()[0].icon, MsgIcon::Question);
        EXPECT_EQ(std::filesystem::exists(path("lan.set")), c.file != nullptr);
        if (c.file) {
            EXPECT_EQ(read("lan.set"), c.file);
        }
    }
}

// A lock file that cannot be made is not "already running": the message says what went wrong.
TEST_F(Startup, LockFolderProblemIsNotAnotherCopy) {
    m_services.instanceLockPath = path("no-such-folder/instance.lock");
    EXPECT_FALSE(run());
    EXPECT_EQ(m_calls, (std::vector<std::string>{"splash", "exit", "delete managers"}));
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "Cannot create the lock file, so the program cannot start: " +
                                                 path("no-such-folder/instance.lock") + " (" +
                                                 path("no-such-folder") + ": No such file or directory)");
    EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Error);

    write("lan.set", "Chinese");
    m_messages.clear();
    EXPECT_FALSE(run());
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "无法创建锁文件，程序不能启动：" +
                                                 path("no-such-folder/instance.lock") + "（文件夹" +
                                                 path("no-such-folder") + "不存在或不可写）");
}

// Qt's translations that cannot be loaded are said once, in the interface's language, however often
// start-up puts Qt's texts in the language; start-up goes on.
TEST_F(Startup, QtTranslationsThatCannotBeLoadedAreSaidOnce) {
    const struct {
        const char* language;
        std::string text;
    } cases[] = {
        {"Chinese", "无法加载Qt的中文翻译(qtbase_zh_CN)，对话框的标准按钮将显示为英文。"},
        {"English", "Qt's Chinese translations (qtbase_zh_CN) could not be loaded: the standard buttons of the "
                    "program's boxes stay in English."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        write("lan.set", c.language);
        int tries = 0;
        m_services.applyQtTranslations = [&tries](const std::string&) {
            ++tries;
            return false;
        };
        m_messages.clear();
        EXPECT_TRUE(run());
        EXPECT_EQ(tries, 3);
        ASSERT_EQ(m_messages.messages().size(), 1u);
        EXPECT_EQ(m_messages.messages()[0].text, c.text);
        EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Warning);
    }
}

TEST_F(Startup, FailuresBeforeTheDialogEndWithTheirMessage) {
    m_services.fillSerialPortList = [](std::vector<std::string>&, std::string& err) {
        err = "注册表信息读取失败!";
        return 0;
    };
    EXPECT_FALSE(run());
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"注册表信息读取失败!"});
    EXPECT_FALSE(contains("login"));

    SetUp();
    m_services.loadInterfaceXml = [](std::string& err, int&) {
        err = "interface broken";
        return 0;
    };
    m_messages.clear();
    EXPECT_FALSE(run());
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"interface broken"});
    EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Error);
    EXPECT_FALSE(contains("login"));
}

TEST_F(Startup, EachLoaderFailureDeletesItsManagersAndEnds) {
    for (int step = 0; step < 9; ++step) {
        m_calls.clear();
        m_messages.clear();
        m_failingStep = step;
        EXPECT_FALSE(run());
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"loader " + std::to_string(step) + " failed"});
        const std::vector<std::string> tail = {"delete " + std::to_string(step), "exit", "delete managers"};
        ASSERT_GE(m_calls.size(), 3u);
        EXPECT_TRUE(std::equal(tail.begin(), tail.end(), m_calls.end() - 3)) << step;
        EXPECT_FALSE(contains("frame"));
        EXPECT_FALSE(contains("load " + std::to_string(step + 1)));
    }
}

TEST_F(Startup, OnlineLinkFailures) {
    // No port at all: the context cannot be made.
    m_login = [](CLoginDlg&) {
        g_bOnlineMode = 1;
        return int(QDialog::Accepted);
    };
    EXPECT_FALSE(run());
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"Modbus结构体分配内存失败!"});
    EXPECT_FALSE(contains("load 0"));

    m_messages.clear();
    m_ports = {path("no-such-port")};
    EXPECT_FALSE(run());
    // The message keeps its text and adds the system's reason.
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"COM串口初始化失败\n" + path("no-such-port") +
                                                           ": No such file or directory"});
    EXPECT_EQ(g_strComPort, path("no-such-port"));
}

TEST_F(Startup, OnlineReadsTheModelCodeOrEndsOnTimeout) {
    DriveSim sim;
    std::string err;
    ASSERT_NE(sim.addSlave(1, Profile("w2-04a"), err), nullptr) << err;
    ASSERT_TRUE(sim.start(err)) << err;
    m_ports = {sim.portPath()};
    write("config.set", "com:" + sim.portPath() + ";bps:1;slave0:1;slave1:1;offline:0");
    bool silence = false;
    m_login = [&](CLoginDlg& dlg) {
        dlg.OnScan();
        dlg.itemAs<QTreeWidget>(CLoginDlg::IDC_RESULTS)
            ->setCurrentItem(dlg.itemAs<QTreeWidget>(CLoginDlg::IDC_RESULTS)->topLevelItem(0));
        dlg.OnConnect();
        if (silence)
            sim.setFault(1, SimFault::noReply());
        sim.clearLog();
        return dlg.result();
    };
    ASSERT_TRUE(run());
    EXPECT_EQ(g_nServoId, 0x0204);
    EXPECT_EQ(m_title, "Lumeto+: W2-04A  AxisNo: 1  Motor: WM-04A30B-B24  Name: AXIS-2");
    ASSERT_FALSE(sim.log().empty());
    EXPECT_EQ(sim.log().front().address, 0xC000);
    EXPECT_TRUE(m_messages.texts().empty());

    ResetGlobals();
    m_calls.clear();
    silence = true;
    EXPECT_FALSE(run());
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"Communication timeout(0x20C0)!"});
    EXPECT_FALSE(contains("load 0"));
}
