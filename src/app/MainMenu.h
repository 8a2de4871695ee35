#pragma once
// The main window's menu: command ids, the two language sets of top-level entries with their items, the
// toolbar order with its tooltips, and the rule that enables each command. Plain data and functions, so the
// rules are testable without a window.

#include <string>
#include <vector>

enum CommandId : int {
    ID_ONLINE_CONNECT = 32864,
    ID_DISCONNECT = 32865,
    ID_EDIT_PARAMETER = 32866,
    ID_EDIT_ONLINE_PARAMETER = 32867,
    ID_DISPLAY_ALARM = 32868,
    ID_SYSTEM_MONITOR = 32873,
    ID_PRODUCT_INFO = 32874,
    ID_WIRE_CHECK = 32875,
    ID_AXIS_NAME = 32876,
    ID_SOFTWARE_RESET = 32877,
    ID_ABSOLUTE_ENCODER_RESET = 32878,
    ID_WRITE_PROTECTION = 32879,
    ID_TUNING_LESS_LEVEL = 32880,
    ID_SEARCH_ORIGIN = 32882,
    ID_EASY_FFT = 32883,
    ID_JOG_OPERATION = 32884,
    ID_TRACE = 32886,
    ID_REALTIME_TRACE = 32888,
    ID_JOG_PROGRAM = 32889,
    ID_ADVANCED_USER = 32890,
    ID_TUNING = 32891,
    ID_LANGUAGE = 32901,
    ID_MOTOR_PARAMETER_SETTING = 32905,
    ID_APP_ABOUT = 57664,
};

struct MenuItemDef {
    int id; // 0: separator
    const char* english;
    const char* chinese;
};

struct MenuDef {
    const char* english;
    const char* chinese;
    std::vector<MenuItemDef> items;
};

// The ten top-level entries, each with its items; the same layout serves both languages.
const std::vector<MenuDef>& MainMenuTable();

// Toolbar buttons in order; 0 is a separator.
const std::vector<int>& ToolbarCommands();

// The tooltip of a toolbar command in the given language ("Chinese" picks Chinese, anything else English);
// empty for an id without one.
std::string ToolTipText(int id, const std::string& language);

// The item text of a command in the given language; empty for an unknown id.
std::string MenuItemText(int id, const std::string& language);

// What the enabling rules look at.
struct CommandState {
    bool onlineMode = false;
    bool connected = false;
    int userLevel = 0;
};

// The enabling rule of each command, whether or not its handler exists.
bool CommandRuleAllows(int id, const CommandState& state);

// Whether a command may run while no link is up: it needs no drive, or its window reads what it shows again
// once the link to its drive is back. Any other command starts by reading the drive (JOG, program JOG,
// origin search, Easy FFT, tuning, software reset, absolute encoder reset) or its window works only from
// what it reads as it opens (the tuning-less level, product information): enabled in the online mode, it is
// refused with the way to a drive before it opens anything while the link is lost.
bool CommandRunsWithTheLinkLost(int id);
