// Windows with no drive of their own yet, on the whole program with drives 1 and 3 on the bus: opened with
// no link up (the program started offline, after Disconnect, or while the link was lost), they belong to the
// drive the program then connects to, the drive at 3, and their main action works there while nothing
// reaches drive 1. Windows left open across a Disconnect work on when the program connects to their drive
// again, and on another drive say how to reach theirs. A window on another drive keeps what needs no drive:
// the trace saves what it captured, named and stamped as its own drive, and opens a file to view; no box
// tells the engineer to close it. With no link up, a window's action and a command that reads the drive
// first each say so once, with the way to a drive.
#include "app/MainMenu.h"
#include "e2e/TraceSettings.h"
#include "e2e/WindowRoadsOnProgram.h"
#include "model/CKorvexParaManger.h"
#include "params/CEditParaDlg.h"
#include "params/COnlineParaEditDlg.h"
#include "params/CUpdatePara2Dlg.h"
#include "params/ParaBlocks.h"
#include "params/ParaFile.h"
#include "platform/DeviceWatcher.h"
#include "rttrace/CRealtimeTraceDlg.h"
#include "rttrace/CRealtimeTracePicture.h"
#include "rttrace/CRealtimeTraceSettingDlg.h"
#include "trace/CTraceDlg.h"
#include "trace/CTracePicture.h"
#include "trace/CTraceSettingDlg.h"
#include "trace/TraceFile.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <fstream>
#include <iterator>
#include <set>

using namespace std::chrono_literals;

namespace {

using R = CRealtimeTraceDlg;
using T = CTraceDlg;

constexpr uint16_t kTraceArmed = 0x2000;
constexpr uint16_t kRealtimeCapturing = 0x200A;

// The ways of having no link when a window opens.
enum class NoLink { StartedOffline, Disconnected, LinkLost };
inline const char* NoLinkName(NoLink how) {
    return how == NoLink::StartedOffline ? "StartedOffline"
           : how == NoLink::Disconnected ? "AfterDisconnect"
                                         : "WhileTheLinkWasLost";
}
void PrintTo(NoLink how, std::ostream* os) {
    *os << NoLinkName(how);
}

class NoLinkWindows : public WindowRoadsOnProgram {
protected:
    void SetUp() override {
        WindowRoadsOnProgram::SetUp();
        if (HasFatalFailure())
            return;
        m_runModal = [this](QDialog& d) -> std::optional<int> {
            if (const std::optional<int> settings = FilledTraceSettings(d, m_capture))
                return settings;
            if (auto* files = qobject_cast<QFileDialog*>(&d)) {
                // The platform's file dialog, answered as a modal script: the file is chosen in it.
                files->selectFile(QString::fromStdString(m_file));
                return int(QDialog::Accepted);
            }
            return std::nullopt;
        };
    }

    // The parameter editor from the menu, `inside` run in its loop; the number dialog a value cell opens
    // types 555 and Enter through its window.
    void RunEditor(const std::function<void(CEditParaDlg&)>& inside) {
        const auto modals = m_runModal;
        m_runModal = [&](QDialog& d) -> std::optional<int> {
            if (auto* number = dynamic_cast<CUpdatePara2Dlg*>(&d)) {
                return execWithScript(*number, [number] {
                    typeKeysThroughWindow(number->ValueEdit(), "555");
                    keyThroughWindow(number->ValueEdit(), Qt::Key_Return);
                });
            }
            auto* editor = dynamic_cast<CEditParaDlg*>(&d);
            if (!editor)
                return modals(d);
            return execWithScript(*editor, [&inside, editor] { inside(*editor); });
        };
        EXPECT_TRUE(runMenuCommand(ID_EDIT_PARAMETER));
        m_runModal = modals;
    }
    // Pn100's value cell double-clicked through the editor's window (the number dialog opens); its row.
    static int EditPn100(CEditParaDlg& editor) {
        CGeneralBasicGridCtrl* all = editor.m_vecGrids[0];
        const int row = all->FindParaRow("Pn100");
        const QModelIndex cell = all->model()->index(row, all->ValueColumn());
        all->scrollTo(cell);
        QCoreApplication::processEvents();
        QTest::mouseDClick(windowOf(all), Qt::LeftButton, {},
                           windowPoint(all->viewport(), all->visualRect(cell).center()));
        return row;
    }

    uint16_t traceFunction(int slave) { return m_sim->slave(slave)->get(0x2006); }

    // The first register of the editor's read request that carries parameter id: the drive's faults are set
    // on the request as the editor sends it.
    static int EditorRequestStart(const std::string& id) {
        const int addr = CKorvexParaManger::GetInstance()->FindParaConst(id).RegisterAddress();
        std::vector<ParaBlock> blocks;
        std::string err;
        EXPECT_TRUE(BuildParaBlocks(CKorvexParaManger::GetInstance()->m_vecParas, g_nUserLevel, blocks, err))
            << err;
        for (const ParaBlock& b : blocks)
            for (const CKorvexRequest& r : SplitBlock(b.request))
                if (r.StartAddress <= addr && addr < r.StartAddress + r.Count)
                    return r.StartAddress;
        ADD_FAILURE() << "no request reads 0x" << std::hex << addr;
        return addr;
    }
    // The value cell of a parameter in the editor's grid of all parameters.
    static std::string EditorValue(CEditParaDlg& editor, const std::string& id) {
        CGeneralBasicGridCtrl* all = editor.m_vecGrids[0];
        return all->cellText(all->FindParaRow(id), all->ValueColumn()).toStdString();
    }

