#pragma once
// The advanced-user login: which password gives which user level, and what OK of the login dialog does. The
// main frame wires the command as
//   frame->SetCommandHandler(32890, [] { RunAdvancedUserCommand(); });

#include <string>

// 1 for the five advanced passwords, 2 for the highest one, 0 for anything else; letter case is ignored.
int PasswordLevel(const std::string& password);

enum class LoginOutcome {
    Close, // the dialog closes with OK
    Stay,  // the dialog stays open for another try
};

// Sets g_nUserLevel from the password. An empty password logs out (level 0) and closes; another wrong one
// drops the level to 0 and says so. A good one, while online, also writes 0x10 to 0x2003 under the exchange
// lock; a failed write keeps the dialog open without a message (a lost link goes through the link-lost
// hook), the new level staying in force.
LoginOutcome ApplyAdvancedUserLogin(const std::string& password);

// Command 32890 (Advanced User): runs the login dialog modally, no parent. GUI thread.
void RunAdvancedUserCommand();
