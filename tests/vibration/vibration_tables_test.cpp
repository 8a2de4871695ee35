// The register sets and step choices of custom tuning and the Easy FFT search, without a window or a drive.
#include "vibration/CustomTuningGains.h"
#include "vibration/EasyFFTSteps.h"

#include <gtest/gtest.h>
#include <set>

namespace {

std::set<int> Covered(const std::vector<RegisterBlock>& blocks) {
    std::set<int> regs;
    for (const RegisterBlock& b : blocks)
        for (int k = 0; k < b.count; ++k)
            regs.insert(b.addr + k);
    return regs;
}

TEST(CustomTuningGains, OneLevelModesSaveFifteenRegistersTwoLevelModesAll) {
    const SavedGains set = CustomTuningGains::MakeSavedSet();
    ASSERT_EQ(set.Registers().size(), 25u);
    for (int mode : {0, 1, 2, 3}) {
        const std::set<int> read = Covered(CustomTuningGains::StartReads(mode));
        EXPECT_EQ(read.size(), mode < 2 ? 15u : 25u) << mode;
        // A restore writes exactly the registers the start read.
        EXPECT_EQ(Covered(CustomTuningGains::StopWrites(mode)), read) << mode;
        EXPECT_EQ(Covered(CustomTuningGains::CloseWrites(mode)), read) << mode;
        for (int reg : read)
            EXPECT_GE(set.IndexOf(reg), 0) << std::hex << reg;
    }
}

// A failed exchange is named by its tag: within one mode every read and write of custom tuning has its own.
// Only the two-level modes write the mechanism back on close.
TEST(CustomTuningGains, EveryExchangeOfAModeHasItsOwnTag) {
    for (int mode : {0, 1, 2, 3}) {
        std::vector<int> tags;
        for (const auto* blocks : {&CustomTuningGains::StartReads(mode), &CustomTuningGains::StopWrites(mode),
                                   &CustomTuningGains::CloseWrites(mode)})
            for (const RegisterBlock& b : *blocks)
                tags.push_back(b.tag);
        for (const CustomTuningGains::ModeTags& m :
             {CustomTuningGains::StopModeTags(mode), CustomTuningGains::CloseModeTags(mode)})
            for (int tag : {m.mechanism, m.level, m.leave})
                if (tag)
                    tags.push_back(tag);
        const std::set<int> distinct(tags.begin(), tags.end());
        EXPECT_EQ(distinct.size(), tags.size()) << mode;
        EXPECT_EQ(CustomTuningGains::CloseModeTags(mode).mechanism != 0, mode >= 2) << mode;
    }
}

TEST(EasyFFTSteps, StepByNotchSelections) {
    struct Case {
        int pn408;
        EasyFFTSteps::Choice choice;
    };
    const Case cases[] = {
        {0x0000, EasyFFTSteps::kFirstStage},  {0x0100, EasyFFTSteps::kFirstStage},
        {0x0010, EasyFFTSteps::kFirstStage},  {0x0011, EasyFFTSteps::kSecondStage},
        {0x1001, EasyFFTSteps::kSecondStage}, {0x0101, EasyFFTSteps::kBothInUse},
        {0x0002, EasyFFTSteps::kNothing},     {0x0201, EasyFFTSteps::kNothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EasyFFTSteps::ChooseStep(c.pn408), c.choice) << std::hex << c.pn408;
    EXPECT_EQ(EasyFFTSteps::NotchSelection(0x1F12, 1), 0x1F11);
    EXPECT_EQ(EasyFFTSteps::NotchSelection(0x0001, 2), 0x0101);
    EXPECT_EQ(EasyFFTSteps::NotchSelection(0x0101, 3), 0x0101);
    EXPECT_EQ(EasyFFTSteps::ResultRegister(3), 0x2410);
}

} // namespace
