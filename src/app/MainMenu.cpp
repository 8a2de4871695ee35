#include "app/MainMenu.h"

#include <algorithm>

namespace {

struct ToolTipDef {
    int id;
    const char* english;
    const char* chinese;
};

// Texts are the program's own, spelling included: saved screenshots and manuals refer to them.
const std::vector<ToolTipDef> kToolTips = {
    {ID_ONLINE_CONNECT, "Create Modbus Connection", "建立Modbus连接"},
    {ID_DISCONNECT, "Disconnect", "断开通讯"},
    {ID_ADVANCED_USER, "Adavance User", "用户权限"},
    {ID_EDIT_PARAMETER, "Edit Parameters", "编辑参数"},
    {ID_EDIT_ONLINE_PARAMETER, "Edit Online Parameters", "编辑在线参数"},
    {ID_DISPLAY_ALARM, "Display Alarm", "报警显示"},
    {ID_PRODUCT_INFO, "Product Information", "产品信息"},
    {ID_SYSTEM_MONITOR, "Systeom Monitor", "系统监测"},
    {ID_WIRE_CHECK, "Wiring Check", "线圈检测"},
    {ID_AXIS_NAME, "Zodavivov Axis Name Setting", "轴名称设置"},
    {ID_SOFTWARE_RESET, "Software Reset", "软件重置"},
    {ID_ABSOLUTE_ENCODER_RESET, "Reset Absolute Encoder", "绝对编码器重置"},
    {ID_WRITE_PROTECTION, "Write Prohibited Setting", "写保护设置"},
    {ID_TUNING_LESS_LEVEL, "TuningLess Level Setting", "TuningLess Level Setting"},
    {ID_SEARCH_ORIGIN, "Search Origin", "原点搜索"},
    {ID_EASY_FFT, "Easy FFT", "Easy FFT"},
    {ID_JOG_OPERATION, "JOG Operation", "JOG 操作"},
    {ID_JOG_PROGRAM, "JOG Program", "程序 JOG"},
    {ID_TRACE, "Trace", "跟踪"},
    {ID_REALTIME_TRACE, "Realtime Trace", "实时跟踪"},
    {ID_TUNING, "Tuning", "调谐"},
    {ID_LANGUAGE, "Language Setting", "语言设置"},
    {ID_APP_ABOUT, "About Lumeto+", "关于 Lumeto+"},
};

bool MainMenuIsChinese(const std::string& language) {
    return language == "Chinese";
}

} // namespace

const std::vector<MenuDef>& MainMenuTable() {
    static const std::vector<MenuDef> table = {
        {"File",
         "文件",
         {{ID_ONLINE_CONNECT, "Online Conntect...", "在线连接..."},
          {ID_DISCONNECT, "Disconnect", "断开连接"},
          {0, "", ""},
          {ID_ADVANCED_USER, "Advanced User...", "高级用户..."}}},
        {"Parameter",
         "参数设置",
         {{ID_EDIT_PARAMETER, "Eidt Parameter...", "编辑参数..."},
          {ID_EDIT_ONLINE_PARAMETER, "Edit Online Parameter...", "编辑在线参数..."}}},
        {"Alarm", "报警", {{ID_DISPLAY_ALARM, "Display Alarm...", "显示警报..."}}},
        {"Monitor",
         "监测",
         {{ID_PRODUCT_INFO, "Product Info...", "产品信息..."},
          {ID_SYSTEM_MONITOR, "System Monitor", "系统监测..."},
          {ID_WIRE_CHECK, "Wire Check...", "线圈检测..."}}},
        {"Setting",
         "设置",
         {{ID_AXIS_NAME, "Axis Name...", "轴名称设置..."},
          {ID_SOFTWARE_RESET, "Software Reset...", "软件重置..."},
          {ID_ABSOLUTE_ENCODER_RESET, "Absolute Coder Reset...", "绝对编码器重置..."},
          {ID_WRITE_PROTECTION, "Write Protection Setting...", "写保护设置..."},
          {ID_TUNING_LESS_LEVEL, "Tuning less level...", "免调整刚性等级设置..."},
          {ID_SEARCH_ORIGIN, "Search Original...", "搜索原点..."},
          {ID_EASY_FFT, "Easy FFT...", "Easy FFT..."},
          {ID_MOTOR_PARAMETER_SETTING, "Motor Parameters Setting...", "电机参数设置"}}},
        {"Test",
         "试运转",
         {{ID_JOG_OPERATION, "JOG Operation...", "JOG 操作..."},
          {ID_JOG_PROGRAM, "JOG Program...", "程序 JOG..."}}},
        {"Trace",
         "跟踪",
         {{ID_TRACE, "Trace...", "跟踪..."}, {ID_REALTIME_TRACE, "Realtime Trace...", "实时跟踪..."}}},
        {"Tuning", "调谐", {{ID_TUNING, "Tuning...", "调谐..."}}},
        {"Language", "语言", {{ID_LANGUAGE, "Language Selection...", "语言选择..."}}},
        {"Help", "帮助", {{ID_APP_ABOUT, "About Lumeto+...", "关于 Lumeto+..."}}},
    };
    return table;
}

