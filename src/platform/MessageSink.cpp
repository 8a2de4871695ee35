#include "platform/MessageSink.h"

#include "platform/CollectedMessages.h"

#include <atomic>
#include <cstdio>
#include <utility>

namespace {

class StderrSink : public MessageSink {
public:
    int show(const Message& m) override {
        std::fprintf(stderr, "[message%s%s] %s\n", m.caption.empty() ? "" : ": ", m.caption.c_str(),
                     m.text.c_str());
        return DefaultAnswer(m.buttons);
    }
};

StderrSink g_stderrSink;
std::atomic<MessageSink*> g_sink{nullptr};
std::atomic<MessageSink::HeldLockProbe> g_heldLockProbe{nullptr};
std::atomic<MessageSink::LockViolationHandler> g_violationHandler{nullptr};
std::atomic<int> g_lockViolations{0};
thread_local CollectedMessages* t_collecting = nullptr;

} // namespace

MessageSink& MessageSink::current() {
    MessageSink* s = g_sink.load();
    return s ? *s : g_stderrSink;
}

void MessageSink::install(MessageSink* sink) {
    g_sink.store(sink);
}

void MessageSink::setHeldLockProbe(HeldLockProbe probe) {
    g_heldLockProbe = probe;
}

void MessageSink::setLockViolationHandler(LockViolationHandler handler) {
    g_violationHandler = handler;
}

int MessageSink::lockViolations() {
    return g_lockViolations.load();
}

void MessageSink::resetLockViolations() {
    g_lockViolations = 0;
}

int ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons, const std::string& caption) {
    const Message message{text, caption, icon, buttons};
    // Collected, it is not shown here: the collector's own box says it once no lock is held.
    if (CollectedMessages::Collect(message))
        return IDOK;
    if (MessageSink::HeldLockProbe probe = g_heldLockProbe.load(); probe && probe()) {
        ++g_lockViolations;
        if (MessageSink::LockViolationHandler handler = g_violationHandler.load())
            handler(message);
    }
    return MessageSink::current().show(message);
}

CollectedMessages::CollectedMessages() : m_before(std::exchange(t_collecting, this)) {}

CollectedMessages::~CollectedMessages() {
    End();
}

void CollectedMessages::End() {
    if (!std::exchange(m_ended, true))
        t_collecting = m_before;
}

bool CollectedMessages::Collect(const Message& message) {
    if (!t_collecting || message.buttons != MsgButtons::Ok)
        return false;
    t_collecting->m_texts.push_back(message.text);
    return true;
}

std::string CollectedMessages::Text() const {
    std::string text;
    for (const std::string& t : m_texts)
        text += (text.empty() ? "" : "\n\n") + t;
    return text;
}

int DefaultAnswer(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return IDYES;
    case MsgButtons::RetryCancel:
        return IDRETRY;
    default:
        return IDOK;
    }
}

int RecordingMessageSink::show(const Message& message) {
    std::lock_guard lk(m_mutex);
    m_messages.push_back(message);
    if (m_answers.empty())
        return DefaultAnswer(message.buttons);
    int a = m_answers.front();
    m_answers.pop_front();
    return a;
}

void RecordingMessageSink::queueAnswer(int answer) {
    std::lock_guard lk(m_mutex);
    m_answers.push_back(answer);
}

std::vector<Message> RecordingMessageSink::messages() const {
    std::lock_guard lk(m_mutex);
    return m_messages;
}

std::vector<std::string> RecordingMessageSink::texts() const {
    std::lock_guard lk(m_mutex);
    std::vector<std::string> out;
    for (auto& m : m_messages)
        out.push_back(m.text);
    return out;
}

void RecordingMessageSink::clear() {
    std::lock_guard lk(m_mutex);
    m_messages.clear();
    m_answers.clear();
}