    T* openTrace() {
        EXPECT_TRUE(runMenuCommand(ID_TRACE));
        EXPECT_TRUE(waitFor([this] { return m_frame->m_pTraceDlg != nullptr; }));
        return m_frame->m_pTraceDlg;
    }
    R* openRealtime() {
        EXPECT_TRUE(runMenuCommand(ID_REALTIME_TRACE));
        EXPECT_TRUE(waitFor([this] { return m_frame->m_pRealtimeTraceDlg != nullptr; }));
        return m_frame->m_pRealtimeTraceDlg;
    }
    // Settings confirmed, then Start, each clicked through the window.
    void armTrace(T& t) {
        ASSERT_TRUE(waitFor([&] { return t.item(T::IDC_SETTINGS)->isEnabled(); }, 1s))
            << "the trace offers no settings";
        clickThroughWindow(t.item(T::IDC_SETTINGS));
        ASSERT_TRUE(waitFor([&] { return t.item(T::IDC_START)->isEnabled(); }, 1s));
        clickThroughWindow(t.item(T::IDC_START));
        ASSERT_TRUE(waitFor([&] { return t.m_bRunning.load() == 1 && g_bPollTrace.load() == 1; }, 3s))
            << "the trace was not armed: " << ::testing::PrintToString(m_messages.texts());
    }
    void startSampling(R& r) {
        ASSERT_TRUE(waitFor([&] { return r.item(R::IDC_SETTINGS)->isEnabled(); }, 1s));
        clickThroughWindow(r.item(R::IDC_SETTINGS));
        ASSERT_TRUE(waitFor([&] { return r.item(R::IDC_START_STOP)->isEnabled(); }, 1s))
            << "the realtime trace offers no Start";
        clickThroughWindow(r.item(R::IDC_START_STOP));
        ASSERT_TRUE(waitFor([&] { return r.Picture()->Model().SampleTimes().size() >= 20; }, 3s))
            << "the realtime trace does not sample";
    }
    bool ReadOn(int slave, int address, size_t from) const {
        const std::vector<SimRequest> log = requestsFrom(from);
        return std::any_of(log.begin(), log.end(), [&](const SimRequest& r) {
            return r.slave == slave && r.function == 3 && r.address == address;
        });
    }
    bool ReadOnAnyOf(int slave, const std::set<int>& addresses, size_t from) const {
        const std::vector<SimRequest> log = requestsFrom(from);
        return std::any_of(log.begin(), log.end(), [&](const SimRequest& r) {
            return r.slave == slave && r.function == 3 && addresses.count(r.address) != 0;
        });
    }
    bool NothingTo(int slave, size_t from) const {
        const std::vector<SimRequest> log = requestsFrom(from);
        return std::none_of(log.begin(), log.end(), [&](const SimRequest& r) { return r.slave == slave; });
    }
    static bool AdvisesClosing(const std::vector<std::string>& messages) {
        return std::any_of(messages.begin(), messages.end(), [](const std::string& m) {
            return m.find("lose this window") != std::string::npos ||
                   m.find("关闭此窗口") != std::string::npos;
        });
    }

    // The program with no link up, on the way given; until then it was on the drive at 1.
    void NoLinkBy(NoLink how) {
        m_connectTo = 1;
        if (how == NoLink::StartedOffline)
            return startOffline();
        ASSERT_NO_FATAL_FAILURE(start());
        if (how == NoLink::Disconnected) {
            ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
            ASSERT_EQ(g_bOnlineMode.load(), 0);
        } else {
            ASSERT_NO_FATAL_FAILURE(loseLink());
        }
    }

