#include "platform/ui/QtMessageSink.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Lumeto+");
    QtMessageSink sink("Lumeto+");
    MessageSink::install(&sink);
    QMainWindow window;
    window.setWindowTitle("Lumeto+ ");
    window.showMaximized();
    const int rc = app.exec();
    MessageSink::install(nullptr);
    return rc;
}
