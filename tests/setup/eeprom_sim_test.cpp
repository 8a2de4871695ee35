// The encoder EEPROM dialog against the simulated drive: the read at opening and the write, register by
// register in order, the texts decoded and encoded, and a drive that fails or never finishes a transfer.
#include "SetupSimFixture.h"
#include "drivesim/SetupBehaviours.h"
#include "setup/CMotorEeromAccessDlg.h"
#include "setup/EepromImage.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

namespace {

class EepromSim : public SetupSimFixture {
protected:
    // The encoder's memory as the drive keeps it.
    void SeedEncoder(uint16_t marker, const std::string& serial, const std::string& model) {
        std::vector<uint16_t> words(64, 0);
        words[0] = marker;
        for (int i = 1; i < 40; ++i)
            words[i] = static_cast<uint16_t>(0x100 + i);
        const auto s = EepromImage::SerialWords(serial);
        const auto m = EepromImage::ModelWords(model);
        std::copy(s.begin(), s.end(), words.begin() + 40);
        std::copy(m.begin(), m.end(), words.begin() + 48);
        for (int i = 59; i < 64; ++i)
            words[i] = 0xEEEE;
        m_drive->set(SetupRegs::kEepromStore, words);
    }
    std::unique_ptr<CMotorEeromAccessDlg> Open(const QString& model = "KM-NEW") {
        auto dlg = std::make_unique<CMotorEeromAccessDlg>();
        for (int i = 0; i < 40; ++i)
            dlg->m_wSetImage[i] = static_cast<uint16_t>(0x200 + i);
        dlg->m_wSetImage[0] = EepromImage::kMarker;
        dlg->m_strModelSet = model;
        dlg->EnsureInit();
        return dlg;
    }
    static QLineEdit* Edit(CMotorEeromAccessDlg& dlg, int id) { return dlg.itemAs<QLineEdit>(id); }
};

const std::vector<std::string> kOpenRead{"W2000=0", "W2080=0", "W2081=7E", "W2000=200B", "W2001=1"};

} // namespace

TEST_F(EepromSim, OpeningReadsTheImageAndShowsItsTexts) {
    SeedEncoder(EepromImage::kMarker400V, "SN0042", "KM-01A30B-A24");
    auto dlg = Open();
    // A request whose answer came late on a loaded machine is sent again by the link as it stands: the order
    // of the requests is what counts here.
    std::vector<std::string> steps = Steps();
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    ASSERT_GE(steps.size(), kOpenRead.size() + 1 + 64 + 1);
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 5), kOpenRead);
    // Status reads until the drive is done, then the 64 words one by one, then the function is left.
    const size_t words = steps.size() - 65;
    for (size_t i = 5; i < words; ++i)
        EXPECT_EQ(steps[i], "R2082");
    for (int i = 0; i < 64; ++i) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "R%X", 0x2C00 + i);
        EXPECT_EQ(steps[words + i], expected);
    }
    EXPECT_EQ(steps.back(), "W2000=0");

    EXPECT_EQ(dlg->m_strSerialCur, "SN0042");
    EXPECT_EQ(Edit(*dlg, 2412)->text(), "KM-01A30B-A24");
    EXPECT_EQ(Edit(*dlg, 2409)->text(), "SN0042") << "the set serial number is the one read";
    EXPECT_EQ(Edit(*dlg, 2414)->text(), "KM-NEW");
    QTreeWidgetItem* row0 = dlg->m_listData->topLevelItem(0);
    EXPECT_EQ(row0->text(0), " 0");
    EXPECT_EQ(row0->text(1), "5200");
    EXPECT_EQ(row0->text(2), "5100");
    EXPECT_EQ(row0->background(2).color(), QColor(108, 238, 108)) << "a word the write would change";
    QTreeWidgetItem* row19 = dlg->m_listData->topLevelItem(19);
    EXPECT_EQ(row19->text(4), "78");
    EXPECT_EQ(row19->text(5), "0127") << "word 39 as read";
    EXPECT_EQ(row19->text(6), "0227") << "word 39 to be written";
    EXPECT_TRUE(m_messages.texts().empty());
}

