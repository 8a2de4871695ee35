#pragma once
// Every message box of the program goes through the installed MessageSink. The program installs one that
// shows a real box on the GUI thread; tests install a RecordingMessageSink that records each message and
// answers from a script. Texts are UTF-8.

#include <deque>
#include <mutex>
#include <string>
#include <vector>

enum class MsgIcon { None, Error, Warning, Information, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };

// Results keep the numbers the program's callers compare against.
enum MsgResult { IDOK = 1, IDCANCEL = 2, IDRETRY = 4, IDYES = 6, IDNO = 7 };

struct Message {
    std::string text;
    std::string caption; // empty: the program's default caption
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Shows the message and returns the button chosen (a MsgResult). May be called from any thread.
    virtual int show(const Message& message) = 0;

    // The sink in use; a plain one that writes to stderr and takes the default button until one is installed.
    static MessageSink& current();
    // Installs a sink (not owned); nullptr restores the plain one.
    static void install(MessageSink* sink);

    // The debug check of the rule that no box is shown while the calling thread holds the exchange lock:
    // the link installs the probe that tells whether this thread holds it; every message shown while it
    // does is counted and handed to the violation handler (tests make it a failure) before it is shown.
    using HeldLockProbe = bool (*)();
    static void setHeldLockProbe(HeldLockProbe probe);
    using LockViolationHandler = void (*)(const Message& message);
    static void setLockViolationHandler(LockViolationHandler handler);
    // Messages shown with the lock held since the start or the last reset.
    static int lockViolations();
    static void resetLockViolations();
};

// Shorthand used at every call site.
int ShowMessage(const std::string& text, MsgIcon icon = MsgIcon::None, MsgButtons buttons = MsgButtons::Ok,
                const std::string& caption = {});

// The default answer for a set of buttons: OK, Yes or Retry.
int DefaultAnswer(MsgButtons buttons);

// For tests: records every message and answers from a queue (the default answer once the queue is empty).
class RecordingMessageSink : public MessageSink {
public:
    int show(const Message& message) override;
    void queueAnswer(int answer);
    std::vector<Message> messages() const;
    std::vector<std::string> texts() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
    std::deque<int> m_answers;
};

// Installs a sink for the lifetime of a scope.
class ScopedMessageSink {
public:
    explicit ScopedMessageSink(MessageSink& sink) { MessageSink::install(&sink); }
    ~ScopedMessageSink() { MessageSink::install(nullptr); }
};
