#include "shell/LinkBack.h"

#include "link/ModbusLink.h"
#include "platform/CollectedMessages.h"
#include "platform/MessageSink.h"
#include "shell/DriveConnection.h"
#include "shell/DriveWindow.h"
#include "shell/ExchangeLock.h"
#include "shell/FrameServices.h"
#include "shell/Globals.h"
#include "shell/PendingStops.h"

#include <QApplication>
#include <QPointer>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// A box in two parts: what happened, up to where the window says what it keeps, then what to do.
struct LinkBackText {
    const char* chinese;
    const char* english;
    const char* chineseRest;
    const char* englishRest;
};

// Once the link is back, whatever was kept for the drive goes there first, and the window wrote nothing
// else (WhatWasWritten names what went). Before its rest, what the window kept of the engineer's values
// instead of reading it again.
constexpr LinkBackText kBackRead{
    "与地址为%d的驱动器的连接曾经断开。此窗口已重新打开连接，并从该驱动器重新读取了窗口中的数值",
    "The link to the drive at address %d was down. This window opened it again and read "
    "again from the drive what it shows",
    "，此窗口未写入任何数据。请核对数值后再试。", "; the window wrote nothing. Check the values, then try again."};
constexpr LinkBackText kBackNothingToRead{
    "与地址为%d的驱动器的连接曾经断开。此窗口已重新打开连接，此窗口未写入任何数据",
    "The link to the drive at address %d was down. This window opened it again; "
    "the window wrote nothing",
    "。请再试一次。", ". Try again."};
constexpr LinkBackText kBackNotAllRead{
    "与地址为%d的驱动器的连接曾经断开。此窗口已重新打开连接，但驱动器未能再次给出此窗口"
    "的全部数值，此窗口未写入任何数据",
    "The link to the drive at address %d was down. This window opened it again, but "
    "the drive did not give again all the values this window shows; the window "
    "wrote nothing",
    "。请在驱动器给出这些数值后再试。", ". Try again once the drive gives them."};
// Opened again, the link went down again as the window read: what was kept for the drive may have gone there.
constexpr LinkBackText kBackLostAgain{
    "与地址为%d的驱动器的连接曾经断开。此窗口已重新打开连接，但在读取窗口中的数值时连接"
    "再次断开，此窗口未写入任何数据",
    "The link to the drive at address %d was down. This window opened it again, but "
    "the link went down again as the window read what it shows; the window wrote "
    "nothing",
    "。请检查通讯线和驱动器后再试。", ". Check the cable and the drive, then try again."};
constexpr LinkBackText kNoAnswer{"与地址为%d的驱动器的连接已断开，该驱动器没有应答。未写入任何数据",
                         "The link to the drive at address %d is down, and the drive does not answer there. "
                         "Nothing was written",
                         "。请检查通讯线和驱动器后再试。",
                         ". Check the cable and the drive, then try again."};
constexpr LinkBackText kAnotherDrive{
    "与地址为%d的驱动器的连接已断开，该地址上现在是另一台驱动器（类型、型号或序列号不同）："
    "此窗口未连接它，也未写入任何数据",
    "The link to the drive at address %d is down, and the drive at that address now is "
    "another one (another type, model or serial number): this window did not connect "
    "to it and wrote nothing",
    "。请将通讯线接回此窗口所属的驱动器后再试。",
    ". Put the cable back on the drive this window was opened for, then try again."};
// A modal window opened offline cannot reach Online Connect while it is open: the way is to connect first.
constexpr LinkBackText kOffline{
    "程序处于离线状态，未连接驱动器，未读写任何驱动器",
    "The program works offline: no drive is connected, and nothing was read from or written "
    "to one",
    "。离线时打开的此窗口不能操作驱动器：如需保留其内容，请先用其“保存”按钮保存到文件，"
    "然后用在线连接连接驱动器，再重新打开此窗口。",
    ". This window, opened offline, works on no drive: keep what you need of it with its Save, then connect "
    "with Online Connect and open it again."};