TEST_F(EepromSim, AnImageWithoutMarkerHasNoTexts) {
    SeedEncoder(0x1234, "SN0042", "KM-01A30B-A24");
    auto dlg = Open();
    EXPECT_EQ(dlg->m_strSerialCur, "");
    EXPECT_EQ(Edit(*dlg, 2412)->text(), "");
    EXPECT_EQ(dlg->m_strSerialSet, "");
}

TEST_F(EepromSim, AFailedReadLeavesEverythingEmptyAndEverySetWordGreen) {
    m_drive->onWrite(0x2001, [](SimSlave& s, int, uint16_t) { s.set(SetupRegs::kEepromStatus, 2); });
    auto dlg = Open();
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"Failed to read encoder EEROM."});
    EXPECT_EQ(ReadsOf(0x2C00), 0);
    EXPECT_EQ(Writes().back().values.at(0), 0) << "the function is left";
    for (int r = 0; r < CMotorEeromAccessDlg::kRows; ++r) {
        QTreeWidgetItem* row = dlg->m_listData->topLevelItem(r);
        EXPECT_EQ(row->text(1), "");
        EXPECT_EQ(row->background(2).color(), QColor(108, 238, 108));
        EXPECT_EQ(row->background(6).color(), QColor(108, 238, 108));
    }
    EXPECT_EQ(Edit(*dlg, 2409)->text(), "");
}

TEST_F(EepromSim, DownloadWritesTheImageAndTheTextsWordByWord) {
    SeedEncoder(EepromImage::kMarker, "SN0042", "OLD");
    auto dlg = Open();
    dlg->show();
    EXPECT_FALSE(dlg->m_progress->isVisible()) << "the bar shows only while writing";
    // A text longer than its field is refused before anything is written, not cut to fit.
    const struct {
        const char *serial, *model, *message;
    } tooLong[] = {
        {"SN-0123456789ABCDEF", "KM-NEW",
         "The serial number holds at most 16 bytes (a Chinese character takes two); this one takes 19. "
         "Nothing "
         "was written."},
        {"SN-0042", "KM-0123456789ABCDEFG-\xE7\x94\xB5", // 21 characters and a Chinese one: 23 bytes
         "The motor model holds at most 22 bytes (a Chinese character takes two); this one takes 23. Nothing "
         "was written."},
    };
    for (const auto& c : tooLong) {
        Edit(*dlg, 2409)->setText(QString::fromUtf8(c.serial));
        Edit(*dlg, 2414)->setText(QString::fromUtf8(c.model));
        m_sim.clearLog();
        m_messages.clear();
        dlg->OnDownload();
        EXPECT_TRUE(Log().empty()) << c.serial;
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{c.message});
    }
    m_messages.clear();
    Edit(*dlg, 2409)->setText("SN-0123456789ABC"); // what the engineer typed is written as it stands
    Edit(*dlg, 2414)->setText("KM-NEW");
    m_sim.clearLog();
    // No event of the GUI thread runs while the write holds the exchange lock.
    bool ranUnderLock = false;
    bool ran = false;
    QTimer::singleShot(0, dlg.get(), [&] {
        ran = true;
        ranUnderLock = g_hCommMutex->heldByCurrentThread();
    });
    dlg->OnDownload();
    EXPECT_FALSE(ranUnderLock) << "the event loop ran inside the write";
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(m_messages.texts().empty());
    const auto steps = Steps();
    std::vector<std::string> expected{"W2000=0", "W2080=0", "W2081=7E", "W2000=200C"};
    const auto serial = EepromImage::SerialWords("SN-0123456789ABC");
    const auto model = EepromImage::ModelWords("KM-NEW");
    char buf[32];
    for (int i = 0; i < 59; ++i) {
        const uint16_t v = i < 40 ? dlg->m_wSetImage[i] : i < 48 ? serial[i - 40] : model[i - 48];
        std::snprintf(buf, sizeof buf, "W%X=%X", 0x2C00 + i, v);
        expected.push_back(buf);
    }
    expected.push_back("W2001=1");
    ASSERT_GT(steps.size(), expected.size() + 1);
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + expected.size()), expected);
    for (size_t i = expected.size(); i + 1 < steps.size(); ++i)
        EXPECT_EQ(steps[i], "R2082");
    EXPECT_EQ(steps.back(), "W2000=0");
    EXPECT_EQ(dlg->m_progress->value(), 100);
    EXPECT_TRUE(dlg->m_progress->isVisible()) << "the bar stays after the write";

    // Words 59..63 are never written, and the encoder now holds what was written.
    for (const SimRequest& r : Writes())
        EXPECT_FALSE(r.address >= 0x2C3B && r.address <= 0x2C3F) << r.address;
    uint16_t stored[64];
    const auto store = m_drive->get(SetupRegs::kEepromStore, 64);
    std::copy(store.begin(), store.end(), stored);
    EXPECT_EQ(EepromImage::SerialOf(stored), "SN-0123456789ABC");
    EXPECT_EQ(EepromImage::ModelOf(stored), "KM-NEW");
    EXPECT_EQ(stored[1], 0x201);
}

