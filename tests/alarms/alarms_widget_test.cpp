// The dialogs of the alarm display, the product information, the language selection and the advanced-user
// login as widgets: the shipped interface files apply to each, the language dialog's choice, the login's
// keys, the diagnosis page's paging and the history list.
#include "app/CAdvancedUserDlg.h"
#include "app/CLanguageSettingDLg.h"
#include "app/LanguageChange.h"
#include "shell/Globals.h"
#include "link/ModbusLink.h"
#include "monitor/CAlarmDiagonosisDlg.h"
#include "monitor/CAlarmDisplayDlg.h"
#include "monitor/CAlarmHistoryDlg.h"
#include "monitor/CProductInfoDlg.h"
#include "platform/AppPaths.h"
#include "platform/MessageSink.h"
#include "platform/ui/DialogRunner.h"
#include "uitext/DlgTexts.h"
#include "uitext/ScopedUiDocuments.h"
#include "uitext/ShippedInterfaceCheck.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

template <class T> std::function<std::unique_ptr<QWidget>()> Make() {
    return [] { return std::make_unique<T>(); };
}

TEST(AlarmDialogs, ShippedInterfaceFilesApplyInBothLanguages) {
    EXPECT_EQ(CheckShippedInterfaceFiles(CLanguageSettingDLg::IDD, Make<CLanguageSettingDLg>()), "");
    EXPECT_EQ(CheckShippedInterfaceFiles(CAlarmDisplayDlg::IDD, Make<CAlarmDisplayDlg>()), "");
    EXPECT_EQ(CheckShippedInterfaceFiles(CAlarmDiagonosisDlg::IDD, Make<CAlarmDiagonosisDlg>()), "");
    EXPECT_EQ(CheckShippedInterfaceFiles(CAlarmHistoryDlg::IDD, Make<CAlarmHistoryDlg>()), "");
    EXPECT_EQ(CheckShippedInterfaceFiles(CProductInfoDlg::IDD, Make<CProductInfoDlg>()), "");
    EXPECT_EQ(CheckShippedInterfaceFiles(CAdvancedUserDlg::IDD, Make<CAdvancedUserDlg>()), "");
}

// The shipped documents of one language installed for a test.
class ShippedTexts {
public:
    explicit ShippedTexts(const std::string& language) {
        std::string err;
        EXPECT_TRUE(LoadShippedDocuments(language, m_docs, err)) << err;
        m_scope = std::make_unique<ScopedUiDocuments>(m_docs.interfaceDoc, m_docs.specialDoc);
    }

private:
    ShippedDocuments m_docs;
    std::unique_ptr<ScopedUiDocuments> m_scope;
};

TEST(LanguageDialog, PreselectsTheLanguageInUseAndTheFirstEntryMeansChinese) {
    ShippedTexts texts("English");
    struct Case {
        const char* language;
        int preselected;
        int choose; // -1: no entry
        const char* result;
    };
    const Case cases[] = {
        {"English", 1, 0, "Chinese"}, {"chinese", 0, 1, "English"}, {"Klingon", -1, -1, "English"}};
    for (const Case& c : cases) {
        g_strLanguage = c.language;
        CLanguageSettingDLg dlg;
        dlg.EnsureInit();
        auto* combo = dlg.itemAs<QComboBox>(CLanguageSettingDLg::IDC_LANGUAGE);
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->currentIndex(), c.preselected) << c.language;
        combo->setCurrentIndex(c.choose);
        dlg.itemAs<QPushButton>(CLanguageSettingDLg::IDC_OK)->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.Result(), c.result) << c.language;
    }
    g_strLanguage = "Chinese";
}

TEST(AdvancedUserDialog, EscapeIsSwallowedAndEnterIsOkFromEveryControl) {
    g_bOnlineMode = 0;
    CAdvancedUserDlg dlg;
    dlg.show();
    auto* edit = dlg.itemAs<QLineEdit>(CAdvancedUserDlg::IDC_PASSWORD);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);

    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());

    edit->setText("Brex");
    auto* cancel = dlg.itemAs<QPushButton>(CAdvancedUserDlg::IDC_CANCEL);
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Password(), "Brex");
    EXPECT_EQ(g_nUserLevel, 1);

    CAdvancedUserDlg again;
    again.show();
    again.itemAs<QPushButton>(CAdvancedUserDlg::IDC_CANCEL)->click();
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_EQ(g_nUserLevel, 1); // Cancel keeps the level
    g_nUserLevel = 0;
}

