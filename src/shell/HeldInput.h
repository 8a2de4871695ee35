#pragma once
// Work in progress keeps its window. While an exchange sequence or the bus scan runs, the input the window
// system delivers to the program's windows is held back, except input to the work's way out (`allowInput`: a
// Cancel or Stop button, with its children) and to a window that opened meanwhile (a poll's message box,
// which must be answerable or nothing ends).
//
// The close box is input like any other. A close the window system sends meanwhile is refused: the window
// stays, open and modal as it was, and none of its close road runs behind the work's back. Like every other
// input held back it is dropped, not replayed afterwards; the engineer closes the window again once the work
// has ended, and then its own close road (its question, its stop, its leave) runs. The program's own closes
// (QWidget::close, reject) are not input and go through.
//
// One rule for both: the sequence's and the scan's event filters ask it for every event they see.

#include <QPointer>

class QEvent;
class QObject;
class QWidget;

class HeldInput {
public:
    // Takes note of the modal window open now: a window that becomes modal later opened during the work.
    explicit HeldInput(QWidget* allowInput);

    // Whether the event must be held back. A held close is marked ignored, so its window stays.
    bool holdsBack(QObject* watched, QEvent* event) const;

private:
    QPointer<QWidget> m_allow;
    QPointer<QWidget> m_modalAtStart;
};
