#pragma once
// The motion monitor view (row 0, column 1 of the main window).

#include "monitor/CMonitorFormView.h"

class CMotionFormView : public CMonitorFormView {
    Q_OBJECT
public:
    static constexpr int IDD = 167;
    explicit CMotionFormView(QWidget* parent = nullptr);
};