TEST(DiagnosisPage, ShowsCausesPageByPageAndKeepsTheTextsWithoutCauses) {
    CAlarmDiagonosisDlg page;
    auto text = [&](int id) { return page.itemAs<QPlainTextEdit>(id)->toPlainText().toStdString(); };
    auto counter = [&] {
        return page.itemAs<QLabel>(CAlarmDiagonosisDlg::IDC_CAUSE_COUNTER)->text().toStdString();
    };

    page.SetCauses({"Wiring", "Encoder", "Noise"}, {"Check wiring", "Check encoder"}, {"Rewire"});
    page.ShowFirstCause();
    EXPECT_EQ(counter(), "Cause 1/3");
    EXPECT_EQ(text(CAlarmDiagonosisDlg::IDC_CAUSE), "Wiring");
    page.itemAs<QPushButton>(CAlarmDiagonosisDlg::IDC_PREV_CAUSE)->click();
    EXPECT_EQ(counter(), "Cause 1/3");
    page.itemAs<QPushButton>(CAlarmDiagonosisDlg::IDC_NEXT_CAUSE)->click();
    page.itemAs<QPushButton>(CAlarmDiagonosisDlg::IDC_NEXT_CAUSE)->click();
    page.itemAs<QPushButton>(CAlarmDiagonosisDlg::IDC_NEXT_CAUSE)->click();
    EXPECT_EQ(counter(), "Cause 3/3");
    EXPECT_EQ(text(CAlarmDiagonosisDlg::IDC_CAUSE), "Noise");
    EXPECT_EQ(text(CAlarmDiagonosisDlg::IDC_INVESTIGATION), "");
    EXPECT_EQ(text(CAlarmDiagonosisDlg::IDC_CORRECTION), "");

    page.SetCauses({}, {"x"}, {"y"});
    page.ShowFirstCause();
    EXPECT_EQ(counter(), "Cause 3/3");
    EXPECT_EQ(text(CAlarmDiagonosisDlg::IDC_CAUSE), "Noise");
}

TEST(HistoryPage, ListsTenAlarmsWithTheirStamps) {
    ShippedTexts texts("English");
    CAlarmHistoryDlg page;
    std::string err;
    ASSERT_EQ(SetDlgTextsFromXml(&page, CAlarmHistoryDlg::IDD, err), 1) << err;
    page.FillHistoryList({0x710, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {36000, 0, 1, 2, 3, 4, 5, 6, 7, 123456});
    auto* list = page.itemAs<QTreeWidget>(CAlarmHistoryDlg::IDC_HISTORY);
    ASSERT_EQ(list->topLevelItemCount(), 10);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "1");
    EXPECT_TRUE(list->topLevelItem(0)->text(1).startsWith("A.710:"));
    EXPECT_EQ(list->topLevelItem(0)->text(2), "1:00:00.0");
    EXPECT_EQ(list->topLevelItem(1)->text(1), "Normal");
    EXPECT_EQ(list->topLevelItem(1)->text(2), "0:00:00.0");
    EXPECT_EQ(list->topLevelItem(9)->text(0), "10");
    EXPECT_EQ(list->topLevelItem(9)->text(2), "3:25:45.6");

    page.FillHistoryList({}, {}); // nothing read: an empty list, never a read past the end
    EXPECT_EQ(list->topLevelItemCount(), 0);
}

