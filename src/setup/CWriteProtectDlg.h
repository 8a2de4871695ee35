#pragma once
// The drive's write prohibition setting, shown like a panel parameter: a seven-segment P and four
// hexadecimal digits with up and down buttons. The drive reports the state in 0x2020 (1 = prohibited) and
// takes a new setting through 0x2003; Apply writes the four digits as one value and reads the state back.

#include "platform/ui/DialogTemplate.h"

#include <QFont>
#include <array>

class DriveWindow;
class QLabel;
class QPushButton;

class CWriteProtectDlg : public TemplateDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 229;
    explicit CWriteProtectDlg(QWidget* parent = nullptr);

    // Shows digit value v (bitmap 231 + v) at a position, 0 the rightmost; other positions do nothing.
    void ShowDigit(int value, int position);
    // An up (+1) or down (-1) button: the digit wraps from F to 0 and from 0 to F, without carry. Nothing
    // while the setting is not read: there is nothing to step from.
    void StepDigit(int position, int step);
    // The setting read from the drive: into the digits the engineer has not stepped, the state message, and
    // the steps offered.
    void ShowSetting(int value);
    void OnApply();

    QPushButton* m_btnApply;
    std::array<int, 4> m_nDigit{};
    // The setting was read from the drive (the digits start from it); the engineer has stepped a digit.
    bool m_bRead = false;
    bool m_bDigitsSet = false;
    int m_nReadValue = 0;
    int m_nWriteValue = 0;
    QLabel* m_stcMessage;
    QFont m_font;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The window's reload: the drive's setting (0x2020) into the digits the engineer has not stepped, and
    // the state message. False, the digits not read, when the drive did not give it.
    bool ReadSetting();
    // Dashes for the digits, no steps, and the message that the setting is not read.
    void ShowNotRead();

    DriveWindow* m_drive;
};
