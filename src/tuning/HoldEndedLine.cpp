#include "tuning/HoldEndedLine.h"

#include "shell/DriveOwner.h"
#include "tuning/TuningText.h"

#include <utility>

HoldEndedLine::HoldEndedLine(QWidget* dialog)
    : FootLine(dialog, [this] { return m_ended ? m_text + (m_more ? m_more() : QString()) : QString(); }) {}

void HoldEndedLine::Show(const DriveUser& ended, std::function<QString()> more) {
    m_more = std::move(more);
    // Disconnect ends the hold while the drive still answers: the line names the engineer's own command.
    const char* text =
        DriveOwner::LastEndWasClose()
            ? TrText("程序已断开与驱动器的通讯（断开连接）：%s已结束，不会自行重新开始。",
                     "The program was disconnected from the drive (Disconnect): %s was ended and does not "
                     "start again by itself.")
            : TrText("与驱动器的通讯中断，或程序已连接到其他驱动器：%s已结束，不会自行重新开始。",
                     "The link to the drive was lost, or the program connected to another drive: %s was "
                     "ended and does not start again by itself.");
    m_text = QString::fromStdString(Format(text, ended.Name()));
    m_ended = true;
    Update();
}

void HoldEndedLine::Clear() {
    m_ended = false;
    Update();
}