    bool m_capture = false;
    std::string m_file;
};

class TraceOpenedWithNoLink : public NoLinkWindows, public testing::WithParamInterface<NoLink> {};

// The triggered trace opened with no link up. Offline it offers neither its settings nor Save (nothing to
// read the scale words or the identity from); once the program has connected to the drive at 3 it offers
// them, reads that drive's scale words, and Start arms it without a box; drive 1 hears nothing, and the
// status panel shows the drive at 3.
TEST_P(TraceOpenedWithNoLink, ArmsOnTheDriveTheProgramConnectsTo) {
    const NoLink how = GetParam();
    ASSERT_NO_FATAL_FAILURE(NoLinkBy(how));
    T* t = openTrace();
    ASSERT_NE(t, nullptr);
    if (how != NoLink::LinkLost) {
        EXPECT_FALSE(t->item(T::IDC_SETTINGS)->isEnabled());
        EXPECT_FALSE(t->item(T::IDC_SAVE)->isEnabled());
    }
    const size_t reconnecting = m_sim->log().size();
    ASSERT_NO_FATAL_FAILURE(reconnectTo(3));
    const size_t connected = m_sim->log().size();
    m_messages.clear();
    EXPECT_TRUE(waitFor([&] { return t->item(T::IDC_SAVE)->isEnabled(); }, 1s)) << "Save is not offered";
    ASSERT_NO_FATAL_FAILURE(armTrace(*t));
    EXPECT_EQ(traceFunction(3), kTraceArmed) << "the drive at 3 was not armed";
    EXPECT_TRUE(ReadOn(3, 0xE701, reconnecting)) << "the scale words were not read from the drive at 3";
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    EXPECT_FALSE(LineShown(*t, {})) << "the window says it is another drive's";
    // The status panel, open since the start, shows the drive at 3 as well.
    EXPECT_TRUE(waitFor([&] { return ReadOnAnyOf(3, kPanelAddresses, connected); }, 3s));
    EXPECT_TRUE(NothingTo(1, connected)) << "the drive at 1 was asked or written";
    // Its Stop stops the drive at 3.
    clickThroughWindow(t->item(T::IDC_START));
    EXPECT_TRUE(waitFor([this] { return traceFunction(3) == 0; }, 1s));
    windowOf(t)->close();
    EXPECT_TRUE(waitFor([this] { return m_frame->m_pTraceDlg == nullptr; }, 1s));
}

INSTANTIATE_TEST_SUITE_P(Ways, TraceOpenedWithNoLink,
                         testing::Values(NoLink::StartedOffline, NoLink::Disconnected, NoLink::LinkLost),
                         [](const testing::TestParamInfo<NoLink>& info) { return NoLinkName(info.param); });

// The triggered trace opened while the link was lost, and Start pressed while it is still down: one box says
// the trace was not started and names Online Connect; the window does not show it running and nothing is
// written. Once the program is connected to the drive at 3, Start arms there; after Disconnect, Start names
// that drive.
TEST_F(NoLinkWindows, ATraceStartedWhileTheLinkIsStillDownSaysSoAndArmsOnceConnected) {
    ASSERT_NO_FATAL_FAILURE(NoLinkBy(NoLink::LinkLost));
    T* t = openTrace();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(waitFor([&] { return t->item(T::IDC_SETTINGS)->isEnabled(); }, 1s));
    clickThroughWindow(t->item(T::IDC_SETTINGS));
    ASSERT_TRUE(waitFor([&] { return t->item(T::IDC_START)->isEnabled(); }, 1s));
    const size_t down = m_sim->log().size();
    m_messages.clear();
    clickThroughWindow(t->item(T::IDC_START));
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"The program is not connected to a drive: the trace was not started. "
                                       "Connect with Online Connect, then press Start."});
    EXPECT_EQ(t->m_bRunning.load(), 0) << "the window shows a trace running that nothing armed";
    EXPECT_EQ(DriveOwner::Holder(DriveResource::TraceBlock), nullptr);
    EXPECT_TRUE(writesTo(1, down).empty());
    EXPECT_TRUE(writesTo(3, down).empty());
    ASSERT_NO_FATAL_FAILURE(reconnectTo(3));
    const size_t connected = m_sim->log().size();
    m_messages.clear();
    ASSERT_NO_FATAL_FAILURE(armTrace(*t));
    EXPECT_EQ(traceFunction(3), kTraceArmed) << "the drive at 3 was not armed";
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    EXPECT_TRUE(NothingTo(1, connected)) << "the drive at 1 was asked or written";
    clickThroughWindow(t->item(T::IDC_START));
    EXPECT_TRUE(waitFor([this] { return traceFunction(3) == 0; }, 1s));
    // Disconnect chosen, then Start: the window, the drive at 3's now, names it.
    EXPECT_TRUE(runMenuCommand(ID_DISCONNECT));
    const size_t disconnected = m_sim->log().size();
    m_messages.clear();
    clickThroughWindow(t->item(T::IDC_START));
    EXPECT_EQ(
        m_messages.texts(),
        std::vector<std::string>{"The program is not connected to the drive at address 3: the trace was not "
                                 "started. Connect to it with Online Connect, then press Start."});
    EXPECT_EQ(t->m_bRunning.load(), 0);
    EXPECT_TRUE(requestsFrom(disconnected).empty());
    windowOf(t)->close();
    EXPECT_TRUE(waitFor([this] { return m_frame->m_pTraceDlg == nullptr; }, 1s));
}

// The realtime trace opened while the link was lost (its command needs the online mode): Start pressed while
// the link is still down says in one box that nothing was started and names Online Connect, before the window
// changes anything. It belongs to the drive the program then connects to, the drive at 3, and samples there;
// its STOP stops that drive.
TEST_F(NoLinkWindows, ARealtimeTraceOpenedWhileTheLinkWasLostSamplesOnTheDriveTheProgramConnectsTo) {
    ASSERT_NO_FATAL_FAILURE(NoLinkBy(NoLink::LinkLost));
    R* r = openRealtime();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(waitFor([&] { return r->item(R::IDC_SETTINGS)->isEnabled(); }, 1s));
    clickThroughWindow(r->item(R::IDC_SETTINGS));
    ASSERT_TRUE(waitFor([&] { return r->item(R::IDC_START_STOP)->isEnabled(); }, 1s));
    const size_t down = m_sim->log().size();
    m_messages.clear();
    clickThroughWindow(r->item(R::IDC_START_STOP));
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"The program is not connected to a drive: the realtime trace was not "
                                       "started. Connect with Online Connect, then press Start."});
    EXPECT_FALSE(r->Sampler().Running());
    for (int id : {R::IDC_SETTINGS, R::IDC_ZOOM, R::IDC_DATA1_SCALE})
        EXPECT_TRUE(r->item(id)->isEnabled()) << "the window shows sampling that nothing started: " << id;
    EXPECT_TRUE(requestsFrom(down).empty());
    ASSERT_NO_FATAL_FAILURE(reconnectTo(3));
    const size_t connected = m_sim->log().size();
    m_messages.clear();
    ASSERT_NO_FATAL_FAILURE(startSampling(*r));
    EXPECT_EQ(traceFunction(3), kRealtimeCapturing);
    clickThroughWindow(r->item(R::IDC_START_STOP));
    EXPECT_TRUE(waitFor([&] { return !r->Sampler().Running() && traceFunction(3) == 0; }, 2s));
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    EXPECT_TRUE(NothingTo(1, connected)) << "the drive at 1 was asked or written";
    windowOf(r)->close();
}

