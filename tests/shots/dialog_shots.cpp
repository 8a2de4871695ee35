// Draws every dialog of the program, and a message box, into PNG files, as the program started offline
// shows them in one language:
//   lumeto-dialog-shots <program folder> <Chinese|English> <output folder>
// The dialogs, pages and tabs are the shared catalog's (DialogCatalog.h), opened as their commands or
// openers open them; only the motor wizard's detection steps talk to a simulated drive. Each picture is named
// "<dialog id>-<class>.png".

#include "platform/GuiThread.h"
#include "platform/MessageSink.h"
#include "platform/ui/Application.h"
#include "platform/ui/QtMessageSink.h"
#include "shots/DialogCatalog.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

QString g_out;
int g_saved = 0;

void Save(QWidget& w, const QString& name) {
    const QPixmap picture = w.grab();
    const QString file = g_out + "/" + name + ".png";
    if (picture.isNull() || !picture.save(file))
        std::fprintf(stderr, "could not draw %s\n", qPrintable(name));
    else
        ++g_saved;
}

// Messages are drawn, not shown: the first few of each run become pictures of the program's message box.
class DrawingSink : public MessageSink {
public:
    int show(const Message& m) override {
        std::fprintf(stderr, "message: %s\n", m.text.c_str());
        // As the program's sink: the box is made on the GUI thread whichever thread reports.
        GuiThread::call([&] {
            if (m_count >= 3)
                return;
            std::unique_ptr<QMessageBox> box = QtMessageSink::MakeBox(m, "Lumeto+");
            box->show();
            SettleEvents();
            Save(*box, QString("message-%1").arg(++m_count));
        });
        return IDCANCEL;
    }

private:
    int m_count = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <program folder> <Chinese|English> <output folder>\n", argv[0]);
        return 2;
    }
    Application app(argc, argv);
    g_out = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(g_out);

    DrawingSink sink;
    MessageSink::install(&sink);
    std::vector<std::string> failures;
    const bool started = VisitEveryDialog(argv[1], argv[2], Save, &failures);
    MessageSink::install(nullptr);
    if (!started) {
        std::fprintf(stderr, "start-up failed\n");
        return 1;
    }
    if (!failures.empty()) {
        std::fprintf(stderr, "%zu windows could not be opened\n", failures.size());
        return 1;
    }
    std::printf("%d pictures in %s\n", g_saved, qPrintable(g_out));
    return 0;
}