TEST_F(EepromSim, AWriteThatNeverEndsOrFailsIsAFailure) {
    auto dlg = Open();
    // Busy for good: a hundred status reads, then the failure (the waits are not slept here).
    std::vector<std::chrono::milliseconds> waits;
    SetDriveWaitHook([&](std::chrono::milliseconds ms) { waits.push_back(ms); });
    m_drive->setFunctionsNeverComplete(true);
    m_sim.clearLog();
    // The write runs under the hold Download takes.
    ASSERT_TRUE(DriveOwner::TryTake(DriveResource::Function, DriveUsers::EncoderEeprom));
    EXPECT_EQ(dlg->DownloadImage(), 0);
    EXPECT_EQ(ReadsOf(0x2082), 100);
    EXPECT_EQ(waits.size(), 100u) << "100 ms before the words, then 500 ms between status reads";
    EXPECT_EQ(waits.front(), std::chrono::milliseconds(100));
    EXPECT_EQ(waits.back(), std::chrono::milliseconds(500));
    // The drive started the write and never said it ended: what the encoder holds is not known.
    const std::string unknown = "\nWhat the encoder EEROM holds now is not known: Upload to read it.";
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"Failed to write encoder EEROM." + unknown});

    m_drive->setFunctionsNeverComplete(false);
    m_drive->onWrite(0x2001, [](SimSlave& s, int, uint16_t) { s.set(SetupRegs::kEepromStatus, 2); });
    m_messages.clear();
    EXPECT_EQ(dlg->DownloadImage(), 0);
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{"Failed to write encoder EEROM." + unknown});
}

