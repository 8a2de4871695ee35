#include "app/AdvancedUserLogin.h"

#include "app/CAdvancedUserDlg.h"
#include "shell/ExchangeLock.h"
#include "shell/Globals.h"
#include "link/ModbusLink.h"
#include "platform/ui/DialogRunner.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// Compared in this order; the first match decides.
const std::array<std::pair<const char*, int>, 6> kPasswords{{
    {"quorintale", 1},
    {"ZOLAN", 1},
    {"BREX", 1},
    {"Tavilorancet", 1},
    {"pelvast", 1},
    {"pelvast@905", 2},
}};

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

int PasswordLevel(const std::string& password) {
    for (const auto& [text, level] : kPasswords)
        if (EqualsIgnoringCase(password, text))
            return level;
    return 0;
}

LoginOutcome ApplyAdvancedUserLogin(const std::string& password) {
    const int level = PasswordLevel(password);
    g_nUserLevel = level;
    if (level == 0) {
        if (password.empty())
            return LoginOutcome::Close;
        if (IsEnglish())
            ShowMessage("Wrong Password", MsgIcon::Warning, MsgButtons::Ok, "Warning");
        else
            ShowMessage("密码错误!", MsgIcon::Warning);
        return LoginOutcome::Stay;
    }
    if (!g_bOnlineMode)
        return LoginOutcome::Close;
    CommLock::Guard guard(*g_hCommMutex);
    const int rc = WriteRegister(0x2003, 0x10);
    if (rc == 0)
        return LoginOutcome::Close;
    if (LosesLink(rc))
        NotifyLinkLost();
    else if (rc != EMBBADEXC && LastFailureWasRefusal())
        ShowMessageUnlocked(RefusalText(LastExchangeFailure(), "", ""), MsgIcon::Warning);
    return LoginOutcome::Stay;
}

void RunAdvancedUserCommand() {
    CAdvancedUserDlg dlg;
    DialogRunner::run(dlg);
}