// Each command that starts a function by reading the drive first, chosen while the link is lost: one box
// says nothing was started and names Online Connect, before any warning or window of the command, and
// nothing reaches either drive. Once the program is connected again the command runs as before.
TEST_F(NoLinkWindows, ACommandChosenWhileTheLinkIsLostSaysSoBeforeItsWarning) {
    ASSERT_NO_FATAL_FAILURE(NoLinkBy(NoLink::LinkLost));
    std::vector<std::string> ran;
    m_runModal = [&ran](QDialog& d) -> std::optional<int> {
        ran.push_back(d.metaObject()->className());
        return int(QDialog::Rejected);
    };
    const int commands[] = {
        ID_JOG_OPERATION, ID_JOG_PROGRAM,    ID_SEARCH_ORIGIN,          ID_EASY_FFT,
        ID_TUNING,        ID_SOFTWARE_RESET, ID_ABSOLUTE_ENCODER_RESET, ID_TUNING_LESS_LEVEL,
        ID_PRODUCT_INFO};
    for (int id : commands) {
        SCOPED_TRACE(id);
        ran.clear();
        m_messages.clear();
        const size_t down = m_sim->log().size();
        ASSERT_TRUE(runMenuCommand(id));
        EXPECT_TRUE(ran.empty()) << "the command ran " << ::testing::PrintToString(ran);
        EXPECT_EQ(
            m_messages.texts(),
            std::vector<std::string>{"The program is not connected to a drive: the command was not started. "
                                     "Connect with Online Connect, then choose it again."});
        EXPECT_TRUE(requestsFrom(down).empty());
    }
    ASSERT_NO_FATAL_FAILURE(reconnectTo(3));
    ran.clear();
    m_messages.clear();
    ASSERT_TRUE(runMenuCommand(ID_JOG_OPERATION));
    EXPECT_FALSE(ran.empty()) << "JOG's warning did not come once connected";
    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
}

// The parameter editor, modal, opened while the adapter is out: nothing is read and no value can be edited.
// The adapter comes back on the drive at 3 (the program reconnects by itself, the editor still open): the
// editor reads the drive's values by itself, without a word and writing nothing; a value typed then is
// written there by Write.
TEST_F(NoLinkWindows, AParameterEditorOpenedWhileTheAdapterWasOutWorksOnTheDriveItComesBackTo) {
    ASSERT_NO_FATAL_FAILURE(start());
    m_sim->slave(3)->set(0x100, 400);
    m_sim->pullAdapter();
    DeviceWatcher::fakeRemoval(kAdapterName);
    ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 0; }, 15s));
    bool reached = false;
    size_t back = 0;
    RunEditor([&](CEditParaDlg& editor) {
        reached = true;
        std::string err;
        ASSERT_TRUE(m_sim->plugAdapter(err)) << err;
        DeviceWatcher::fakeArrival(kAdapterName);
        ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 1; }, 10s)) << "no automatic reconnection";
        back = m_sim->log().size();
        m_messages.clear();
        CGeneralBasicGridCtrl* all = editor.m_vecGrids[0];
        const int row = all->FindParaRow("Pn100");
        EXPECT_TRUE(
            waitFor([&] { return all->cellText(row, all->ValueColumn()).toStdString() == "400"; }, 5s))
            << "the drive's values were not read";
        EXPECT_TRUE(writesTo(3, back).empty()) << "written as the values were read";
        EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
        EditPn100(editor);
        ASSERT_TRUE(all->IsTicked(row));
        clickThroughWindow(editor.m_btnWrite);
        idle(300ms);
    });
    ASSERT_TRUE(reached);
    EXPECT_EQ(m_sim->slave(3)->get(0x100), 555) << ::testing::PrintToString(m_messages.texts());
    EXPECT_TRUE(NothingTo(1, back)) << "the drive at 1 was asked or written";
}