// A window opened while the link was down belongs to whichever drive the link opens to: said when that is
// another one than the program was connected to before.
constexpr const char* kAnotherThanBefore[] = {
    "地址为%d的驱动器与连接断开前程序连接的不是同一台（型号或序列号不同）：此窗口是在连接断开时打开的，"
    "属于这台驱动器，主窗口显示的也是它。",
    " The drive at address %d is another one than the program was connected to before the link went down "
    "(another model or serial number): this window, opened while the link was down, belongs to it, and the "
    "main window names it."};

// The text with `between` (what the window keeps, or kept) before its rest.
std::string LinkBackSay(const LinkBackText& text, int slave, const std::string& between) {
    char head[600];
    std::snprintf(head, sizeof head, Tr(text.chinese, text.english), slave);
    return head + between + Tr(text.chineseRest, text.englishRest);
}

// Each text of a link opened again says the window wrote nothing in these words.
constexpr const char* kWroteNothing[] = {"此窗口未写入任何数据", "the window wrote nothing"};

// What the kept writes in `before` that are no longer kept in `after` were (they went to the drive as the
// link opened), joined; empty when none went.
std::string WentFromKept(const PendingStops::KeptForDrive& before, const PendingStops::KeptForDrive& after) {
    std::string went;
    for (const auto& [was, is] :
         {std::pair{&before.stops, &after.stops}, std::pair{&before.restores, &after.restores}}) {
        std::vector<std::string> left = *is;
        for (const std::string& write : *was) {
            const auto it = std::find(left.begin(), left.end(), write);
            if (it != left.end()) {
                left.erase(it);
                continue;
            }
            went += (went.empty() ? "" : ", ") + write;
        }
    }
    return went;
}

// The words of `said` that the window wrote nothing, made exact: a reload that writes to read changed no
// setting, and what was kept for the drive and went there as the link opened was written at this click.
std::string WhatWasWritten(std::string said, bool reloadWrites, const std::string& went) {
    if (!reloadWrites && went.empty())
        return said;
    const std::string nothing = Tr(kWroteNothing[0], kWroteNothing[1]);
    const size_t at = said.find(nothing);
    if (at == std::string::npos)
        return said;
    std::string exact;
    if (!reloadWrites)
        exact = Tr("除首先写入的为该驱动器保留的写入外，此窗口未写入任何数据：",
                   "the window wrote nothing but what was kept for that drive, which went to it first: ") +
                went;
    else if (went.empty())
        exact = Tr("此窗口未更改任何设定", "the window changed no setting");
    else
        exact = Tr("此窗口未更改任何设定；为该驱动器保留的写入已首先写入：",
                   "the window changed no setting; what was kept for that drive went to it first: ") +
                went;
    return said.replace(at, nothing.size(), exact);
}

// The windows whose reloads write (GUI thread).
std::vector<QPointer<DriveWindow>> g_reloadWriters;

bool ReloadWritesFor(const DriveWindow& window) {
    return window.HasReload() &&
           std::any_of(g_reloadWriters.begin(), g_reloadWriters.end(),
                       [&window](const QPointer<DriveWindow>& w) { return w == &window; });
}

} // namespace

void LinkBack::ReloadWrites(DriveWindow& window) {
    std::erase_if(g_reloadWriters, [](const QPointer<DriveWindow>& w) { return w.isNull(); });
    g_reloadWriters.emplace_back(&window);
}

