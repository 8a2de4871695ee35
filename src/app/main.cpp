#include "app/CKorvexUIApp.h"
#include "app/ToolbarIcons.h"
#include "platform/ui/Application.h"
#include "platform/ui/QtMessageSink.h"

#include <QApplication>

int main(int argc, char** argv) {
    Application app(argc, argv);
    QApplication::setApplicationName("Lumeto+");
    QApplication::setWindowIcon(ApplicationIcon());
    QtMessageSink sink("Lumeto+");
    MessageSink::install(&sink);
    int rc = 0;
    {
        CKorvexUIApp theApp(CKorvexUIApp::DefaultServices());
        if (theApp.InitInstance())
            rc = app.exec();
        theApp.ExitInstance();
    }
    MessageSink::install(nullptr);
    return rc;
}