// The parameter editor's read again, at the Write that opens the link again, meeting a request the drive at 3
// refuses with an exception: one box, saying that the editor opened the link again and read its values as
// far as the drive gave them, wrote nothing, what the drive refused and which parameters were not read.
TEST_F(NoLinkWindows, AParameterEditorsReadAgainMeetingARefusalSaysItInOneBox) {
    ASSERT_NO_FATAL_FAILURE(start());
    bool reached = false;
    RunEditor([&](CEditParaDlg& editor) {
        reached = true;
        ASSERT_NE(EditorValue(editor, "Pn200"), "not read");
        const int row = EditPn100(editor);
        ASSERT_TRUE(editor.m_vecGrids[0]->IsTicked(row));
        ASSERT_NO_FATAL_FAILURE(loseLink());
        m_sim->setRegisterFault(3, 3, EditorRequestStart("Pn200"), SimFault::exception(2));
        const size_t lost = m_sim->log().size();
        m_messages.clear();
        clickThroughWindow(editor.m_btnWrite);
        ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
        const std::string said = m_messages.texts()[0];
        EXPECT_EQ(
            said.rfind("The link to the drive at address 3 was down. This window opened it again and "
                       "read again from the drive what it shows as far as the drive gave them (see below) "
                       "(all but what was typed or loaded in the window, which was kept: Pn100 = 555); the "
                       "window wrote nothing. Check the values, then try again.\n\n",
                       0),
            0u)
            << said;
        EXPECT_NE(
            said.find(
                "The drive refused the request: read Pn200.\nException code 2: illegal data address.\nThe "
                "parameters not read are marked; they are neither written nor saved: Pn200"),
            std::string::npos)
            << said;
        EXPECT_TRUE(writesTo(3, lost).empty()) << "written on the click that read";
        EXPECT_EQ(EditorValue(editor, "Pn200"), "not read");
        m_sim->clearRegisterFaults(3);
    });
    ASSERT_TRUE(reached);
    EXPECT_TRUE(writesTo(1, 0).empty());
}

// The parameter editor holding an edit not yet written when the adapter comes back on a twin of its drive
// (the program reconnects by itself; the editor is modal, so Online Connect is out of reach): Write stays
// kept from the twin, but Save writes the edit to a file stamped with the editor's own drive, reading nothing
// from the twin and writing nothing to either drive.
TEST_F(NoLinkWindows, AParameterEditorOnATwinSavesItsEditsAsItsOwnDrives) {
    using E = CEditParaDlg;
    ASSERT_NO_FATAL_FAILURE(start());
    const std::string model = m_sim->slave(m_motionSlave)->text(0xC800, 8);
    m_file = path("edits.vozi");
    bool reached = false;
    std::string typed;
    size_t twin = 0;
    RunEditor([&](E& editor) {
        reached = true;
        CGeneralBasicGridCtrl* all = editor.m_vecGrids[0];
        const int row = EditPn100(editor);
        ASSERT_TRUE(all->IsTicked(row));
        typed = all->cellText(row, all->ValueColumn()).toStdString();
        ASSERT_NO_FATAL_FAILURE(AdapterBackOnAnotherDrive(model, "TWIN-0001"));
        ASSERT_TRUE(waitFor([&] { return LineShown(editor, AnotherDriveLine(m_motionSlave, true)); }, 2s));
        twin = m_sim->log().size();
        EXPECT_FALSE(editor.m_btnWrite->isEnabled());
        ASSERT_TRUE(editor.item(E::IDC_SAVE)->isEnabled()) << "the edits cannot be saved on a twin";
        m_messages.clear();
        clickThroughWindow(editor.item(E::IDC_SAVE));
        EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    });
    ASSERT_TRUE(reached);
    std::string bytes, err, problem;
    ParaFileContent content;
    ASSERT_TRUE(ParaFile::ReadWholeFile(m_file, bytes, err)) << err;
    ASSERT_TRUE(ParaFile::Parse(bytes, content, problem)) << problem;
    EXPECT_EQ(content.servoType, model);
    const auto saved = std::find_if(content.entries.begin(), content.entries.end(),
                                    [](const ParaFileEntry& e) { return e.id == "Pn100"; });
    ASSERT_NE(saved, content.entries.end());
    EXPECT_EQ(std::to_string(saved->value), typed);
    for (const SimRequest& r : requestsFrom(twin))
        EXPECT_FALSE(r.function == 3 && r.address >= 0xC000 && r.address < 0xC900)
            << "the twin was asked what it is for the file";
    EXPECT_TRUE(writesTo(3, twin).empty());
    EXPECT_TRUE(writesTo(1, 0).empty());
}

// The parameter editor holding Pn100 = 555, typed and not yet written, when the link is lost: Write opens the
// link again and reads the drive again, but keeps the edit, and its one box says so rather than that the
// window read again all it shows. The next Write writes 555.
TEST_F(NoLinkWindows, AParameterEditorSaysWhichEditsItKeptOverTheReadOfALinkThatCameBack) {
    ASSERT_NO_FATAL_FAILURE(start());
    m_sim->slave(3)->set(0x100, 400);
    bool reached = false;
    size_t lost = 0;
    RunEditor([&](CEditParaDlg& editor) {
        CGeneralBasicGridCtrl* all = editor.m_vecGrids[0];
        const int row = EditPn100(editor);
        ASSERT_TRUE(all->IsTicked(row));
        ASSERT_NO_FATAL_FAILURE(loseLink());
        lost = m_sim->log().size();
        m_messages.clear();
        clickThroughWindow(editor.m_btnWrite);
        reached = true;
        EXPECT_EQ(
            m_messages.texts(),
            std::vector<std::string>{
                "The link to the drive at address 3 was down. This window opened it again and read again "
                "from the drive what it shows (all but what was typed or loaded in the window, which was "
                "kept: Pn100 = 555); the window wrote nothing. Check the values, then try again."});
        EXPECT_TRUE(writesTo(3, lost).empty()) << "written before the values were read";
        EXPECT_EQ(all->cellText(row, all->ValueColumn()).toStdString(), "555");
        clickThroughWindow(editor.m_btnWrite);
        EXPECT_TRUE(waitFor([this] { return m_sim->slave(3)->get(0x100) == 555; }, 2s))
            << "the edit kept was not written: " << ::testing::PrintToString(m_messages.texts());
    });
    ASSERT_TRUE(reached);
    EXPECT_TRUE(NothingTo(1, lost)) << "the drive at 1 was asked or written";
}

