// What the program promised a drive, kept through the roads that could lose it without a word, on the whole
// program with two drives (the program on the one at 3): the exit while something is kept for a drive the
// program cannot reach; the parameter editor's loaded values over a lost link; the wiring check's lamps
// over a pulled adapter; a completed autotuning run not kept when the engineer disconnects.
#include "app/MainMenu.h"
#include "e2e/TuningOnProgram.h"
#include "params/CEditParaDlg.h"
#include "params/CGeneralBasicGridCtrl.h"
#include "platform/DeviceWatcher.h"
#include "setup/CWireCheckDlg.h"
#include "setup/SetupBitmaps.h"
#include "shell/PendingStops.h"
#include "tuning/CAutoTuningAutomaticDlg.h"
#include "tuning/CAutoTuningWarningDlg.h"

#include <QFileDialog>
#include <chrono>
#include <fstream>

using namespace std::chrono_literals;

namespace {

using K = CAutoTuningDlg;

class KeptPromises : public TuningOnProgram {
protected:
    SimSlave& drive() { return *m_sim->slave(m_motionSlave); }

    // The conditions from the tuning window with the default set chosen, and Next with the default-set
    // confirmation confirmed: the conditions write the default gains and owe the engineer's.
    void WriteTheDefaultSet() {
        K* conditions = OpenConditions();
        ASSERT_NE(conditions, nullptr);
        clickThroughWindow(conditions->Item(K::IDC_DEFAULT_PARAMS));
        m_runModal = [this](QDialog& d) -> std::optional<int> {
            auto* confirm = dynamic_cast<CAutoTuningWarningDlg*>(&d);
            if (!confirm)
                return std::nullopt;
            return execWithScript(*confirm, [this, confirm] {
                clickThroughWindow(confirm->Item(CAutoTuningWarningDlg::IDC_CONFIRM));
            });
        };
        clickThroughWindow(conditions->Item(K::IDC_NEXT));
        m_runModal = {};
    }
};

// Records every box and answers No to the exit's question about what is kept, the default otherwise.
class NoToTheExitQuestion : public MessageSink {
public:
    explicit NoToTheExitQuestion(RecordingMessageSink& record) : m_record(record) {}
    int show(const Message& message) override {
        const int answer = m_record.show(message);
        return message.buttons == MsgButtons::YesNo && message.text.rfind(kHead, 0) == 0 ? IDNO : answer;
    }
    static constexpr const char* kHead = "These writes are kept for drives the program is not connected to";

private:
    RecordingMessageSink& m_record;
};

} // namespace

// The conditions wrote the default set over the engineer's gains on the drive at 3 (Pn100 777 -> 400), then
// the link to it is lost. The main window's close box: the tuning windows close and keep the gains for the
// drive at 3, and one question names that drive and what is kept for it. No keeps the program open;
// connecting to the drive at 3 puts the gains back, and the next close asks nothing.
TEST_F(KeptPromises, TheExitNamesWhatIsKeptForADriveOutOfReachAndMayStayToConnect) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    NoToTheExitQuestion answering(m_messages);
    ScopedMessageSink scoped(answering);
    {
        drive().set(0x100, 777);
        ASSERT_NO_FATAL_FAILURE(WriteTheDefaultSet());
        ASSERT_TRUE(waitFor([this] { return drive().get(0x100) == 400; }, 3s)) << drive().get(0x100);
        ASSERT_NO_FATAL_FAILURE(loseLink());
        const size_t from = m_sim->log().size();
        m_messages.clear();
        windowOf(m_frame)->close();
        EXPECT_TRUE(m_frame->isVisible()) << "the program ended";
        EXPECT_EQ(m_frame->m_pAutoTuningDlg, nullptr);
        const std::vector<std::string> said = m_messages.texts();
        const auto question = std::find_if(said.begin(), said.end(), [](const std::string& text) {
            return text.rfind(NoToTheExitQuestion::kHead, 0) == 0;
        });
        ASSERT_NE(question, said.end()) << ::testing::PrintToString(said);
        EXPECT_EQ(std::count_if(
                      said.begin(), said.end(),
                      [](const std::string& text) { return text.rfind(NoToTheExitQuestion::kHead, 0) == 0; }),
                  1);
        EXPECT_NE(question->find("\nThe drive at address 3 (serial number "), std::string::npos) << *question;
        EXPECT_NE(question->find("the saved values put back Pn100 := 777"), std::string::npos) << *question;
        EXPECT_EQ(question->find("address 1"), std::string::npos) << *question;
        EXPECT_TRUE(writesTo(m_motionSlave, from).empty());
        EXPECT_TRUE(writesTo(otherSlave(), from).empty());
        EXPECT_EQ(drive().get(0x100), 400);

        ASSERT_NO_FATAL_FAILURE(reconnectTo(m_motionSlave));
        EXPECT_TRUE(waitFor([this] { return drive().get(0x100) == 777 && !PendingStops::Any(); }, 3s))
            << drive().get(0x100);
        EXPECT_TRUE(writesTo(otherSlave(), from).empty());
    }
    m_messages.clear();
    windowOf(m_frame)->close();
    EXPECT_FALSE(m_frame->isVisible()) << "the program stayed open with nothing kept";
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
}