const std::vector<int>& ToolbarCommands() {
    static const std::vector<int> order = {
        ID_ONLINE_CONNECT,
        ID_DISCONNECT,
        ID_ADVANCED_USER,
        0,
        ID_EDIT_PARAMETER,
        ID_EDIT_ONLINE_PARAMETER,
        0,
        ID_DISPLAY_ALARM,
        ID_PRODUCT_INFO,
        ID_SYSTEM_MONITOR,
        ID_WIRE_CHECK,
        0,
        ID_AXIS_NAME,
        ID_SOFTWARE_RESET,
        ID_ABSOLUTE_ENCODER_RESET,
        ID_WRITE_PROTECTION,
        ID_TUNING_LESS_LEVEL,
        ID_SEARCH_ORIGIN,
        ID_EASY_FFT,
        0,
        ID_JOG_OPERATION,
        ID_JOG_PROGRAM,
        0,
        ID_TRACE,
        ID_REALTIME_TRACE,
        0,
        ID_TUNING,
        0,
        ID_LANGUAGE,
        0,
        ID_APP_ABOUT,
    };
    return order;
}

std::string ToolTipText(int id, const std::string& language) {
    auto it =
        std::find_if(kToolTips.begin(), kToolTips.end(), [id](const ToolTipDef& t) { return t.id == id; });
    if (it == kToolTips.end())
        return {};
    return MainMenuIsChinese(language) ? it->chinese : it->english;
}

std::string MenuItemText(int id, const std::string& language) {
    for (const MenuDef& menu : MainMenuTable())
        for (const MenuItemDef& item : menu.items)
            if (item.id == id && id != 0)
                return MainMenuIsChinese(language) ? item.chinese : item.english;
    return {};
}

bool CommandRuleAllows(int id, const CommandState& s) {
    switch (id) {
    case ID_ONLINE_CONNECT:
        return !(s.onlineMode && s.connected);
    case ID_DISCONNECT:
    case ID_EDIT_ONLINE_PARAMETER:
        return s.onlineMode && s.connected;
    case ID_ADVANCED_USER:
    case ID_EDIT_PARAMETER:
    case ID_SYSTEM_MONITOR:
    case ID_TRACE:
    case ID_LANGUAGE:
    case ID_APP_ABOUT:
        return true;
    case ID_MOTOR_PARAMETER_SETTING:
        return s.userLevel >= 1;
    case ID_DISPLAY_ALARM:
    case ID_PRODUCT_INFO:
    case ID_WIRE_CHECK:
    case ID_AXIS_NAME:
    case ID_SOFTWARE_RESET:
    case ID_ABSOLUTE_ENCODER_RESET:
    case ID_WRITE_PROTECTION:
    case ID_TUNING_LESS_LEVEL:
    case ID_SEARCH_ORIGIN:
    case ID_EASY_FFT:
    case ID_JOG_OPERATION:
    case ID_JOG_PROGRAM:
    case ID_REALTIME_TRACE:
    case ID_TUNING:
        return s.onlineMode;
    default:
        return false;
    }
}

bool CommandRunsWithTheLinkLost(int id) {
    switch (id) {
    // What needs no drive.
    case ID_ONLINE_CONNECT:
    case ID_ADVANCED_USER:
    case ID_SYSTEM_MONITOR:
    case ID_LANGUAGE:
    case ID_APP_ABOUT:
    // Windows that read what they show again once the link to their drive is back.
    case ID_EDIT_PARAMETER:
    case ID_DISPLAY_ALARM:
    case ID_WIRE_CHECK:
    case ID_AXIS_NAME:
    case ID_WRITE_PROTECTION:
    case ID_MOTOR_PARAMETER_SETTING:
    case ID_TRACE:
    case ID_REALTIME_TRACE:
        return true;
    default:
        return false;
    }
}