// The parameter editor, modal, opened while the link was lost, so it belongs to the drive the link opens to
// next; meanwhile the cable went to a twin of the drive at 3 (another serial number, motor and axis name).
// Write opens the link again to whatever drive is there: its box says that this is another drive than the
// program's before, and the main window's title and drive label name the twin, not the drive before.
TEST_F(NoLinkWindows, AWindowOpenedWhileTheLinkWasLostSaysItsLinkOpenedOnATwinAndTheFrameNamesIt) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(g_strDriveLabel, "KD2-01A KM-01A30B-A24 No.3");
    ASSERT_NO_FATAL_FAILURE(loseLink());
    SimSlave& drive = *m_sim->slave(3);
    drive.setText(0xC808, 8, kTwinSerial);
    drive.setText(0xC811, 11, "KM-TWIN-MOTOR");
    drive.setText(0x3000, 16, "AXIS-TWIN");
    bool reached = false;
    RunEditor([&](CEditParaDlg& editor) {
        m_messages.clear();
        clickThroughWindow(editor.m_btnWrite);
        reached = true;
        EXPECT_EQ(
            m_messages.texts(),
            std::vector<std::string>{
                "The link to the drive at address 3 was down. This window opened it again and read again "
                "from the drive what it shows; the window wrote nothing. Check the values, then try "
                "again. The drive at address 3 is another one than the program was connected to before "
                "the link went down (another model or serial number): this window, opened while the link "
                "was down, belongs to it, and the main window names it."});
        EXPECT_EQ(g_bConnected.load(), 1);
        EXPECT_EQ(g_strDriveLabel, "KD2-01A KM-TWIN-MOTOR No.3");
        EXPECT_TRUE(waitFor(
            [this] {
                return m_frame->windowTitle().toStdString() ==
                       "Lumeto+: KD2-01A  AxisNo: 3  Motor: KM-TWIN-MOTOR  Name: AXIS-TWIN";
            },
            3s))
            << m_frame->windowTitle().toStdString();
    });
    ASSERT_TRUE(reached);
    EXPECT_TRUE(writesTo(3, 0).empty());
    EXPECT_TRUE(writesTo(1, 0).empty());
}

// Every road into a connection that has no choice of Online Connect's to name the drive: its dialog closed
// without a choice, and the adapter's return, each on another drive at the address (a twin, then a drive of
// another model); the main window names the drive taken. The link opened again to the same drive reads no
// more than it did.
TEST_F(NoLinkWindows, TheMainWindowNamesTheDriveEveryRoadConnectsTo) {
    ASSERT_NO_FATAL_FAILURE(start());
    SimSlave& drive = *m_sim->slave(3);
    const auto named = [this](const std::string& model, const std::string& motor, const std::string& axis) {
        const std::string title = "Lumeto+: " + model + "  AxisNo: 3  Motor: " + motor + "  Name: " + axis;
        EXPECT_TRUE(waitFor([&] { return m_frame->windowTitle().toStdString() == title; }, 3s))
            << m_frame->windowTitle().toStdString() << " is not " << title;
        EXPECT_EQ(g_strDriveLabel, model + " " + motor + " No.3");
        EXPECT_EQ(g_strServoTypeText, model);
    };
    const std::string model = drive.text(0xC800, 8);

    ASSERT_NO_FATAL_FAILURE(loseLink());
    const size_t same = m_sim->log().size();
    ASSERT_NO_FATAL_FAILURE(reconnectWithoutAChoice());
    ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 1; }));
    EXPECT_FALSE(anyAt(requestsFrom(same), {0x3000})) << "the same drive was asked its axis name";
    named(model, "KM-01A30B-A24", "AXIS-1");

    {
        SCOPED_TRACE("Online Connect closed without a choice, on a twin");
        ASSERT_NO_FATAL_FAILURE(loseLink());
        drive.setText(0xC808, 8, kTwinSerial);
        drive.setText(0xC811, 11, "KM-TWIN-MOTOR");
        drive.setText(0x3000, 16, "AXIS-TWIN");
        ASSERT_NO_FATAL_FAILURE(reconnectWithoutAChoice());
        ASSERT_TRUE(waitFor([] { return g_bConnected.load() == 1; }));
        named(model, "KM-TWIN-MOTOR", "AXIS-TWIN");
    }
    {
        SCOPED_TRACE("the adapter's return, on a drive of another model");
        drive.setText(0xC811, 11, "KM-OTHER-MOTOR");
        drive.setText(0x3000, 16, "AXIS-OTHER");
        ASSERT_NO_FATAL_FAILURE(AdapterBackOnAnotherDrive(kAnotherModel));
        named(kAnotherModel, "KM-OTHER-MOTOR", "AXIS-OTHER");
    }
    EXPECT_TRUE(writesTo(3, 0).empty());
    EXPECT_TRUE(writesTo(1, 0).empty());
}

