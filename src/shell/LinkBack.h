#pragma once
// A modal window's way back to its drive while the link is down. While a modal window is open the main frame
// takes no input, Online Connect included: advice to reconnect would have the engineer close the window and
// lose what he entered in it. So a step of such a window that needs its drive, asked while the link is down,
// opens the link again itself: on the port, at the address and with the settings the program had, to the
// window's own drive only (not another drive the cable was moved to, nor a twin of it), through the one way
// into a connection (shell/DriveConnection.h), with the poll held. Once the link is up the poll runs again
// and whatever was kept for the drive goes there before anything else; the window reads again what it shows
// and says so, naming what it kept of what the engineer typed or loaded (DriveWindow::KeptByReload) and,
// for a window opened while the link was down, a drive there that is not the one the program had before;
// the step goes no further: it goes on when the engineer asks again, from the values read now. When the drive
// does not answer, or another one answers there, the link stays down, nothing is written and the window says
// what to do, keeping what it holds. One click, one box.
//
// GUI thread, in a handler that holds no exchange lock.

#include <string>

class DriveWindow;

class LinkBack {
public:
    enum class Outcome {
        Back,         // the window's drive said what it is: the link is up to it, the poll runs
        Offline,      // the engineer chose to work offline: no link is opened
        NoAnswer,     // the port did not open, or no drive there said what it is
        AnotherDrive, // another drive (another type, model or serial number) is the one there now
    };

    // Opens the link again for window's drive (the link is down). Back: the link is up to that drive.
    // Otherwise the link stays down and the program as it was. Shows nothing.
    static Outcome Open(const DriveWindow& window);

    // For a step of a modal window that needs its drive: true while the link is up (the step goes on).
    // Otherwise the link is opened again (Open), the window reads again what it shows, and one box says what
    // came of it and what to do next; `keeps` names what the window keeps meanwhile (current language; empty
    // for nothing). False: the step goes no further.
    static bool UpOrSaid(DriveWindow& window, const std::string& keeps);

    // The window's reload writes to its drive to read (it enters a function for the read and leaves it),
    // changing no setting: the box of a read says that, not that the window wrote nothing.
    static void ReloadWrites(DriveWindow& window);

    // What a step not done with the link down did not do ("伺服未打开", "the servo was not switched on") and
    // what to do once connected ("按伺服", "press Servo ON"), each in both languages.
    struct NotDone {
        const char* chinese;
        const char* english;
        const char* thenChinese;
        const char* thenEnglish;
    };
    // For a step of a window of either kind that needs its drive: true while the link is up. With the link
    // down it is said once, before any work: while a modal window is open the link is opened again to the
    // window's drive (UpOrSaid, keeping `keeps`); otherwise Online Connect is the way, and the window names its
    // drive, what was not done and what to do then (DriveWindow::RefusedWithNoLink).
    static bool UpOrRefused(DriveWindow& window, const NotDone& notDone, const std::string& keeps = {});
};
