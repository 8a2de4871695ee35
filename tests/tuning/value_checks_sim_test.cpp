// Typed and computed values of the tuning dialogs against the simulated drive: each text either becomes the
// register words written, or is refused with its message and the drive's registers are exactly as before.
#include "common/ShippedParameters.h"
#include "shell/DriveOwner.h"
#include "tuning/CAutotuningMovementWarningDlg.h"
#include "tuning/CTuningConditionSettingDlg.h"
#include "tuning/CTuningConditionSub4Dlg.h"
#include "tuning/TuningFixture.h"

namespace {

class TuningValueChecks : public TuningFixture {
protected:
    void SetUp() override {
        TuningFixture::SetUp();
        Connect();
    }
    std::vector<uint16_t> Dump() { return Drive().get(0, 0x10000); }
};

struct TypedCase {
    const char* text;
    std::vector<std::string> writes; // empty: refused with `refusal`
    std::string refusal{};
};

// Pn103's range in the definitions.
std::string Pn103Refusal(const std::string& value) {
    return OutsideRangeText("Pn103", value, "0", "20000");
}

TEST_F(TuningValueChecks, MovementCheckWritesPn103OrRefusesItsText) {
    const TypedCase cases[] = {
        {"150", {"W 0x0103 = 150"}},
        {"150%", {"W 0x0103 = 150"}},
        {"0", {"W 0x0103 = 0"}},
        {"20000", {"W 0x0103 = 20000"}},
        {"", {}, NotAValueText("Pn103", "")},
        {"abc", {}, NotAValueText("Pn103", "abc")},
        {"-1", {}, Pn103Refusal("-1")},
        {"20001", {}, Pn103Refusal("20001")},
        {"70000", {}, Pn103Refusal("70000")},           // once written as 4464
        {"4294967446", {}, Pn103Refusal("4294967446")}, // beyond 32 bits
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.text);
        Drive().set(0x103, 100);
        m_messages.clear();
        std::vector<uint16_t> before;
        int result = -1;
        ScriptAs<CAutotuningMovementWarningDlg>([&](CAutotuningMovementWarningDlg& d) {
            d.SetItemText(CAutotuningMovementWarningDlg::IDC_RATIO, c.text);
            before = Dump();
            m_sim.clearLog();
            d.Click(CAutotuningMovementWarningDlg::IDC_NEXT);
            result = d.result();
            return d.result();
        });
        CAutotuningMovementWarningDlg check;
        check.DoModal();
        EXPECT_EQ(Writes(), c.writes);
        if (c.writes.empty()) {
            EXPECT_EQ(Dump(), before);
            EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{c.refusal}));
            EXPECT_NE(result, int(QDialog::Accepted)); // the check stays open
        } else {
            EXPECT_TRUE(m_messages.texts().empty());
            EXPECT_EQ(result, int(QDialog::Accepted));
        }
    }
}

TEST_F(TuningValueChecks, AnIdentifiedRatioOutsidePn103sRangeIsNotWritten) {
    // The wizard writes through the hold its opener takes.
    DriveHold function(DriveResource::Function, DriveUsers::Identification);
    ASSERT_TRUE(function.ok());
    CTuningConditionSettingDlg wizard;
    wizard.m_dMotorInertia = 1e-5;
    wizard.m_dTorqueFactor = 50;
    wizard.m_dMaxSpeed = 6000;
    wizard.EnsureInit();
    for (int ratio : {20001, 25000, -1, 200}) {
        SCOPED_TRACE(ratio);
        m_messages.clear();
        wizard.Page4()->m_nIdentifiedRatio = ratio;
        const auto before = Dump();
        m_sim.clearLog();
        wizard.Page4()->Click(CTuningConditionSub4Dlg::IDC_WRITE);
        if (ratio == 200) {
            ASSERT_FALSE(Writes().empty());
            EXPECT_EQ(Writes().front(), "W 0x0103 = 200");
            continue;
        }
        EXPECT_TRUE(Log().empty());
        EXPECT_EQ(Dump(), before);
        EXPECT_EQ(m_messages.texts(), (std::vector<std::string>{Pn103Refusal(std::to_string(ratio))}));
    }
}