// Modeless windows left open across a Disconnect, on the drive at 3: Online Connect to it again and their
// main action works there; Online Connect to the drive at 1 instead, and each says whose it is and how to
// reach its drive, offers nothing that writes, and writes nothing to drive 1.
TEST_F(NoLinkWindows, WindowsLeftOpenAcrossADisconnectWorkOnTheirDriveAndNameItElsewhere) {
    ASSERT_NO_FATAL_FAILURE(start());
    m_sim->slave(3)->set(0x000, 0x0011);
    for (bool backToItsDrive : {true, false}) {
        SCOPED_TRACE(backToItsDrive ? "back on its drive" : "on the drive at 1");
        T* t = openTrace();
        R* r = openRealtime();
        EXPECT_TRUE(runMenuCommand(ID_EDIT_ONLINE_PARAMETER));
        QPointer<COnlineParaEditDlg> online = m_frame->m_pOnlineParaEditDlg;
        ASSERT_TRUE(t && r && online);
        ASSERT_TRUE(runMenuCommand(ID_DISCONNECT));
        // A step and Set of the online editor while no link is up: each said once, with the way, Set before
        // its dialog; nothing is sent.
        m_messages.clear();
        const size_t disconnected = m_sim->log().size();
        online->activateWindow();
        clickThroughWindow(online->m_upButtons[0][1]);
        EXPECT_EQ(
            m_messages.texts(),
            std::vector<std::string>{"The program is not connected to the drive at address 3: nothing was "
                                     "written. Connect to it with Online Connect, then try again."});
        m_messages.clear();
        bool setDialogRan = false;
        const auto modals = m_runModal;
        m_runModal = [&](QDialog&) -> std::optional<int> {
            setDialogRan = true;
            return int(QDialog::Rejected);
        };
        clickThroughWindow(online->item(COnlineParaEditDlg::IDC_SET));
        m_runModal = modals;
        EXPECT_FALSE(setDialogRan);
        EXPECT_EQ(
            m_messages.texts(),
            std::vector<std::string>{"The program is not connected to the drive at address 3: the panels "
                                     "were not set. Connect to it with Online Connect, then press Set."});
        EXPECT_TRUE(requestsFrom(disconnected).empty());
        ASSERT_NO_FATAL_FAILURE(reconnectTo(backToItsDrive ? 3 : 1));
        const size_t connected = m_sim->log().size();
        m_messages.clear();
        if (!backToItsDrive) {
            const std::string line = AnotherDriveLine(3, false);
            for (QWidget* w : std::vector<QWidget*>{t, r, online})
                EXPECT_TRUE(waitFor([&] { return LineShown(*w, line); }, 1s)) << w->metaObject()->className();
            const std::vector<QWidget*> writers = {t->item(T::IDC_START), r->item(R::IDC_START_STOP),
                                                   online->m_upButtons[0][1]};
            for (QWidget* writer : writers) {
                EXPECT_FALSE(writer->isEnabled());
                clickThroughWindow(writer);
                idle(100ms);
            }
            EXPECT_TRUE(writesTo(1, connected).empty()) << "a window wrote to the drive at 1";
            EXPECT_FALSE(AdvisesClosing(m_messages.texts())) << ::testing::PrintToString(m_messages.texts());
        } else {
            ASSERT_NO_FATAL_FAILURE(armTrace(*t));
            EXPECT_EQ(traceFunction(3), kTraceArmed);
            clickThroughWindow(t->item(T::IDC_START));
            EXPECT_TRUE(waitFor([this] { return traceFunction(3) == 0; }, 1s));
            ASSERT_NO_FATAL_FAILURE(startSampling(*r));
            clickThroughWindow(r->item(R::IDC_START_STOP));
            EXPECT_TRUE(waitFor([&] { return !r->Sampler().Running() && traceFunction(3) == 0; }, 2s));
            // The online editor's first step reads its panels again (said), the second steps Pn000's digit 1.
            online->activateWindow();
            clickThroughWindow(online->m_upButtons[0][1]);
            idle(200ms);
            EXPECT_TRUE(SaidReadAgain(m_messages.texts())) << ::testing::PrintToString(m_messages.texts());
            clickThroughWindow(online->m_upButtons[0][1]);
            EXPECT_TRUE(waitFor([this] { return m_sim->slave(3)->get(0x000) == 0x0021; }, 1s));
            EXPECT_TRUE(NothingTo(1, connected)) << "the drive at 1 was asked or written";
        }
        windowOf(online)->close();
        windowOf(r)->close();
        windowOf(t)->close();
        ASSERT_TRUE(waitFor([this] { return !m_frame->m_pTraceDlg && !m_frame->m_pRealtimeTraceDlg; }, 1s));
    }
}

