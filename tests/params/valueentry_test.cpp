// Range texts, clamping, the digit pop-up's digit editing and the online editor's digit steps.
#include "params/ValueEntry.h"

#include <gtest/gtest.h>

using namespace ValueEntry;
using ParaText::RangeTexts;
using ParaText::SplitRangeText;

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
    // A place beyond the digits, or a choice shorter than the sub-setting, changes nothing.
    EXPECT_EQ(ReplaceSubDigits("1", subs, 3, "9"), "1");
    EXPECT_EQ(ReplaceSubDigits("0123", wide, 0, "4"), "0123");
    EXPECT_EQ(ChoiceIndexForDigits({"1:a", "2:b", "2:c"}, "2"), 2); // the last match
    EXPECT_EQ(ChoiceIndexForDigits({"1:a", "2:b"}, "7"), 0);
}
