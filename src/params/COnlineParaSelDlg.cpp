#include "params/COnlineParaSelDlg.h"

#include "shell/Globals.h"
#include "model/CKorvexParaManger.h"
#include "params/ParamGlobals.h"
#include "platform/MessageSink.h"
#include "uitext/DlgTexts.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

const DlgTemplate kOnlineParaSelTemplate{
    COnlineParaSelDlg::IDD,
    316,
    183,
    "参数选择对话框",
    {
        {COnlineParaSelDlg::IDC_TEXT, CtlKind::Static, 11, 15, 249, 8, ""},
        {COnlineParaSelDlg::IDC_LIST, CtlKind::ListCtrl, 7, 28, 302, 129, ""},
        {COnlineParaSelDlg::IDC_CHOOSE, CtlKind::DefButton, 207, 162, 50, 14, "选择"},
        {COnlineParaSelDlg::IDC_CANCEL, CtlKind::Button, 259, 162, 50, 14, "取消"},
    },
};

} // namespace

COnlineParaSelDlg::COnlineParaSelDlg(QWidget* parent) : TemplateDialog(kOnlineParaSelTemplate, parent) {
    m_listParams = itemAs<QTreeWidget>(IDC_LIST);
    m_listParams->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listParams->setAllColumnsShowFocus(true);
    connect(m_listParams, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current)
            m_nSelectedRow = m_listParams->indexOfTopLevelItem(current);
    });
    connect(itemAs<QPushButton>(IDC_CHOOSE), &QPushButton::clicked, this, &COnlineParaSelDlg::OnChoose);
    connect(itemAs<QPushButton>(IDC_CANCEL), &QPushButton::clicked, this, &QDialog::reject);
}

COnlineParaSelDlg::~COnlineParaSelDlg() = default;

bool COnlineParaSelDlg::OnInitDialog() {
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Warning);
        return false;
    }
    m_listParams->setColumnCount(std::max(m_listParams->columnCount(), 3));
    CKorvexParaManger* manager = CKorvexParaManger::GetInstance();
    if (!manager)
        return true;
    for (const CKorvexPara& d : manager->m_vecParas) {
        const int reg = d.RegisterAddress();
        // The PnF parameters never go on a panel; a number without a register has nothing to show.
        if (g_nUserLevel < d.Role || reg < 0 || reg >= 0xF00)
            continue;
        auto* row = new QTreeWidgetItem(m_listParams);
        row->setText(0, QString::fromStdString(d.id));
        row->setText(1, QString::fromStdString(d.ParameterName));
        row->setText(2, QString::fromStdString(d.SetValue));
    }
    return true;
}

void COnlineParaSelDlg::OnChoose() {
    QTreeWidgetItem* row = m_nSelectedRow >= 0 ? m_listParams->topLevelItem(m_nSelectedRow) : nullptr;
    if (!row) {
        ShowMessage("请选择一条参数!", MsgIcon::Warning);
        return;
    }
    if (m_nTargetPanel >= 0 && m_nTargetPanel < static_cast<int>(g_strOnlineParaIds.size()))
        g_strOnlineParaIds[m_nTargetPanel] = row->text(0).toStdString();
    accept();
}
