#include "testrun/TestRunTexts.h"

#include "shell/Globals.h"
#include "platform/MessageSink.h"

std::string ServoOnCausesText() {
    return std::string("This function cannot be executed.\n") + "The following are possible causes.\n\n" +
           "The servo is on.\n" + "An alarm has occurred.\n" + "The main power is off.\n" +
           "Hardwire basebollcked.\n\n" +
           "Check the above causes, remove the cause found and re-execute the function.";
}

void ShowStartServoWarning() {
    if (IsEnglish())
        ShowMessage("Please start servo!", MsgIcon::Warning, MsgButtons::Ok, "Warning");
    else
        ShowMessage("清先开启伺服!", MsgIcon::Warning);
}
