#pragma once
// Messages and window updates from code that may hold the exchange lock: a GUI handler inside its block of
// exchanges, or a poll inside the scheduler's tick. A message box is shown with every hold of this thread
// released and the holds taken back after, so a handler waiting for the lock can finish meanwhile. A poll
// hands its window updates to the GUI thread without waiting (PostToWidget), so it never gives up the lock
// in its middle and never touches a dialog that is going away: the update runs later on the GUI thread, and
// only if the widget still exists then.

#include "platform/GuiThread.h"
#include "platform/MessageSink.h"

#include <QPointer>
#include <functional>
#include <string>

int ShowMessageUnlocked(const std::string& text, MsgIcon icon = MsgIcon::None,
                        MsgButtons buttons = MsgButtons::Ok);

// Runs fn on the GUI thread and waits for it, with every hold of the lock released meanwhile; on the GUI
// thread it runs fn at once.
void CallGuiUnlocked(const std::function<void()>& fn);

// Runs fn on the GUI thread later. The updates wait in a queue of our own behind a std::mutex, so that the
// hand-over from the poll thread is visible to ThreadSanitizer (Qt's event queue is not).
void PostUpdate(std::function<void()> fn);

// Runs fn(widget) on the GUI thread later, if the widget has not been deleted by then.
template <class W, class F> void PostToWidget(W* widget, F fn) {
    QPointer<W> guard(widget);
    PostUpdate([guard, fn = std::move(fn)]() mutable {
        if (guard)
            fn(*guard);
    });
}
