#include "trace/CTraceHistoryDlg.h"

#include "shell/Globals.h"
#include "platform/MessageSink.h"
#include "uitext/DlgTexts.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {
const DlgTemplate kTraceHistoryTemplate{CTraceHistoryDlg::IDD,
                            200,
                            180,
                            "Trace History",
                            {
                                {CTraceHistoryDlg::IDC_GROUP, CtlKind::GroupBox, 4, 2, 192, 152, "History"},
                                {CTraceHistoryDlg::IDC_LIST, CtlKind::ListCtrl, 10, 14, 180, 134, ""},
                                {CTraceHistoryDlg::IDC_UNUSED, CtlKind::Static, 4, 162, 10, 8, ""},
                                {CTraceHistoryDlg::IDC_DELETE, CtlKind::Button, 146, 160, 50, 14, "Delete"},
                            }};
} // namespace

CTraceHistoryDlg::CTraceHistoryDlg(QWidget* parent) : TemplateDialog(kTraceHistoryTemplate, parent) {
    setModal(false);
    item(IDC_UNUSED)->hide();
    m_listHistory = itemAs<QTreeWidget>(IDC_LIST);
    m_listHistory->setAllColumnsShowFocus(true);
    m_listHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* del = itemAs<QPushButton>(IDC_DELETE);
    del->setAutoDefault(false);
    connect(del, &QPushButton::clicked, this, &CTraceHistoryDlg::OnDeleteChecked);
    connect(m_listHistory, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it, int column) {
        OnListDblClk(m_listHistory->indexOfTopLevelItem(it), column);
    });
    connect(m_listHistory, &QTreeWidget::itemChanged, this, &CTraceHistoryDlg::OnListItemChanged);
}

bool CTraceHistoryDlg::OnInitDialog() {
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    ResetCheckFlags();
    FillList();
    return true;
}

void CTraceHistoryDlg::FillList() {
    m_bFilling = true;
    m_listHistory->clear();
    if (m_listHistory->columnCount() < 3)
        m_listHistory->setColumnCount(3);
    for (size_t i = 0; i < m_vecTime.size(); ++i) {
        auto* row = new QTreeWidgetItem;
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Unchecked);
        row->setText(1, QString::number(i + 1));
        row->setText(2, QString::fromStdString(m_vecTime[i]));
        m_listHistory->addTopLevelItem(row);
    }
    m_bFilling = false;
}

void CTraceHistoryDlg::ResetCheckFlags() {
    m_vecCheck.assign(m_vecTime.size(), 0);
}

void CTraceHistoryDlg::showEvent(QShowEvent* event) {
    TemplateDialog::showEvent(event);
    FillList();
    ResetCheckFlags();
}

void CTraceHistoryDlg::OnListItemChanged(QTreeWidgetItem* it, int column) {
    if (m_bFilling || column != 0)
        return;
    const int row = m_listHistory->indexOfTopLevelItem(it);
    if (row < 0 || row >= static_cast<int>(m_vecCheck.size()))
        return;
    const int checked = it->checkState(0) == Qt::Checked ? 1 : 0;
    if (checked == m_vecCheck[row])
        return;
    // While a trace runs the entries are not to be touched: the tick is taken back at once.
    if (g_bPollTrace) {
        m_bFilling = true;
        it->setCheckState(0, Qt::Unchecked);
        m_bFilling = false;
        m_vecCheck[row] = 0;
        return;
    }
    m_vecCheck[row] = checked;
}

void CTraceHistoryDlg::OnDeleteChecked() {
    if (g_bPollTrace) {
        ShowMessage(Tr("请先停止跟踪操作", "Please stop tracing"));
        return;
    }
    std::vector<int> rows;
    for (int i = 0; i < m_listHistory->topLevelItemCount() && i < static_cast<int>(m_vecCheck.size()); ++i)
        if (m_vecCheck[i])
            rows.push_back(i);
    if (!rows.empty())
        emit deleteRequested(rows);
}

void CTraceHistoryDlg::OnListDblClk(int row, int column) {
    if (g_bPollTrace) {
        ShowMessage(Tr("请先停止采样!", "Please stop sampling first!"));
        return;
    }
    if (row >= 0 && column != 0)
        emit restoreRequested(row);
}
