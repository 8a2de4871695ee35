#pragma once
// The trace settings as the engineer fills them for the trace tests: a capture that waits for a rising edge
// of the servo-on input (which the simulated drive keeps as it is), so the trace stays armed until stopped.

#include "trace/CTraceSettingDlg.h"

#include <QComboBox>
#include <QString>

inline int WaitForServoOnEdge(CTraceSettingDlg& s) {
    const QString input = QString::fromUtf8("/S-ON Servo ON Input");
    s.m_cmbIO[2]->setCurrentIndex(s.m_cmbIO[2]->findText(input));
    s.OnSelChangeIO(2);
    s.m_cmbTargetA->setCurrentIndex(s.m_cmbTargetA->findText(input));
    s.OnSelChangeTargetA();
    s.OnClickedOk();
    return s.result();
}
