#pragma once
// The program's message sink: a real message box, always shown on the GUI thread.

#include "platform/MessageSink.h"

#include <functional>
#include <memory>

class QMessageBox;

class QtMessageSink : public MessageSink {
public:
    explicit QtMessageSink(std::string defaultCaption) : m_defaultCaption(std::move(defaultCaption)) {}
    int show(const Message& message) override;
    // The program's language decides the button texts: Chinese ones while `chinese` answers true.
    void setChineseButtons(std::function<bool()> chinese) { m_chinese = std::move(chinese); }

    // The box show() runs: icon, caption (defaultCaption when the message has none), text and buttons.
    static std::unique_ptr<QMessageBox> MakeBox(const Message& message, const std::string& defaultCaption,
                                                bool chineseButtons);

private:
    std::string m_defaultCaption;
    std::function<bool()> m_chinese;
};
