#include "params/COnlineParaSetDlg.h"

#include "model/CKorvexParaManger.h"
#include "params/COnlineParaSelDlg.h"
#include "params/ParamGlobals.h"
#include "platform/MessageSink.h"
#include "uitext/DlgTexts.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

std::vector<CtlTemplate> OnlineParaSetControls() {
    std::vector<CtlTemplate> c{
        {COnlineParaSetDlg::IDC_TEXT, CtlKind::Static, 23, 14, 283, 8, ""},
        {COnlineParaSetDlg::IDC_LIST, CtlKind::ListCtrl, 7, 27, 270, 85, ""},
        {COnlineParaSetDlg::IDOK_BUTTON, CtlKind::DefButton, 7, 117, 50, 14, "确定"},
        {COnlineParaSetDlg::IDCANCEL_BUTTON, CtlKind::Button, 62, 117, 50, 14, "取消"},
    };
    for (int r = 0; r < 5; ++r) {
        c.push_back(
            {COnlineParaSetDlg::IDC_FIRST_SET + 2 * r, CtlKind::Button, 278, 40 + 11 * r, 24, 11, "设置"});
        c.push_back({COnlineParaSetDlg::IDC_FIRST_SET + 2 * r + 1, CtlKind::Button, 305, 40 + 11 * r, 24, 11,
                     "删除"});
    }
    return c;
}

const DlgTemplate kOnlineParaSetTemplate{COnlineParaSetDlg::IDD, 339, 138, "参数设置", OnlineParaSetControls()};

} // namespace

COnlineParaSetDlg::COnlineParaSetDlg(QWidget* parent) : TemplateDialog(kOnlineParaSetTemplate, parent) {
    m_listPanels = itemAs<QTreeWidget>(IDC_LIST);
    m_listPanels->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listPanels->setAllColumnsShowFocus(true);
    for (int r = 0; r < 5; ++r) {
        connect(itemAs<QPushButton>(IDC_FIRST_SET + 2 * r), &QPushButton::clicked, this,
                [this, r] { OnSet(r); });
        connect(itemAs<QPushButton>(IDC_FIRST_SET + 2 * r + 1), &QPushButton::clicked, this,
                [this, r] { OnDelete(r); });
    }
    connect(itemAs<QPushButton>(IDOK_BUTTON), &QPushButton::clicked, this, &QDialog::accept);
    connect(itemAs<QPushButton>(IDCANCEL_BUTTON), &QPushButton::clicked, this, &QDialog::reject);
}

COnlineParaSetDlg::~COnlineParaSetDlg() = default;

bool COnlineParaSetDlg::OnInitDialog() {
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Warning);
        return false;
    }
    FillPanelList();
    return true;
}

void COnlineParaSetDlg::FillPanelList() {
    m_listPanels->clear();
    m_listPanels->setColumnCount(std::max(m_listPanels->columnCount(), 3));
    const CKorvexParaManger* manager = CKorvexParaManger::GetInstance();
    for (const std::string& id : g_strOnlineParaIds) {
        auto* row = new QTreeWidgetItem(m_listPanels);
        row->setText(0, QString::fromStdString(id));
        if (id.empty() || !manager)
            continue;
        const CKorvexPara& d = manager->FindParaConst(id);
        row->setText(1, QString::fromStdString(d.ParameterName));
        row->setText(2, QString::fromStdString(d.SetValue));
    }
}

void COnlineParaSetDlg::OnSet(int row) {
    COnlineParaSelDlg dlg;
    dlg.m_nTargetPanel = row;
    if (RunModal(dlg) == QDialog::Accepted)
        FillPanelList();
}

void COnlineParaSetDlg::OnDelete(int row) {
    if (row < 0 || row >= static_cast<int>(g_strOnlineParaIds.size()))
        return;
    g_strOnlineParaIds[row].clear();
    FillPanelList();
}