// The parameter editor (modal) loads a file whose Pn100 is the value it read (400) and whose Pn101 is another
// (2500); the link is lost and the drive's Pn100 changes meanwhile (450). Write opens the link again and
// reads again: both loaded values stay, the box names both as kept, and Pn100, which the drive no longer
// holds, is ticked, so the next Write puts the file's values on the drive.
TEST_F(KeptPromises, EveryValueLoadedInTheEditorIsKeptOverAReadAgain) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    drive().set(0x100, 400);
    drive().set(0x101, 2000);
    const std::string file = path("loaded.vozi");
    std::ofstream(file, std::ios::binary)
        << "DataTime,202401311459.vozi\r\nACCESS-LEVEL,0\r\nSERVO-TYPE,KD2-01A\r\n"
           "SERVO-ID, 0x0\r\nSERVO-SOFT,213\r\nMOTOR-TYPE,M\r\nPnCnt,2\r\n"
           "Pn100,400\r\nPn101,2500\r\n";
    bool reached = false;
    m_runModal = [&](QDialog& d) -> std::optional<int> {
        // The file dialog is Qt's own, run through the program's dialog runner: it is answered with the file.
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            files->selectFile(QString::fromStdString(file));
            return int(QDialog::Accepted);
        }
        auto* editor = dynamic_cast<CEditParaDlg*>(&d);
        if (!editor)
            return std::nullopt;
        return execWithScript(*editor, [&, editor] {
            editor->activateWindow();
            CGeneralBasicGridCtrl* all = editor->m_vecGrids[0];
            const auto shown = [all](const char* id) {
                return all->cellText(all->FindParaRow(id), all->ValueColumn()).toStdString();
            };
            m_messages.clear();
            clickThroughWindow(editor->item(CEditParaDlg::IDC_OPEN));
            EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
            ASSERT_EQ(shown("Pn100"), "400");
            ASSERT_EQ(shown("Pn101"), "2500");

            ASSERT_NO_FATAL_FAILURE(loseLink());
            drive().set(0x100, 450);
            const size_t lost = m_sim->log().size();
            m_messages.clear();
            clickThroughWindow(editor->m_btnWrite);
            EXPECT_EQ(m_messages.texts(),
                      std::vector<std::string>{
                          "The link to the drive at address 3 was down. This window opened it again and read "
                          "again from the drive what it shows (all but what was typed or loaded in the "
                          "window, which was kept: Pn100 = 400, Pn101 = 2500); the window wrote nothing. "
                          "Check the values, then try again."});
            EXPECT_TRUE(writesTo(m_motionSlave, lost).empty());
            EXPECT_EQ(shown("Pn100"), "400") << "the loaded value was replaced by the drive's";
            EXPECT_EQ(shown("Pn101"), "2500");
            EXPECT_TRUE(all->IsTicked(all->FindParaRow("Pn100")));
            EXPECT_TRUE(all->IsTicked(all->FindParaRow("Pn101")));
            m_messages.clear();
            clickThroughWindow(editor->m_btnWrite);
            reached = true;
        });
    };
    ASSERT_TRUE(runMenuCommand(ID_EDIT_PARAMETER));
    m_runModal = {};
    ASSERT_TRUE(reached);
    EXPECT_EQ(drive().get(0x100), 400);
    EXPECT_EQ(drive().get(0x101), 2500);
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
}

