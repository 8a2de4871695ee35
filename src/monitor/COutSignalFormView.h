#pragma once
// The output-signal monitor view (row 1, column 1 of the main window).

#include "monitor/CMonitorFormView.h"

class COutSignalFormView : public CMonitorFormView {
    Q_OBJECT
public:
    static constexpr int IDD = 101;
    explicit COutSignalFormView(QWidget* parent = nullptr);
};
