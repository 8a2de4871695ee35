#pragma once
// The motor installation wizard walked to a step with a motor chosen from the library. The motor tests set the
// lists and run the handlers; the whole-program tests walk it as the engineer does, through the window.

#include "common/WindowInput.h"
#include "motor/CMotorInstallGuideDlg.h"

#include <QComboBox>
#include <chrono>
#include <functional>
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

// The series and the model chosen as a person chooses them: each list opened with a click and its entry
// clicked (the wizard fills the model list when a series is chosen).
inline void ChooseMotorThroughWindow(CMotorInstallGuideDlg& wizard, const std::string& series,
                                     const std::string& model) {
    ASSERT_TRUE(ChooseThroughWindow(wizard.SeriesBox(), QString::fromStdString(series))) << series;
    ASSERT_TRUE(ChooseThroughWindow(wizard.ModelBox(), QString::fromStdString(model))) << model;
}

// How long Next may take to be offered. The motor page enables it when its chart is built, a step per timer
// tick: a loaded machine takes seconds, and a sanitizer run at four programs a core beside other work once
// took more than 30.
inline constexpr std::chrono::seconds kChartBuilt{120};

// Next clicked through the window, once it is offered, until the wizard shows the page of that step; `state`
// says what the wizard shows when it does not go on.
inline void NextThroughWindowTo(CMotorInstallGuideDlg& wizard, int step,
                                const std::function<std::string()>& state = {}) {
    QWidget* next = wizard.item(CMotorInstallGuideDlg::IDC_NEXT);
    while (wizard.m_nStep < step) {
        const int before = wizard.m_nStep;
        ASSERT_TRUE(PumpUntil([next] { return next->isVisible() && next->isEnabled(); }, kChartBuilt))
            << "Next is not offered on step " << before << (state ? "; " + state() : std::string());
        ClickThroughWindow(next);
        ASSERT_GT(wizard.m_nStep, before) << "Next stayed on step " << before
                                          << (state ? "; " + state() : std::string());
    }
}

} // namespace WizardSteps