// A word of the image is refused midway, the write command itself (0x2001 := 1) fails, or the wait after it:
// only a command never sent, or refused by the drive, proves the encoder kept what it held. A command that
// met no answer or a garbled one may have started the write (the drive here carries out the one whose answer
// it garbles), and so has one whose end could not be read: the box says what the encoder holds is not known
// and how to find out. Each case says so once, on a fresh dialog, and Esc then closes it without a further
// word or request.
TEST_F(EepromSim, ADownloadThatStopsSaysOnlyWhatTheExchangeProves) {
    const std::string unknown =
        "The drive may have started writing the encoder EEROM, so what it holds now is not known: Upload to "
        "read it.";
    const struct {
        const char* name;
        int function; // the request that fails: a write (6) or the status read after the command (3)
        int addr;
        SimFault fault;
        std::string said;
        size_t commands;     // the command's requests: a time-out is tried three times
        bool encoderWritten; // what the drive did with the command
    } cases[] = {
        {"image word refused", 6, 0x2C14, SimFault::exception(3),
         "The drive refused the request(0x10F71315b): write 0x0214 to register 0x2C14.\nException code 3: "
         "illegal data value.\nNothing was written to the encoder EEROM: it keeps what it held.",
         0, false},
        {"refused", 6, 0x2001, SimFault::exception(6),
         "The drive refused the request(0x10F71315): write 0x0001 to register 0x2001.\nException code 6: "
         "slave device busy.\nNothing was written to the encoder EEROM: it keeps what it held.",
         1, false},
        {"garbled", 6, 0x2001, SimFault::badCrc(),
         "The drive's answer to the write command came back garbled(0x10F71315).\n" + unknown, 1, true},
        {"status read refused", 3, SetupRegs::kEepromStatus, SimFault::exception(4),
         "The drive refused the request(0x10F71317): read register 0x2082.\nException code 4: slave device "
         "failure.\nThe drive took the write command, but whether the write ended could not be read, so what "
         "the encoder EEROM holds now is not known: Upload to read it.",
         1, true},
        // Last: the link is lost by it.
        {"no reply", 6, 0x2001, SimFault::noReply(), "Communication timeout(0x10F71315)!\n" + unknown, 3,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeedEncoder(EepromImage::kMarker, "SN0042", "OLD");
        const std::vector<uint16_t> held = m_drive->get(SetupRegs::kEepromStore, 64);
        auto dlg = Open();
        dlg->show();
        ASSERT_TRUE(dlg->itemAs<QPushButton>(2354)->isEnabled());
        m_sim.setRegisterFault(1, c.function, c.addr, c.fault);
        m_messages.clear();
        m_sim.clearLog();
        dlg->OnDownload();
        m_sim.clearRegisterFaults(1);
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{c.said});
        size_t commands = 0;
        for (const SimRequest& r : Log())
            commands += r.function == 6 && r.address == 0x2001;
        EXPECT_EQ(commands, c.commands);
        // The drive's encoder, once it has finished what it started.
        ASSERT_TRUE(PumpUntil(
            [&] {
                m_drive->applyDue();
                return m_drive->get(SetupRegs::kEepromStatus) != 1;
            },
            std::chrono::seconds(2)));
        const std::vector<uint16_t> now = m_drive->get(SetupRegs::kEepromStore, 64);
        if (c.encoderWritten)
            EXPECT_NE(now, held);
        else
            EXPECT_EQ(now, held) << "the encoder changed";
        const size_t requests = Log().size();
        QTest::keyClick(dlg->windowHandle(), Qt::Key_Escape);
        EXPECT_FALSE(dlg->isVisible()) << "Esc left the dialog open";
        EXPECT_EQ(Log().size(), requests) << "closing the dialog exchanged with the drive";
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{c.said}) << "closing said more";
    }
}

// A failed word write ends the download before the command, and the box says the encoder kept what it held.
TEST_F(EepromSim, AFailedWordWriteEndsTheDownloadBeforeTheCommand) {
    SeedEncoder(EepromImage::kMarker, "SN0042", "OLD");
    auto dlg = Open();
    m_sim.clearLog();
    // The fifth write of the download (word 0 of the image) is refused.
    m_sim.queueFaults(
        1, {SimFault::none(), SimFault::none(), SimFault::none(), SimFault::none(), SimFault::exception(12)});
    dlg->OnDownload();
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"The operation is not supported(0x10F71315b)\n"
                                       "Nothing was written to the encoder EEROM: it keeps "
                                       "what it held."});
    EXPECT_EQ(WritesTo(0x2001), std::vector<int>{});
    EXPECT_EQ(Steps().back(), "W2000=0") << "the function is left afterwards";
}

