#pragma once
// The line at a tuning dialog's foot that tells, once the drive's owner ended the dialog's hold (the link
// lost, another drive connected, or the engineer's Disconnect), that what the dialog ran on the drive was
// ended and starts again only on a new command; its pending line tells meanwhile whether the stop still
// waits for the drive.

#include "shell/FootLine.h"

#include <functional>

struct DriveUser;

class HoldEndedLine : public FootLine {
    Q_OBJECT
public:
    explicit HoldEndedLine(QWidget* dialog);
    // From the owner's end notice: the line names what was ended, and then what `more` says as it stands at
    // each update (a result lost with it, what became of the values before it).
    void Show(const DriveUser& ended, std::function<QString()> more = {});
    // A new command of the engineer took the drive again.
    void Clear();
    bool Ended() const { return m_ended; }

private:
    bool m_ended = false;
    QString m_text;
    std::function<QString()> m_more;
};