// The program's folder in a fresh temporary folder, recorded messages, and the dialog runner scripted.
class LanguageCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() / ("lumeto-alarms-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        AppPaths::setExeDirOverride(m_dir.string());
        MessageSink::install(&m_messages);
    }
    void TearDown() override {
        DialogRunner::setHook({});
        MessageSink::install(nullptr);
        AppPaths::setExeDirOverride({});
        std::filesystem::remove_all(m_dir);
        g_strLanguage = "Chinese";
    }
    std::string languageFile() const {
        std::ifstream f(m_dir / "lan.set", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    // The dialog ends with OK on the given entry, or with Exit when entry is -1.
    void choose(int entry) {
        DialogRunner::setHook([entry](QDialog& dialog) {
            auto& dlg = static_cast<CLanguageSettingDLg&>(dialog);
            dlg.EnsureInit();
            if (entry < 0) {
                dlg.itemAs<QPushButton>(CLanguageSettingDLg::IDC_EXIT)->click();
            } else {
                dlg.itemAs<QComboBox>(CLanguageSettingDLg::IDC_LANGUAGE)->setCurrentIndex(entry);
                dlg.itemAs<QPushButton>(CLanguageSettingDLg::IDC_OK)->click();
            }
            return dlg.result();
        });
    }

    std::filesystem::path m_dir;
    RecordingMessageSink m_messages;
};

TEST_F(LanguageCommandTest, OkRewritesTheFileSaysSoInTheOldLanguageClosesAndRestarts) {
    ShippedTexts texts("Chinese");
    g_strLanguage = "Chinese";
    std::ofstream(m_dir / "lan.set") << "Chinese";
    QWidget mainWindow;
    mainWindow.show();
    int relaunched = 0;
    choose(1);
    RunLanguageCommand(&mainWindow, [&] {
        ++relaunched;
        return true;
    });
    EXPECT_EQ(languageFile(), "English");
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text, "语言环境已设置，软件重启后生效!");
    EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Warning);
    EXPECT_EQ(relaunched, 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(mainWindow.isVisible());

    // The same language again is still written and restarts; the English message has its own caption.
    g_strLanguage = "English";
    m_messages.clear();
    choose(1);
    RunLanguageCommand(nullptr, [&] {
        ++relaunched;
        return true;
    });
    EXPECT_EQ(languageFile(), "English");
    EXPECT_EQ(relaunched, 2);
    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].text,
              "Language is changed. It will be efficient after restarting software.");
    EXPECT_EQ(m_messages.messages()[0].caption, "Message");
}

// A program folder where "lan.set" cannot be written (here a folder stands in its place, which stops root
// too): the change is said to have failed, in the language in use, and the program neither closes nor
// restarts into the old language.
TEST_F(LanguageCommandTest, AFileThatCannotBeWrittenIsSaidAndNothingRestarts) {
    std::filesystem::create_directory(m_dir / "lan.set");
    const std::string path = (m_dir / "lan.set").string();
    const struct {
        const char* language;
        int entry;
        std::string message;
    } cases[] = {
        {"English", 0,
         "The language could not be changed: the file " + path +
             " cannot be written. The program keeps its "
             "language."},
        {"Chinese", 1, "语言无法更改：文件" + path + "无法写入，程序保持当前语言。"},
    };
    for (const auto& c : cases) {
        ShippedTexts texts(c.language);
        g_strLanguage = c.language;
        QWidget mainWindow;
        mainWindow.show();
        int relaunched = 0;
        m_messages.clear();
        choose(c.entry);
        RunLanguageCommand(&mainWindow, [&] {
            ++relaunched;
            return true;
        });
        ASSERT_EQ(m_messages.messages().size(), 1u) << c.language;
        EXPECT_EQ(m_messages.messages()[0].text, c.message);
        EXPECT_EQ(m_messages.messages()[0].icon, MsgIcon::Error);
        EXPECT_EQ(relaunched, 0) << c.language;
        QCoreApplication::processEvents();
        EXPECT_TRUE(mainWindow.isVisible()) << c.language;
        EXPECT_EQ(g_strLanguage, c.language);
    }
}

TEST_F(LanguageCommandTest, ExitChangesNothing) {
    std::ofstream(m_dir / "lan.set") << "Chinese";
    int relaunched = 0;
    choose(-1);
    RunLanguageCommand(nullptr, [&] {
        ++relaunched;
        return true;
    });
    EXPECT_EQ(languageFile(), "Chinese");
    EXPECT_EQ(relaunched, 0);
    EXPECT_TRUE(m_messages.texts().empty());
}

TEST_F(LanguageCommandTest, TheNewCopyFindsTheInstanceLockReleased) {
    // This copy holds the lock the way start-up takes it; the new copy tries it once, as start-up does.
    const QString lockPath = QString::fromStdString((m_dir / "instance.lock").string());
    QLockFile thisCopy(lockPath);
    thisCopy.setStaleLockTime(0);
    ASSERT_TRUE(thisCopy.tryLock(0));
    bool newCopyGotTheLock = false;
    const Relauncher relaunch = ProgramRelauncher([&] { thisCopy.unlock(); },
                                                  [&] {
                                                      QLockFile newCopy(lockPath);
                                                      newCopy.setStaleLockTime(0);
                                                      newCopyGotTheLock = newCopy.tryLock(0);
                                                      return true;
                                                  });
    EXPECT_TRUE(relaunch());
    EXPECT_TRUE(newCopyGotTheLock);
}

} // namespace
