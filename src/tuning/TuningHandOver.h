#pragma once
// Window updates from code that may hold the exchange lock: a GUI handler inside its block of exchanges, or a
// poll inside the scheduler's tick (message boxes and blocking window calls go through the shell's
// ShowMessageUnlocked and CallGuiUnlocked). A poll hands its window updates to the GUI thread without waiting
// (PostToWidget), so it never gives up the lock in its middle and never touches a dialog that is going away:
// the update runs later on the GUI thread, and only if the widget still exists then.

#include "shell/ExchangeLock.h"
#include "platform/GuiThread.h"

#include <QPointer>
#include <functional>
#include <string>

// Runs fn on the GUI thread later (GuiThread::post, whose hand-over ThreadSanitizer can follow).
void PostUpdate(std::function<void()> fn);

// Runs fn(widget) on the GUI thread later, if the widget has not been deleted by then.
template <class W, class F> void PostToWidget(W* widget, F fn) {
    QPointer<W> guard(widget);
    PostUpdate([guard, fn = std::move(fn)]() mutable {
        if (guard)
            fn(*guard);
    });
}
