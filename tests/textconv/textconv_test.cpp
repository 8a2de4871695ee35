#include "textconv/textconv.h"

#include <gtest/gtest.h>

TEST(TextConv, HexTextToInteger) {
    struct Case {
        const char* text;
        bool ok;
        unsigned value;
    };
    const Case cases[] = {
        {"00FFH", true, 255},
        {"10A", true, 0x10A},
        {"ffff", true, 0xFFFF},
        {" 1AH ", true, 0x1A},
        {"FFFFFFFFH", true, 0xFFFFFFFFu},
        {"0", true, 0},
        {"", false, 0},
        {"H", false, 0},
        {"12G4", false, 0},
        {"-1", false, 0},
        {"123456789", false, 0},
        {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        unsigned u = 77;
        std::string err;
        EXPECT_EQ(api_hexchar_to_uint(c.text, u, err) != 0, c.ok);
        if (c.ok) {
            EXPECT_EQ(u, c.value);
            EXPECT_TRUE(err.empty());
        } else {
            EXPECT_EQ(u, 77u) << "output must be left unchanged on failure";
            EXPECT_FALSE(err.empty());
        }
    }
    int v = 0;
    std::string err;
    ASSERT_TRUE(api_hexchar_to_int("FFFFFFFFH", v, err));
    EXPECT_EQ(v, -1);
}

TEST(TextConv, IntegerToHexAndBinaryText) {
    std::string t, err;
    ASSERT_TRUE(api_uint_to_hexchar(0x1A, t, err));
    EXPECT_EQ(t, "1A");
    ASSERT_TRUE(api_uint16_to_hexchar(0x1A, t, err));
    EXPECT_EQ(t, "001AH");
    ASSERT_TRUE(api_uint32_to_hexchar(0x1A, t, err));
    EXPECT_EQ(t, "0000001AH");
    ASSERT_TRUE(api_uint32_to_hexchar(0xABCDEF12u, t, err));
    EXPECT_EQ(t, "ABCDEF12H");
    ASSERT_TRUE(api_uint16_to_hexchar(static_cast<unsigned>(-2), t, err)); // sign-extended 16-bit value
    EXPECT_EQ(t, "FFFEH");
    t = "kept";
    EXPECT_FALSE(api_uint16_to_hexchar(0x12345, t, err));
    EXPECT_EQ(t, "kept");
    EXPECT_FALSE(err.empty());

    EXPECT_EQ(api_int_to_bichar(5, 5), "00101");
    EXPECT_EQ(api_int_to_bichar(0xFF, 4), "1111");
    EXPECT_EQ(api_int_to_bichar(-1, 64), std::string(64, '1'));
    EXPECT_EQ(api_int_to_bichar(1, 0), "");
}

TEST(TextConv, GbkRoundTrip) {
    const std::string utf8 = "参数"; // U+53C2 U+6570
    std::string gbk, err;
    ASSERT_TRUE(api_utf8_to_gbk(utf8, gbk, err)) << err;
    EXPECT_EQ(gbk, std::string("\xB2\xCE\xCA\xFD"));
    std::string back;
    ASSERT_TRUE(api_gbk_to_utf8(gbk, back, err)) << err;
    EXPECT_EQ(back, utf8);

    ASSERT_TRUE(api_utf8_to_gbk("Pn100 ABC", gbk, err));
    EXPECT_EQ(gbk, "Pn100 ABC");

    std::string out = "kept";
    err.clear();
    EXPECT_FALSE(api_utf8_to_gbk("\xC3\x28", out, err)); // broken UTF-8
    EXPECT_EQ(out, "kept");
    EXPECT_FALSE(err.empty());
    err.clear();
    EXPECT_FALSE(api_gbk_to_utf8("\xB2", out, err)); // lone lead byte
    EXPECT_FALSE(err.empty());
}