LinkBack::Outcome LinkBack::Open(const DriveWindow& window) {
    if (!g_bOnlineMode)
        return Outcome::Offline;
    // The program's last link was to a drive at another address: the window's drive is not the one there.
    const bool anyDrive = window.BelongsToNextLink();
    if (!anyDrive && window.Slave() != PendingStops::ConnectedSlave())
        return Outcome::AnotherDrive;
    DriveConnection::Result taken = DriveConnection::Result::Silent;
    {
        // As Online Connect opens it: no tick runs and nothing kept is written until the drive has said what
        // it is, and then only to the drive it names.
        const PollHold poll;
        const ExchangeHold lock;
        // A context left from the lost link is dropped, so the port opens afresh.
        CloseModbusContext();
        std::string err;
        if (OpenModbusLink(err) == 1)
            taken = DriveConnection::Take(nullptr, anyDrive ? std::string() : window.Identity());
        if (taken != DriveConnection::Result::Connected) {
            CloseModbusContext();
            g_bConnected = 0;
        }
    }
    if (taken == DriveConnection::Result::Silent)
        return Outcome::NoAnswer;
    if (taken != DriveConnection::Result::Connected)
        return Outcome::AnotherDrive;
    if (FrameServices* frame = GetMainFrame())
        frame->StartPollTimer();
    return Outcome::Back;
}

bool LinkBack::UpOrSaid(DriveWindow& window, const std::string& keeps) {
    if (g_bConnected)
        return true;
    const std::string before = PendingStops::ConnectedIdentity();
    const PendingStops::KeptForDrive keptBefore = PendingStops::KeptFor(window.Slave(), window.Identity());
    const Outcome outcome = Open(window);
    const bool anotherThanBefore = outcome == Outcome::Back && PendingStops::ConnectedIdentity() != before;
    const LinkBackText* text = nullptr;
    // What the read says of its own (a value the drive refused) goes into this one box.
    CollectedMessages said;
    switch (outcome) {
    case Outcome::Back:
        // What was kept for the drive goes there before anything else, and within this click, so that the box
        // names it as written: a window with nothing to read again takes the lock for nothing else.
        { const ExchangeHold flush; }
        if (window.ReadAgain())
            text = window.HasReload() ? &kBackRead : &kBackNothingToRead;
        else
            // Not read, with the link up: the drive answered without some of it. Otherwise the link went
            // again.
            text = window.OnItsDrive() ? &kBackNotAllRead : &kBackLostAgain;
        break;
    case Outcome::Offline:
        text = &kOffline;
        break;
    case Outcome::NoAnswer:
        text = &kNoAnswer;
        break;
    case Outcome::AnotherDrive:
        text = &kAnotherDrive;
        break;
    }
    said.End();
    // What the window keeps matters where the link stays down; once it is back, the window is there to try
    // again.
    const bool kept = text != &kBackRead && text != &kBackNothingToRead && text != &kBackNotAllRead;
    std::string box = LinkBackSay(*text, window.Slave(),
                          text == &kBackRead ? DriveWindow::SaidByReloadNote(said) + window.KeptByReloadText()
                          : kept && !keeps.empty() ? Tr("；", "; ") + keeps
                                                   : std::string());
    if (outcome == Outcome::Back)
        box = WhatWasWritten(
            box, ReloadWritesFor(window),
            WentFromKept(keptBefore, PendingStops::KeptFor(window.Slave(), window.Identity())));
    if (anotherThanBefore) {
        char another[600];
        std::snprintf(another, sizeof another, Tr(kAnotherThanBefore[0], kAnotherThanBefore[1]),
                      window.Slave());
        box += another;
    }
    ShowMessageUnlocked(box + DriveWindow::SaidByReloadText(said), MsgIcon::Warning);
    return false;
}

bool LinkBack::UpOrRefused(DriveWindow& window, const NotDone& notDone, const std::string& keeps) {
    if (g_bConnected)
        return true;
    // A modal window keeps the main frame, and Online Connect with it, out of reach.
    if (QApplication::activeModalWidget())
        return UpOrSaid(window, keeps);
    window.RefusedWithNoLink(notDone.chinese, notDone.english, notDone.thenChinese, notDone.thenEnglish);
    return false;
}
