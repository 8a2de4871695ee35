#pragma once
// One action, one box: a message said while a caller collects is put into the caller's own box.

#include "platform/MessageSink.h"

#include <string>
#include <vector>

// For a scope on this thread: a message that only tells (an OK button) is collected rather than shown, for
// the caller to say it inside its own box, so one action gives one box; a question is shown as always.
// Scopes nest; the innermost collects.
class CollectedMessages {
public:
    CollectedMessages();
    ~CollectedMessages();
    CollectedMessages(const CollectedMessages&) = delete;
    CollectedMessages& operator=(const CollectedMessages&) = delete;
    // Collecting ends here, before the scope does: the caller's own box is shown, not collected.
    void End();
    // Offered to the scope collecting on this thread; false when none collects or the message asks.
    static bool Collect(const Message& message);
    // The texts collected, in their order, one paragraph each; empty when nothing was.
    std::string Text() const;
    bool empty() const { return m_texts.empty(); }

private:
    std::vector<std::string> m_texts;
    CollectedMessages* m_before;
    bool m_ended = false;
};
