#include "shell/WrittenValues.h"

#include "link/WriteObserver.h"
#include "platform/GuiThread.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"

#include <QObject>
#include <QPointer>
#include <algorithm>
#include <vector>

namespace {

struct Watcher {
    QPointer<QObject> receiver;
    int addr;
    std::function<void(uint16_t)> heard;
};
// GUI thread.
std::vector<Watcher> g_watchers;

void Tell(int addr, const std::vector<uint16_t>& words, uint64_t session) {
    // A later session may be on another drive: what was written then is not what the drive now holds.
    if (session != DriveOwner::Session())
        return;
    std::erase_if(g_watchers, [](const Watcher& w) { return !w.receiver; });
    const std::vector<Watcher> watchers = g_watchers;
    for (const Watcher& w : watchers) {
        if (!w.receiver || w.addr < addr || w.addr >= addr + static_cast<int>(words.size()))
            continue;
        if (const DriveWindow* drive = DriveWindow::Of(w.receiver); drive && drive->OnItsDrive())
            w.heard(words[w.addr - addr]);
    }
}

// On the writing thread, with the exchange lock held: only posted.
void Observe(int addr, int count, const uint16_t* words) {
    if (!words || count <= 0)
        return;
    GuiThread::post([addr, written = std::vector<uint16_t>(words, words + count),
                     session = DriveOwner::Session()] { Tell(addr, written, session); });
}

} // namespace

void WrittenValues::Watch(QObject* receiver, int addr, std::function<void(uint16_t)> heard) {
    static const bool installed = [] {
        SetWriteObserver(&Observe);
        return true;
    }();
    (void)installed;
    g_watchers.push_back({receiver, addr, std::move(heard)});
}
