#pragma once
// The input-signal monitor view (row 1, column 0 of the main window).

#include "monitor/CMonitorFormView.h"

class CInputSignalFormView : public CMonitorFormView {
    Q_OBJECT
public:
    static constexpr int IDD = 168;
    explicit CInputSignalFormView(QWidget* parent = nullptr);
};
