#pragma once
// The roads out of a motion that every road table takes: how a motion held on a button or running by
// itself can end. The whole-program tables (tests/e2e/MotionRoadsOnProgram.h) and the older per-feature
// tables name them from here.

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <vector>

namespace MotionRoads {

enum class Road {
    Release,           // the hand leaves the button
    ReleaseUnderModal, // a modal window opens over the dialog while the button is held
    FocusLoss,         // another window takes the activation and the focus
    CloseBox,          // the window's close box
    Esc,               // Esc in the dialog
    Enter,             // Enter in the dialog
    Cancel,            // Cancel (the dialog's reject, or the feature's own Cancel/Back/Next)
    LinkLostThenBack,  // the link goes, the program notices, the link comes back
    ProgramExit,       // the program ends with the dialog open
    // The status panel's rows fall silent and notice the lost link while the feature's own poll still
    // answers; then Online Connect brings the link back.
    OtherRowNoticesFirst,
    // Disconnect from the menu while it runs (the drive still answers); then Online Connect.
    MenuDisconnect,
    // The link goes and Online Connect moves the program to the other drive, then the window is closed.
    OtherDriveThenClose,
    // The link goes and the drive restarts meanwhile (no function, no motion, servo off); then Online
    // Connect.
    DriveRestartedDuringOutage,
    // The USB serial adapter is pulled: the next exchange meets an I/O error, not a silence, and the program
    // must take it for a lost link by itself; the removal is reported, the adapter is plugged back and Online
    // Connect brings the link back.
    AdapterPulledThenBack,
    // A modal window runs it: the main window's close box and its Disconnect, pressed through the window
    // system, reach nothing (the frame is blocked) and the frame names the window to close first; its own
    // close box then ends the function, and Disconnect works again.
    FrameUnderModal,
};

inline const char* Name(Road road) {
    switch (road) {
    case Road::Release:
        return "Release";
    case Road::ReleaseUnderModal:
        return "ReleaseUnderModal";
    case Road::FocusLoss:
        return "FocusLoss";
    case Road::CloseBox:
        return "CloseBox";
    case Road::Esc:
        return "Esc";
    case Road::Enter:
        return "Enter";
    case Road::Cancel:
        return "Cancel";
    case Road::LinkLostThenBack:
        return "LinkLostThenBack";
    case Road::ProgramExit:
        return "ProgramExit";
    case Road::OtherRowNoticesFirst:
        return "OtherRowNoticesFirst";
    case Road::MenuDisconnect:
        return "MenuDisconnect";
    case Road::OtherDriveThenClose:
        return "OtherDriveThenClose";
    case Road::DriveRestartedDuringOutage:
        return "DriveRestartedDuringOutage";
    case Road::AdapterPulledThenBack:
        return "AdapterPulledThenBack";
    case Road::FrameUnderModal:
        return "FrameUnderModal";
    }
    return "?";
}

// The roads of a motion held on a button, and of one that runs by itself once started.
inline std::vector<Road> HoldRoads() {
    return {Road::Release, Road::ReleaseUnderModal, Road::FocusLoss,  Road::CloseBox, Road::Esc, Road::Enter,
            Road::Cancel,  Road::LinkLostThenBack,  Road::ProgramExit};
}
inline std::vector<Road> RunRoads() {
    return {Road::CloseBox, Road::Esc, Road::Enter, Road::Cancel, Road::LinkLostThenBack, Road::ProgramExit};
}

// The roads on which the owner, not the feature, ends the hold: taken once on each kind of hold.
inline std::vector<Road> OwnerRoads() {
    return {Road::OtherRowNoticesFirst, Road::MenuDisconnect, Road::OtherDriveThenClose,
            Road::DriveRestartedDuringOutage, Road::AdapterPulledThenBack};
}

// The roads on which the link goes and comes back to the same drive: the hold ended with it.
inline bool LinkWentAndCameBack(Road road) {
    return road == Road::LinkLostThenBack || road == Road::OtherRowNoticesFirst ||
           road == Road::MenuDisconnect || road == Road::DriveRestartedDuringOutage ||
           road == Road::AdapterPulledThenBack;
}

// The Cancel road: the feature's own Cancel (or Back, Next) where it has one, else the dialog's reject.
template <typename Feature, typename Moving> void TakeCancel(const Feature& feature, const Moving& m) {
    if (feature.cancel)
        feature.cancel(m);
    else
        m.dialog->reject();
}

// A box of the program's shown modal over the dialog it was made for.
inline void ShowModalBox(QDialog& box) {
    box.setWindowTitle("box");
    box.setModal(true);
    box.show();
}

// Another window of the program's shown and made the active one.
inline void ActivateOtherWindow(QWidget& other) {
    other.setWindowTitle("other");
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
}

} // namespace MotionRoads
