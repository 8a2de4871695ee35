#pragma once
// The template's drop list (and editable combo box). Its rectangle is drawn for one language and a row of
// the other may be longer: a current row longer than the closed box is shown cut with "…" at its end, the
// head that tells the rows apart kept, and its whole text is the box's tool tip; the open list is as wide as
// its widest row, so every row shows whole there.

#include <QComboBox>
#include <QString>

class DropList : public QComboBox {
    Q_OBJECT
public:
    explicit DropList(QWidget* parent = nullptr);

    // The text the closed box shows of its current row: the whole text, or its head with "…" when it is
    // longer than the box (never for an editable box, whose field scrolls).
    QString ShownText() const;
    // What the box's tool tip shows: the tool tip the window set, or else the whole current row when the box
    // shows it cut.
    QString ToolTipText() const;
    // The room the closed box gives its current row's text, in pixels.
    int TextRoom() const;
    // A box whose rows are sentences (a drive's operation patterns) shows its current row over up to `lines`
    // lines, wrapped between words, rather than cut: the box grows to hold them.
    void WrapCurrentRow(int lines);
    int WrappedLines() const { return m_lines; }
    // The flags the closed box draws its text with.
    int TextFlags() const;

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The open list is given the width of its widest row.
    void FitPopup();

    int m_lines = 1;
};