// Download after a read that failed, or found no motor data marker, must not overwrite the encoder's serial
// number unasked: refused with a message, or asked first; a refusal leaves every register as it was.
TEST_F(EepromSim, DownloadNeedsAReadAndAsksWithoutAMarker) {
    struct Case {
        const char* name;
        bool readFails;
        uint16_t marker;
        int answer; // to the question, when one is asked
        bool written;
    };
    const Case cases[] = {
        {"failed read", true, EepromImage::kMarker, IDYES, false},
        {"no marker, No", false, 0x1234, IDNO, false},
        {"no marker, Yes", false, 0x1234, IDYES, true},
        {"marker", false, EepromImage::kMarker, IDNO, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeedEncoder(c.marker, "SN0042", "OLD");
        const SimSlave::WriteHook command = m_drive->writeHook(0x2001);
        if (c.readFails)
            m_drive->onWrite(0x2001, [](SimSlave& s, int, uint16_t) { s.set(SetupRegs::kEepromStatus, 2); });
        auto dlg = Open();
        m_drive->onWrite(0x2001, command);
        EXPECT_EQ(dlg->itemAs<QPushButton>(2354)->isEnabled(), !c.readFails);
        m_messages.clear();
        m_messages.queueAnswer(c.answer);
        m_sim.clearLog();
        const auto before = m_drive->get(0, 0x10000);
        dlg->OnDownload();
        if (c.written) {
            EXPECT_EQ(WritesTo(0x2001), std::vector<int>{1});
            EXPECT_EQ(m_drive->get(SetupRegs::kEepromStore + 1), 0x201)
                << "the set image reached the encoder";
        } else {
            EXPECT_TRUE(Writes().empty());
            EXPECT_EQ(m_drive->get(0, 0x10000), before) << "register dump before == after";
            ASSERT_EQ(m_messages.messages().size(), 1u);
        }
        if (c.readFails)
            EXPECT_EQ(m_messages.texts().front(),
                      "The encoder EEROM could not be read, so nothing is written: Upload first.");
        else if (c.marker != EepromImage::kMarker)
            EXPECT_EQ(m_messages.messages().front().buttons, MsgButtons::YesNo);
        else
            EXPECT_TRUE(m_messages.texts().empty()) << "a marked image is written without asking";
    }
}

// While another feature keeps the drive in its function the dialog neither reads nor writes the EEPROM; the
// motor installation wizard that opens it may hold the drive itself.
TEST_F(EepromSim, TransfersWaitForTheDriveToBeFree) {
    WaitLongForAnswers(); // reads a loaded machine answers late must not take the link for lost
    SeedEncoder(EepromImage::kMarker, "SN0042", "OLD");
    ASSERT_TRUE(DriveOwner::TryTake(DriveResource::Function, DriveUsers::Jog));
    auto dlg = Open();
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{
                                      "The drive is in use by JOG operation. End it first, then try again."});
    EXPECT_FALSE(dlg->itemAs<QPushButton>(2354)->isEnabled());
    m_messages.clear();
    dlg->OnDownload();
    EXPECT_TRUE(Log().empty());
    DriveOwner::Give(DriveResource::Function, DriveUsers::Jog);

    ASSERT_TRUE(DriveOwner::TryTake(DriveResource::Function, DriveUsers::MotorDetection));
    m_messages.clear();
    dlg->OnUpload();
    EXPECT_EQ(dlg->m_strSerialCur, "SN0042");
    EXPECT_TRUE(m_messages.texts().empty());
    EXPECT_TRUE(DriveOwner::Holds(DriveResource::Function, DriveUsers::MotorDetection))
        << "the wizard keeps it";
    DriveOwner::Give(DriveResource::Function, DriveUsers::MotorDetection);
    dlg->OnUpload();
    EXPECT_EQ(DriveOwner::Holder(DriveResource::Function), nullptr) << "given back after the transfer";
}
