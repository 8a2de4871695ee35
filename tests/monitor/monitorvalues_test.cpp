#include "monitor/MonitorTickList.h"
#include "monitor/MonitorValueText.h"

#include <gtest/gtest.h>

TEST(MonitorValueText, DisplayForms) {
    using F = MonitorHexForm;
    const struct {
        std::int64_t field;
        int showType, bitLen, dataLen, row;
        F form;
        const char* text;
    } cases[] = {
        {-1, 10, 16, 2, 3, F::Plain, "-1"},
        {4294967295LL, 10, 32, 4, 3, F::Plain, "4294967295"},
        {-1, 16, 16, 2, 3, F::Plain, "ffffffff"}, // the whole signed item: its low 32 bits
        {7, 16, 3, 2, 3, F::Plain, "7"},
        {0xABC, 16, 16, 2, 0, F::Plain, "abc"}, // row 0 is special only in the motion view
        {0x0A1, 16, 16, 2, 0, F::Motion, "0A1"},
        {0, 16, 16, 2, 0, F::Motion, "No Alarm"},
        {0x1000, 16, 16, 2, 0, F::Motion, "Alarm Number error"},
        {0xFFF, 16, 16, 2, 0, F::Motion, "FFF"},
        {-1, 16, 16, 2, 0, F::Motion, "FFF"}, // negative: three digits of its low bits
        {0x1F, 16, 16, 2, 1, F::Motion, "001F"},
        {0x1F, 16, 32, 4, 1, F::Motion, "0000001F"},
        {-1, 16, 16, 2, 1, F::Motion, "FFFF"},
        {5, 2, 8, 2, 1, F::Plain, "00000101"},
        {0xFFFF, 2, 3, 2, 1, F::Plain, "111"}, // exactly bitLen digits
        {1, 2, 1, 2, 1, F::Motion, "1"},
        {12, 0, 16, 2, 1, F::Plain, ""},
        {12, 8, 16, 2, 1, F::Motion, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MonitorValueText(c.field, c.showType, c.bitLen, c.dataLen, c.row, c.form), c.text)
            << c.field << " form " << c.showType << " row " << c.row;
}

TEST(MonitorTickList, OneReadPerDistinctAddressInRowOrder) {
    MonitorTickList ticks;
    ticks.reset({0xE110, 0xE006, 0xE110, 0xE200});
    EXPECT_TRUE(ticks.snapshot().addresses.empty()) << "nothing ticked, nothing read";

    ASSERT_TRUE(ticks.setTicked(2, true));
    ASSERT_TRUE(ticks.setTicked(1, true));
    ASSERT_TRUE(ticks.setTicked(0, true));
    auto s = ticks.snapshot();
    EXPECT_EQ(s.addresses, (std::vector<int>{0xE110, 0xE006}));
    EXPECT_EQ(s.rows, (std::vector<std::pair<int, int>>{{0, 0xE110}, {1, 0xE006}, {2, 0xE110}}));

    // Unticking one of two rows on an address keeps the address; unticking both drops it.
    ticks.setTicked(0, false);
    EXPECT_EQ(ticks.snapshot().addresses, (std::vector<int>{0xE006, 0xE110}));
    ticks.setTicked(2, false);
    EXPECT_EQ(ticks.snapshot().addresses, (std::vector<int>{0xE006}));
    EXPECT_FALSE(ticks.isTicked(2));
    EXPECT_TRUE(ticks.isTicked(1));
}

TEST(MonitorTickList, RowsOutsideTheListAreRefused) {
    MonitorTickList ticks;
    ticks.reset({0xE110});
    EXPECT_FALSE(ticks.setTicked(1, true));
    EXPECT_FALSE(ticks.setTicked(-1, true));
    EXPECT_FALSE(ticks.isTicked(1));
    EXPECT_TRUE(ticks.snapshot().rows.empty());
    ticks.reset({});
    EXPECT_FALSE(ticks.setTicked(0, true));
    EXPECT_EQ(ticks.rowCount(), 0);
}
