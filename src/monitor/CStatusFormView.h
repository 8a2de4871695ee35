#pragma once
// The status monitor view (row 0, column 0 of the main window).

#include "monitor/CMonitorFormView.h"

class CStatusFormView : public CMonitorFormView {
    Q_OBJECT
public:
    static constexpr int IDD = 166;
    explicit CStatusFormView(QWidget* parent = nullptr);
};
