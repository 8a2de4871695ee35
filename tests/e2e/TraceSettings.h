#pragma once
// The trace settings as the engineer fills them for the trace tests: a capture that waits for a rising edge
// of the servo-on input (which the simulated drive keeps as it is), so the trace stays armed until stopped,
// or one the drive completes at once; and the realtime trace's channels: speed and torque, with two inputs,
// recorded into a folder when asked.

#include "rttrace/CRealtimeTraceSettingDlg.h"
#include "trace/CTraceSettingDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <optional>
#include <string>

inline int WaitForServoOnEdge(CTraceSettingDlg& s) {
    const QString input = QString::fromUtf8("/S-ON Servo ON Input");
    s.m_cmbIO[2]->setCurrentIndex(s.m_cmbIO[2]->findText(input));
    s.OnSelChangeIO(2);
    s.m_cmbTargetA->setCurrentIndex(s.m_cmbTargetA->findText(input));
    s.OnSelChangeTargetA();
    s.OnClickedOk();
    return s.result();
}

// The motor speed on Data1, triggered as it rises through 0: the drive completes a capture at once.
inline int RisingSpeed(CTraceSettingDlg& s) {
    s.m_cmbData[0]->setCurrentIndex(s.m_cmbData[0]->findText("Motor Speed"));
    s.OnSelChangeData(0);
    s.m_cmbTargetA->setCurrentIndex(s.m_cmbTargetA->findText("Motor Speed"));
    s.OnSelChangeTargetA();
    s.m_cmbEdgeA->setCurrentIndex(0);
    s.OnSelChangeEdgeA();
    s.m_editLevelA->setText("0");
    s.OnClickedOk();
    return s.result();
}

inline void ChooseSpeedAndTorque(CRealtimeTraceSettingDlg& s) {
    const int addresses[] = {0x01, 0x03, 0x01, 0x22};
    QComboBox* lists[] = {s.m_cmbData1, s.m_cmbData2, s.m_cmbIO1, s.m_cmbIO2};
    for (int i = 0; i < 4; ++i) {
        lists[i]->setCurrentIndex(lists[i]->findData(addresses[i]));
        s.OnSelchangeChannel(i);
    }
}

// A test's answer to a modal dialog: the trace's settings filled as above (waiting for the servo-on edge, or,
// atOnce, a capture the drive completes at once) and the realtime trace's, each confirmed; nullopt for any
// other dialog.
inline std::optional<int> FilledTraceSettings(QDialog& d, bool atOnce = false) {
    if (auto* s = dynamic_cast<CTraceSettingDlg*>(&d))
        return atOnce ? RisingSpeed(*s) : WaitForServoOnEdge(*s);
    if (auto* s = dynamic_cast<CRealtimeTraceSettingDlg*>(&d)) {
        ChooseSpeedAndTorque(*s);
        s->OnBnClickedOk();
        return s->result();
    }
    return std::nullopt;
}

// Speed and torque recorded into folder, then OK; the dialog's result.
inline int RecordSpeedAndTorqueInto(CRealtimeTraceSettingDlg& s, const std::string& folder) {
    ChooseSpeedAndTorque(s);
    if (!s.m_bSaveToFile) {
        s.m_chkNoSave->setChecked(false);
        s.OnBnClickedNoSave();
    }
    s.m_stcSaveDir->setText(QString::fromStdString(folder));
    s.OnBnClickedOk();
    return s.result();
}
