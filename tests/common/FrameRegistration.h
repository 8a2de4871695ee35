#pragma once
// Makes a test's stand-in main frame the program's main frame and link-lost target for as long as the
// frame lives: a member of the frame, constructed with it.

#include "link/ModbusLink.h"
#include "shell/FrameServices.h"

class FrameRegistration {
public:
    template <class Frame> explicit FrameRegistration(Frame* frame) {
        SetMainFrame(frame);
        SetLinkLostTarget(frame);
    }
    ~FrameRegistration() {
        SetLinkLostTarget(nullptr);
        SetMainFrame(nullptr);
    }
    FrameRegistration(const FrameRegistration&) = delete;
    FrameRegistration& operator=(const FrameRegistration&) = delete;
};