// The result's write puts the measured ratio in, then the gains the identification set aside back: a stop
// part-way leaves the drive with part of each, named in the one box, and Next is not offered.
TEST_F(TuningValueChecks, TheResultsWriteStoppedPartWayNamesWhatTheDriveHolds) {
    DriveHold function(DriveResource::Function, DriveUsers::Identification);
    ASSERT_TRUE(function.ok());
    CTuningConditionSettingDlg wizard;
    wizard.m_dMotorInertia = 1e-5;
    wizard.m_dTorqueFactor = 50;
    wizard.m_dMaxSpeed = 6000;
    wizard.EnsureInit();
    CTuningConditionSub4Dlg* page = wizard.Page4();
    page->m_nIdentifiedRatio = 200;
    page->m_nSavedPn100 = 401;
    page->m_nSavedPn101 = 2001;
    page->m_nSavedPn102 = 402;
    page->m_nSavedPn109 = 3;
    page->m_nSavedPn520 = 80;
    // In the order written; Pn520 is the low word of two.
    const std::vector<std::pair<int, uint16_t>> kWritten = {{0x103, 200}, {0x100, 401}, {0x101, 2001},
                                                            {0x102, 402}, {0x109, 3},   {0x520, 80}};
    const struct {
        const char* name;
        int function, addr;
        SimFault fault;
        size_t taken;
        std::string tail;
    } cases[] = {
        {"Pn101 refused", 6, 0x101, SimFault::exception(3), 2,
         "\nWritten: Pn103, Pn100.\nNot written: Pn101, Pn102, Pn109, Pn520."},
        {"Pn520 garbled", 16, 0x520, SimFault::badCrc(), 6,
         "\nWritten: Pn103, Pn100, Pn101, Pn102, Pn109.\nWhether the drive took Pn520 is not known."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [addr, value] : kWritten)
            Drive().set(addr, static_cast<uint16_t>(value + 7));
        wizard.EnableNext(false);
        m_sim.setRegisterFault(1, c.function, c.addr, c.fault);
        m_messages.clear();
        page->Click(CTuningConditionSub4Dlg::IDC_WRITE);
        m_sim.clearRegisterFaults(1);
        for (size_t i = 0; i < kWritten.size(); ++i)
            EXPECT_EQ(Drive().get(kWritten[i].first),
                      i < c.taken ? kWritten[i].second : kWritten[i].second + 7)
                << std::hex << kWritten[i].first;
        ASSERT_EQ(m_messages.texts().size(), 1u) << ::testing::PrintToString(m_messages.texts());
        const std::string said = m_messages.texts().front();
        ASSERT_GT(said.size(), c.tail.size()) << said;
        EXPECT_EQ(said.substr(said.size() - c.tail.size()), c.tail) << said;
        EXPECT_FALSE(wizard.IsItemEnabled(CTuningConditionSettingDlg::IDC_NEXT));
    }
}

TEST_F(TuningValueChecks, MotorDataWithoutAUsableMoveStopsTheIdentificationBeforeAWrite) {
    CTuningConditionSettingDlg wizard;
    wizard.m_dMotorInertia = 0; // no inertia: the bounds are infinite
    wizard.m_dTorqueFactor = 50;
    wizard.m_dMaxSpeed = 6000;
    wizard.EnsureInit();
    const auto before = Dump();
    m_sim.clearLog();
    m_messages.clear();
    wizard.Click(CTuningConditionSettingDlg::IDC_NEXT);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(wizard.m_nStep, 0);
    ASSERT_EQ(m_messages.texts().size(), 1u);
    EXPECT_EQ(m_messages.texts()[0].rfind("The motor data gives no usable reference range", 0), 0u);
}

} // namespace
