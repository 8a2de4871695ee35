// Range texts, clamping, the digit pop-up's digit editing and the online editor's digit steps.
#include "params/ValueEntry.h"

#include <gtest/gtest.h>

using namespace ValueEntry;

TEST(ValueEntry, RangeTexts) {
    struct Case {
        std::string range;
        std::string min, max;
    };
    const Case cases[] = {
        {"0\xEF\xBD\x9E"
         "5000",
         "0", "5000"}, // full-width tilde
        {"-100~100", "-100", "100"},
        {"0\xE8\x87\xB3"
         "100",
         "0", "100"}, // 0至100
        {"0 to 100", "0", "100"},
        {"100", "", "100"},        // number characters only
        {"100 V", "100", "100 V"}, // nothing after the separator: the whole text
        {"", "", ""},
        {" 10 ~ 20 ", " 10 ", " 20 "}, // spaces stay
    };
    for (const Case& c : cases) {
        const RangeTexts t = SplitRangeText(c.range);
        EXPECT_EQ(t.min, c.min) << c.range;
        EXPECT_EQ(t.max, c.max) << c.range;
    }
    EXPECT_EQ(ParseBounds("0000\xEF\xBD\x9E"
                          "FFFF",
                          true)
                  .max,
              0xFFFF);
    EXPECT_EQ(ParseBounds("-100~100", false).min, -100);
}

TEST(ValueEntry, ClampAndArrows) {
    const Bounds b = ParseBounds("0\xEF\xBD\x9E"
                                 "5000",
                                 false);
    EXPECT_EQ(Clamp(6000, b), 5000);
    EXPECT_EQ(Clamp(-3, b), 0);
    EXPECT_EQ(Clamp(250, b), 250);
    EXPECT_EQ(Clamp(7, Bounds{10, 5}), 10); // crossed bounds: always the minimum
    EXPECT_EQ(Clamp(7, Bounds{}), 0);       // no range: every entry gives 0
    EXPECT_EQ(SpinStep(26, -1, {0, 0xFFFF}), 27);
    EXPECT_EQ(SpinStep(5000, -1, b), 5000);
    EXPECT_EQ(SpinStep(0, 1, b), 0);
    EXPECT_EQ(SpinStep(9, 0, b), 9);
}

TEST(ValueEntry, DigitPopUpWritesTheChosenDigits) {
    std::vector<CKorvexSubPara> subs(4);
    for (int k = 0; k < 4; ++k)
        subs[k].id = "n." + std::to_string(k);
    EXPECT_EQ(ReplaceSubDigits("0123", subs, 1, "5:five"), "0153");
    EXPECT_EQ(ReplaceSubDigits("0123", subs, 3, "9:nine"), "9123");
    // Two digits for a two-digit sub-setting.
    std::vector<CKorvexSubPara> wide(2);
    wide[0].id = "n.0";
    wide[0].SubParameterLen = 2;
    wide[1].id = "n.2";
    EXPECT_EQ(ReplaceSubDigits("0123", wide, 0, "47:pair"), "0147");
    EXPECT_EQ(ReplaceSubDigits("0123", wide, 1, "8:eight"), "0823");
    // An id without a digit takes the place the digits were cut from; a place beyond them changes nothing.
    wide[1].id = "x";
    EXPECT_EQ(ReplaceSubDigits("0123", wide, 1, "8:eight"), "0823");
    EXPECT_EQ(ReplaceSubDigits("1", subs, 3, "9"), "1");
    EXPECT_EQ(ChoiceIndexForDigits({"1:a", "2:b", "2:c"}, "2"), 2); // the last match
    EXPECT_EQ(ChoiceIndexForDigits({"1:a", "2:b"}, "7"), 0);
}

TEST(ValueEntry, OnlineSteps) {
    const std::string signedRange = "-100\xEF\xBD\x9E"
                                    "100";
    EXPECT_EQ(OnlineStep(-5, 1, false, false, false, signedRange), -15);
    EXPECT_EQ(OnlineStep(-15, 2, false, false, false, signedRange), -100);
    EXPECT_EQ(OnlineStep(-100, 2, false, false, false, signedRange), -100);
    EXPECT_EQ(OnlineStep(95, 1, true, false, false, "0~100"), 100);
    // Sub-setting digits move alone, bounded by the same digit of the range.
    const std::string subRange = "0000~0312";
    EXPECT_EQ(OnlineStep(0x0212, 2, true, true, true, subRange), 0x0312);
    EXPECT_EQ(OnlineStep(0x0312, 2, true, true, true, subRange), 0x0312);
    EXPECT_EQ(OnlineStep(0x0310, 0, false, true, true, subRange), 0x0310);
    EXPECT_EQ(OnlineStep(0x0319, 0, true, true, true, "0000~FFFF"), 0x031A);
    EXPECT_EQ(OnlineStep(0x031F, 0, true, true, true, "0000~FFFF"), 0x031F); // no carry
    // Without a range a hexadecimal value stays within 0..0xFFFF.
    EXPECT_EQ(OnlineStep(0, 0, false, true, false, ""), 0);
    EXPECT_EQ(OnlineStep(0xF000, 3, true, true, false, ""), 0xFFFF);
    EXPECT_EQ(OnlineStep(0x12344, 0, true, true, false, "0~FFFFFFFF"), 0x12345);
    // A 32-bit decimal step that would overflow stays at the bound.
    EXPECT_EQ(OnlineStep(1073741000, 9, true, false, false, "1~1073741824"), 1073741824);
}
