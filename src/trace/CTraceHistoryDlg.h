#pragma once
// The capture-history window: the last captures by time, each row with a tick box. A double-click on a row
// asks the trace dialog to bring that capture back; Delete asks it to remove the ticked rows. Both are
// refused while a trace runs. Created hidden with the trace dialog; closing only hides it.

#include "platform/ui/DialogTemplate.h"

#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

class CTraceHistoryDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 424, IDC_GROUP = 2314, IDC_DELETE = 2315, IDC_UNUSED = 2316, IDC_LIST = 2317 };

    explicit CTraceHistoryDlg(QWidget* parent = nullptr);

    bool OnInitDialog();
    void FillList();
    void ResetCheckFlags();
    void OnDeleteChecked();
    void OnListDblClk(int row, int column);
    void OnListItemChanged(QTreeWidgetItem* item, int column);

    std::vector<std::string> m_vecTime;
    std::vector<int> m_vecCheck;
    QTreeWidget* m_listHistory = nullptr;

signals:
    void restoreRequested(int row);
    void deleteRequested(const std::vector<int>& ascendingRows);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_bFilling = false;
};
