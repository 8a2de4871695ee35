#include "app/MainMenu.h"

#include <gtest/gtest.h>
#include <set>

TEST(MainMenu, TenEntriesPerLanguageWithTheirItems) {
    const auto& menus = MainMenuTable();
    ASSERT_EQ(menus.size(), 10u);
    const char* english[] = {"File", "Parameter", "Alarm",  "Monitor",  "Setting",
                             "Test", "Trace",     "Tuning", "Language", "Help"};
    const char* chinese[] = {"文件",   "参数设置", "报警", "监测", "设置",
                             "试运转", "跟踪",     "调谐", "语言", "帮助"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_STREQ(menus[i].english, english[i]);
        EXPECT_STREQ(menus[i].chinese, chinese[i]);
    }
    EXPECT_EQ(MenuItemText(ID_ONLINE_CONNECT, "English"), "Online Conntect...");
    EXPECT_EQ(MenuItemText(ID_EDIT_PARAMETER, "English"), "Eidt Parameter...");
    EXPECT_EQ(MenuItemText(ID_MOTOR_PARAMETER_SETTING, "Chinese"), "电机参数设置");
    EXPECT_EQ(MenuItemText(ID_SYSTEM_MONITOR, "Chinese"), "系统监测...");
    EXPECT_EQ(menus[0].items[2].id, 0); // the separator before Advanced User
    std::set<int> ids;
    for (const auto& m : menus)
        for (const auto& item : m.items)
            if (item.id) {
                EXPECT_TRUE(ids.insert(item.id).second) << item.id;
            }
    EXPECT_EQ(ids.size(), 24u);
}

TEST(MainMenu, ToolbarOrderAndToolTips) {
    const std::vector<int> expected = {
        32864, 32865, 32890, 0, 32866, 32867, 0, 32868, 32874, 32873, 32875, 0, 32876, 32877, 32878, 32879,
        32880, 32882, 32883, 0, 32884, 32889, 0, 32886, 32888, 0,     32891, 0, 32901, 0,     57664};
    EXPECT_EQ(ToolbarCommands(), expected);
    for (int id : expected)
        if (id) {
            EXPECT_FALSE(ToolTipText(id, "English").empty()) << id;
        }
    EXPECT_EQ(ToolTipText(ID_SYSTEM_MONITOR, "English"), "Systeom Monitor");
    EXPECT_EQ(ToolTipText(ID_ADVANCED_USER, "Chinese"), "用户权限");
    EXPECT_EQ(ToolTipText(ID_TUNING_LESS_LEVEL, "Chinese"), "TuningLess Level Setting");
    EXPECT_EQ(ToolTipText(ID_APP_ABOUT, "Anything"), "About Lumeto+");
    EXPECT_EQ(ToolTipText(ID_MOTOR_PARAMETER_SETTING, "English"), ""); // not on the toolbar
}

TEST(MainMenu, EnablingRules) {
    struct Case {
        int id;
        bool offline, onlineLost, onlineConnected; // user level 0
    };
    const Case cases[] = {
        {ID_ONLINE_CONNECT, true, true, false},
        {ID_DISCONNECT, false, false, true},
        {ID_EDIT_ONLINE_PARAMETER, false, false, true},
        {ID_ADVANCED_USER, true, true, true},
        {ID_EDIT_PARAMETER, true, true, true},
        {ID_SYSTEM_MONITOR, true, true, true},
        {ID_TRACE, true, true, true},
        {ID_LANGUAGE, true, true, true},
        {ID_APP_ABOUT, true, true, true},
        {ID_DISPLAY_ALARM, false, true, true},
        {ID_PRODUCT_INFO, false, true, true},
        {ID_WIRE_CHECK, false, true, true},
        {ID_AXIS_NAME, false, true, true},
        {ID_SOFTWARE_RESET, false, true, true},
        {ID_ABSOLUTE_ENCODER_RESET, false, true, true},
        {ID_WRITE_PROTECTION, false, true, true},
        {ID_TUNING_LESS_LEVEL, false, true, true},
        {ID_SEARCH_ORIGIN, false, true, true},
        {ID_EASY_FFT, false, true, true},
        {ID_JOG_OPERATION, false, true, true},
        {ID_JOG_PROGRAM, false, true, true},
        {ID_REALTIME_TRACE, false, true, true},
        {ID_TUNING, false, true, true},
        {ID_MOTOR_PARAMETER_SETTING, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommandRuleAllows(c.id, {false, false, 0}), c.offline) << c.id;
        EXPECT_EQ(CommandRuleAllows(c.id, {true, false, 0}), c.onlineLost) << c.id;
        EXPECT_EQ(CommandRuleAllows(c.id, {true, true, 0}), c.onlineConnected) << c.id;
    }
    // Motor installation depends on the user level only, in either mode.
    for (int level : {1, 2}) {
        EXPECT_TRUE(CommandRuleAllows(ID_MOTOR_PARAMETER_SETTING, {false, false, level}));
        EXPECT_TRUE(CommandRuleAllows(ID_MOTOR_PARAMETER_SETTING, {true, true, level}));
    }
    EXPECT_FALSE(CommandRuleAllows(12345, {true, true, 2}));
}
