// Test main for tests that need an application object: offscreen unless told otherwise. A message box
// shown while the showing thread holds the exchange lock fails the running test, and so does a failure
// reported with no exchange behind it.
#include "link/ModbusLink.h"
#include "platform/MessageSink.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    // The program's own application object: a window's handlers run knowing the window they act for.
    Application app(argc, argv);
    MessageSink::setLockViolationHandler([](const Message& message) {
        ADD_FAILURE() << "message box shown while this thread holds the exchange lock, or while it waits for an "
                         "exchange sequence that holds it: "
                      << message.text;
    });
    SetProgramErrorHandler([](const std::string& text) { ADD_FAILURE() << text; });
    return RUN_ALL_TESTS();
}