// The wiring check (modal) shows the drive's signals when the adapter is pulled: a line at its foot says the
// link is down, that the lamps are the signals last read, and the way on. The adapter plugged back, the
// program connects again by itself and the lamps follow the drive again, the line gone.
TEST_F(KeptPromises, TheWiringCheckSaysTheLinkWentAndGoesOnOnceItIsBack) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    drive().set(0xE006, 0x01);
    const std::string down = "The link to the drive at address 3 is down: the lamps show the signals as they "
                             "were last read, not as "
                             "they are now. They are read again once the program is connected to this drive "
                             "again: plug the adapter "
                             "back in, or close this window and connect with Online Connect.";
    bool reached = false;
    OpenedFromMenu<CWireCheckDlg>(ID_WIRE_CHECK)([&](QWidget& w) {
        auto& d = static_cast<CWireCheckDlg&>(w);
        ASSERT_TRUE(waitFor([&] { return BitmapOf(d.item(1176)) == Bmp::kHi; }, 3s));
        m_sim->pullAdapter();
        ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 0; }, 15s))
            << "the I/O error was not a lost link";
        FrameServices::WaitForTickEnd();
        DeviceWatcher::fakeRemoval(kAdapterName);
        EXPECT_TRUE(waitFor([&] { return LineShown(w, down); }, 2s));
        drive().set(0xE006, 0x00);
        std::string err;
        ASSERT_TRUE(m_sim->plugAdapter(err)) << err;
        DeviceWatcher::fakeArrival(kAdapterName);
        ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 1; }, 10s)) << "no automatic reconnection";
        EXPECT_TRUE(waitFor([&] { return BitmapOf(d.item(1176)) == Bmp::kLo; }, 5s))
            << "the lamps stay frozen";
        EXPECT_TRUE(waitFor([&] { return !LineShown(w, down); }, 2s));
        reached = true;
        windowOf(&w)->close();
    });
    EXPECT_TRUE(reached);
    EXPECT_TRUE(writesTo(m_motionSlave, 0).empty());
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
}

// An autotuning run over the engineer's gains (Pn100 777) completes and retunes the drive; the engineer
// disconnects before Finish. The gains from before the run go back to the drive, and the run window says
// that its result was not kept and the gains from before it are back; Finish is not offered, also a while
// later.
TEST_F(KeptPromises, ADisconnectAfterACompletedRunSaysItsResultWasNotKept) {
    using A = CAutoTuningAutomaticDlg;
    start();
    ASSERT_FALSE(HasFatalFailure());
    drive().setFunctionsNeverComplete(false);
    drive().set(0x100, 777);
    K* conditions = OpenConditions();
    ASSERT_NE(conditions, nullptr);
    m_runModal = [](QDialog& d) -> std::optional<int> {
        if (dynamic_cast<CAutoTuningWarningDlg*>(&d))
            return int(QDialog::Rejected); // the drive's own set, not the default one
        return std::nullopt;
    };
    clickThroughWindow(conditions->Item(K::IDC_NEXT));
    m_runModal = {};
    A* run = m_frame->m_pAutoTuningAutomaticDlg;
    ASSERT_NE(run, nullptr) << ::testing::PrintToString(m_messages.texts());
    clickThroughWindow(run->Item(A::IDC_SERVO));
    clickThroughWindow(run->Item(A::IDC_START));
    ASSERT_TRUE(waitFor([&] { return run->Item(A::IDC_FINISH)->isEnabled(); }, 10s))
        << "the run did not complete";
    ASSERT_NE(drive().get(0x100), 777) << "the run did not retune the drive";

    m_messages.clear();
    ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
    EXPECT_EQ(drive().get(0x100), 777) << "the gains from before the run did not go back";
    const std::string said =
        "The program was disconnected from the drive (Disconnect): autotuning was ended and "
        "does not start again by itself. Its result was not kept (Finish was not clicked), "
        "and the gains from before it are back on the drive.";
    EXPECT_TRUE(waitFor([&] { return LineShown(*run, said); }, 1s))
        << ::testing::PrintToString(m_messages.texts());
    idle(300ms);
    EXPECT_FALSE(run->Item(A::IDC_FINISH)->isEnabled()) << "Finish is offered with nothing to finish";
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    const size_t closing = m_sim->log().size();
    CloseTuningWindows();
    EXPECT_TRUE(writesTo(m_motionSlave, closing).empty());
    EXPECT_TRUE(writesTo(otherSlave(), 0).empty());
}