// The trace on the road "the program moved to another drive with the window open": it captured on the drive
// at 3, whose model text and motor tell it from the drive at 1, and the program is now on the drive at 1.
// Save writes the capture to a file named and stamped as the drive at 3, asking drive 1 nothing: the model
// that drive said it was as the program connected to it (its motor unknown while the window has not read
// it), or, once the window has saved there, the identity it read there. Open shows a file. No box tells the
// engineer to close the window, and its line names the way back to its drive.
TEST_F(NoLinkWindows, ATraceOnAnotherDriveSavesItsCaptureAsItsDrivesAndOpensAFile) {
    SimSlave& three = *m_sim->slave(3);
    three.setText(0xC800, 8, "KD2-01A-3");
    three.setText(0xC811, 11, "KM-MOTOR-OF-3");
    ASSERT_NO_FATAL_FAILURE(start());
    m_capture = true;
    T* t = openTrace();
    ASSERT_NE(t, nullptr);
    clickThroughWindow(t->item(T::IDC_SETTINGS));
    ASSERT_TRUE(waitFor([&] { return t->item(T::IDC_START)->isEnabled(); }, 1s));
    clickThroughWindow(t->item(T::IDC_START));
    ASSERT_TRUE(waitFor([&] { return t->m_bRunning.load() == 0 && !t->m_vecData1.empty(); }, 10s))
        << "no capture: " << ::testing::PrintToString(m_messages.texts());
    const std::vector<double> captured = t->m_pPicture->m_vecValues[0];
    const std::string label = g_strDriveLabel;
    ASSERT_NE(label.find("No.3"), std::string::npos) << label;
    QTemporaryDir dir;
    // Saves through the window; the file's name as the save dialog offered it.
    const auto save = [&](const std::string& name) {
        std::string offered;
        const auto modals = m_runModal;
        m_runModal = [&](QDialog& d) -> std::optional<int> {
            auto* files = qobject_cast<QFileDialog*>(&d);
            if (!files || files->acceptMode() != QFileDialog::AcceptSave)
                return modals(d);
            offered = files->selectedFiles().value(0).toStdString();
            // The platform's file dialog, answered as a modal script: the file is chosen in it.
            files->selectFile(dir.filePath(QString::fromStdString(name)));
            return int(QDialog::Accepted);
        };
        EXPECT_TRUE(t->item(T::IDC_SAVE)->isEnabled());
        clickThroughWindow(t->item(T::IDC_SAVE));
        m_runModal = modals;
        return offered;
    };
    const auto saved = [&](const std::string& name) {
        TraceFileContent content;
        std::string err;
        EXPECT_EQ(
            ReadTraceFile(dir.filePath(QString::fromStdString(name)).toStdString(), 0x101, content, err),
            TraceFileResult::Ok)
            << err << ::testing::PrintToString(m_messages.texts());
        return content;
    };
    const auto onTheDriveAt1 = [&] {
        EXPECT_TRUE(runMenuCommand(ID_DISCONNECT));
        ASSERT_NO_FATAL_FAILURE(reconnectTo(1));
        ASSERT_NE(g_strDriveLabel, label);
        EXPECT_TRUE(waitFor([&] { return LineShown(*t, AnotherDriveLine(3, false)); }, 1s));
        m_messages.clear();
    };
    const std::set<int> identity = {0xC800, 0xC811};

    ASSERT_NO_FATAL_FAILURE(onTheDriveAt1());
    size_t there = m_sim->log().size();
    EXPECT_NE(save("first.std").find(label + " Trace "), std::string::npos);
    TraceFileContent first = saved("first.std");
    EXPECT_EQ(first.servoType, "KD2-01A-3");
    EXPECT_EQ(first.servoId, 0x101);
    EXPECT_EQ(first.motorType, "");
    ASSERT_EQ(first.data[0].size(), captured.size());
    for (size_t k = 0; k < captured.size(); k += 100)
        EXPECT_NEAR(first.data[0][k], captured[k], 1e-5) << k;
    EXPECT_FALSE(ReadOnAnyOf(1, identity, there)) << "the drive at 1 was asked what it is";

    // Saved once on its drive, with the identity read there; on the drive at 1 again, saved with that.
    EXPECT_TRUE(runMenuCommand(ID_DISCONNECT));
    ASSERT_NO_FATAL_FAILURE(reconnectTo(3));
    save("onits.std");
    EXPECT_EQ(saved("onits.std").motorType, "KM-MOTOR-OF-3");
    ASSERT_NO_FATAL_FAILURE(onTheDriveAt1());
    there = m_sim->log().size();
    save("second.std");
    const TraceFileContent second = saved("second.std");
    EXPECT_EQ(second.servoType, "KD2-01A-3");
    EXPECT_EQ(second.motorType, "KM-MOTOR-OF-3");
    EXPECT_FALSE(ReadOnAnyOf(1, identity, there)) << "the drive at 1 was asked what it is";

    // Open shows a file: the capture, its first sample changed.
    std::string bytes;
    {
        std::ifstream in(dir.filePath("first.std").toStdString(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t sizeLine = bytes.find("DataTrace1-TraceSize");
    ASSERT_NE(sizeLine, std::string::npos);
    const size_t sample = bytes.find('\n', sizeLine) + 1;
    bytes.replace(sample, bytes.find('\r', sample) - sample, "1234.000000");
    m_file = dir.filePath("other.std").toStdString();
    std::ofstream(m_file, std::ios::binary) << bytes;
    clickThroughWindow(t->item(T::IDC_OPEN));
    idle(200ms);
    ASSERT_EQ(t->m_pPicture->m_vecValues[0].size(), captured.size());
    EXPECT_EQ(t->m_pPicture->m_vecValues[0][0], 1234.0) << "the file is not shown";

    EXPECT_TRUE(m_messages.texts().empty()) << ::testing::PrintToString(m_messages.texts());
    EXPECT_TRUE(writesTo(1, 0).empty()) << "written to the drive at 1";
    windowOf(t)->close();
}

} // namespace
