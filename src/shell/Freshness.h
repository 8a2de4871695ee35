#pragma once
// Whether what a window shows and works from is current. A value is current when it was read from the
// window's drive in this link session, whoever read it: the window itself (its opening, its reload), its
// opener or the command that shows it again and hands it what it read (DriveWindow::HandedRead), or a write
// of the program the drive took, which is shown as written (shell/WrittenValues.h). A link session ends when
// the link is lost or another drive is connected (DriveOwner::Session): nothing read before is the base of a
// write after it. A value never read (the window opened with no link up, or its opening's reads were missed)
// is shown as not read, never a default, and read before the window's first action.
// One for each window's binding (shell/DriveWindow.h), which decides what counts as read and acts on it. Any
// thread may ask; the binding marks.

#include <atomic>
#include <cstdint>

class Freshness {
public:
    // Why values were not read: the window opened with no link up, or its opening's reads met a link that
    // went or a drive that answered without them.
    enum class NotRead { NoLink, Missed };

    // What the window works from has just been read from its drive (or written there), in this session.
    void Read();
    // It was not read, and why; the first reason stands until it is read (a window opened with no link up is
    // said to have been, whatever it met later).
    void MarkNotRead(NotRead why);
    // Never read from its drive since it was marked not read.
    bool NotReadYet() const { return m_notRead; }
    NotRead Why() const { return m_why; }
    // Read in the current session, and nothing left not read.
    bool Current() const;

private:
    std::atomic<uint64_t> m_session{0};
    std::atomic<bool> m_notRead{false};
    std::atomic<NotRead> m_why{NotRead::NoLink};
};
