#pragma once
// A combo box whose drop-down list, each time it opens, is set to 0.8 times the larger of the control's
// width and its widest item text. As with the original list control, the list is never drawn narrower
// than the combo box itself.

#include <QComboBox>

class CBCGPComboBoxDropEx : public QComboBox {
    Q_OBJECT
public:
    explicit CBCGPComboBoxDropEx(QWidget* parent = nullptr);
    ~CBCGPComboBoxDropEx() override;

    // Recomputes the list width from the current items; showPopup() calls it.
    void OnDropDown();
    // The list width set by the last OnDropDown() (0 before the first).
    int GetDroppedWidth() const { return m_nDroppedWidth; }

    void showPopup() override;

private:
    int m_nDroppedWidth = 0;
};
