#pragma once
// The motor installation wizard walked as the engineer walks it: a motor chosen from the library, Next up
// to a step. Shared by the motor tests and the whole-program tests.

#include "motor/CMotorInstallGuideDlg.h"

#include <QComboBox>
#include <gtest/gtest.h>
#include <string>

namespace WizardSteps {

inline void Choose(QComboBox* box, const std::string& text) {
    const int index = box->findText(QString::fromStdString(text));
    ASSERT_GE(index, 0) << text;
    box->setCurrentIndex(index);
}

inline void ChooseMotor(CMotorInstallGuideDlg& wizard, const std::string& series, const std::string& model) {
    ASSERT_NO_FATAL_FAILURE(Choose(wizard.SeriesBox(), series));
    wizard.OnSelchangeSeries();
    ASSERT_NO_FATAL_FAILURE(Choose(wizard.ModelBox(), model));
    wizard.OnSelchangeModel();
}

// Next until the wizard shows the page of that step.
inline void NextTo(CMotorInstallGuideDlg& wizard, int step) {
    while (wizard.m_nStep < step) {
        const int before = wizard.m_nStep;
        wizard.OnNext();
        ASSERT_GT(wizard.m_nStep, before) << "Next stayed on step " << before;
    }
}

} // namespace WizardSteps
