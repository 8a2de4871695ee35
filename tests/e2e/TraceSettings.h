#pragma once
// The trace settings as the engineer fills them for the trace tests: a capture that waits for a rising edge
// of the servo-on input (which the simulated drive keeps as it is), so the trace stays armed until stopped,
// or one the drive completes at once; and the realtime trace's channels: speed and torque, with two inputs,
// recorded into a folder when asked.

#include "rttrace/CRealtimeTraceSettingDlg.h"
#include "trace/CTraceSettingDlg.h"

#include "common/WindowInput.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <optional>
#include <string>

// Each is worked through the dialog's window while it runs modally: the entries chosen in their lists, the
// level typed, OK clicked; the dialog's result.
inline int WaitForServoOnEdge(CTraceSettingDlg& s) {
    return ExecWithScript(s, [&s] {
        const QString input = QString::fromUtf8("/S-ON Servo ON Input");
        EXPECT_TRUE(ChooseThroughWindow(s.m_cmbIO[2], input)) << "an entry of the settings was not chosen";
        EXPECT_TRUE(ChooseThroughWindow(s.m_cmbTargetA, input)) << "an entry of the settings was not chosen";
        ClickThroughWindow(s.item(CTraceSettingDlg::IDC_OK));
    });
}

// The motor speed on Data1, triggered as it rises through 0: the drive completes a capture at once.
inline int RisingSpeed(CTraceSettingDlg& s) {
    return ExecWithScript(s, [&s] {
        EXPECT_TRUE(ChooseThroughWindow(s.m_cmbData[0], QString("Motor Speed")))
            << "an entry of the settings was not chosen";
        EXPECT_TRUE(ChooseThroughWindow(s.m_cmbTargetA, QString("Motor Speed")))
            << "an entry of the settings was not chosen";
        EXPECT_TRUE(ChooseThroughWindow(s.m_cmbEdgeA, 0)) << "an entry of the settings was not chosen";
        TypeThroughWindow(s.m_editLevelA, "0");
        ClickThroughWindow(s.item(CTraceSettingDlg::IDC_OK));
    });
}

inline void ChooseSpeedAndTorque(CRealtimeTraceSettingDlg& s) {
    const int addresses[] = {0x01, 0x03, 0x01, 0x22};
    QComboBox* lists[] = {s.m_cmbData1, s.m_cmbData2, s.m_cmbIO1, s.m_cmbIO2};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(ChooseDataThroughWindow(lists[i], addresses[i]))
            << "an entry of the settings was not chosen";
}

// A test's answer to a modal dialog: the trace's settings filled as above (waiting for the servo-on edge, or,
// atOnce, a capture the drive completes at once) and the realtime trace's, each confirmed; nullopt for any
// other dialog.
inline std::optional<int> FilledTraceSettings(QDialog& d, bool atOnce = false) {
    if (auto* s = dynamic_cast<CTraceSettingDlg*>(&d))
        return atOnce ? RisingSpeed(*s) : WaitForServoOnEdge(*s);
    if (auto* s = dynamic_cast<CRealtimeTraceSettingDlg*>(&d))
        return ExecWithScript(*s, [s] {
            ChooseSpeedAndTorque(*s);
            ClickThroughWindow(s->item(CRealtimeTraceSettingDlg::IDC_OK));
        });
    return std::nullopt;
}

// The folder dialog Browse opens, answered with the folder: a platform file dialog, which no input through
// the window system reaches here, so the test answers it as a modal script. nullopt for any other dialog.
inline std::optional<int> ChosenFolder(QDialog& d, const std::string& folder) {
    auto* files = qobject_cast<QFileDialog*>(&d);
    if (!files)
        return std::nullopt;
    files->selectFile(QString::fromStdString(folder));
    return int(QDialog::Accepted);
}

// Speed and torque recorded into folder (Browse, its folder dialog answered by ChosenFolder), then OK; the
// dialog's result.
inline int RecordSpeedAndTorqueInto(CRealtimeTraceSettingDlg& s, const std::string& folder) {
    return ExecWithScript(s, [&s, folder] {
        ChooseSpeedAndTorque(s);
        if (s.m_chkNoSave->isChecked())
            ClickThroughWindow(s.m_chkNoSave);
        // Browse's folder dialog is answered by the dialog hook (ChosenFolder).
        ClickThroughWindow(s.m_btnBrowse);
        ClickThroughWindow(s.item(CRealtimeTraceSettingDlg::IDC_OK));
    });
}
