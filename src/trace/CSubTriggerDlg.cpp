#include "trace/CSubTriggerDlg.h"

#include "platform/MessageSink.h"
#include "shell/ListGridLines.h"
#include "uitext/DlgTexts.h"

#include <QLabel>
#include <QTreeWidget>

namespace {

QWidget* TriggerSunken(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return l;
}

const DlgTemplate kSubTriggerTemplate{
    CSubTriggerDlg::IDD,
    510,
    52,
    "",
    {
        {CSubTriggerDlg::IDC_CONDITION_LABEL, CtlKind::Static, 4, 3, 112, 9, "Trigger Conditions"},
        {CSubTriggerDlg::IDC_CONDITION, CtlKind::Custom, 4, 13, 112, 11, "", TriggerSunken},
        {CSubTriggerDlg::IDC_PRETRIGGER_LABEL, CtlKind::Static, 4, 27, 112, 9, "Pre-trigger"},
        {CSubTriggerDlg::IDC_PRETRIGGER, CtlKind::Custom, 4, 37, 112, 11, "", TriggerSunken},
        {CSubTriggerDlg::IDC_LIST, CtlKind::ListCtrl, 123, 1, 381, 49, ""},
    }};

} // namespace

CSubTriggerDlg::CSubTriggerDlg() {
    BuildFromTemplate(this, kSubTriggerTemplate.controls, kSubTriggerTemplate.cx, kSubTriggerTemplate.cy, font());
    m_list = GetDlgItemAs<QTreeWidget>(this, IDC_LIST);
    m_stcCondition = GetDlgItemAs<QLabel>(this, IDC_CONDITION);
    m_stcPreTrigger = GetDlgItemAs<QLabel>(this, IDC_PRETRIGGER);
}

bool CSubTriggerDlg::OnInitDialog() {
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    SetListGridLines(m_list);
    CreateDefaultDlgFont(&m_font);
    m_list->setFont(m_font);
    return true;
}

void CSubTriggerDlg::SetTriggerRow(int row, const QString& target, const QString& level,
                                   const QString& edge) {
    // The rows come from the interface file; a file without them still gets the two rows shown.
    if (m_list->columnCount() < 4)
        m_list->setColumnCount(4);
    while (m_list->topLevelItemCount() <= row) {
        auto* it = new QTreeWidgetItem;
        it->setText(0, m_list->topLevelItemCount() == 0 ? QStringLiteral("A") : QStringLiteral("B"));
        m_list->addTopLevelItem(it);
    }
    QTreeWidgetItem* it = m_list->topLevelItem(row);
    it->setText(1, target);
    it->setText(2, level);
    it->setText(3, edge);
}
