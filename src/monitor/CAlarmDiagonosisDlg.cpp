#include "monitor/CAlarmDiagonosisDlg.h"

#include "shell/ExchangeLock.h"
#include "monitor/DialogLook.h"
#include "uitext/DlgTexts.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const DlgTemplate kAlarmDiagonosisTemplate{
    CAlarmDiagonosisDlg::IDD,
    298,
    293,
    "Alarm Diagnosis",
    {
        {CAlarmDiagonosisDlg::IDC_CAUSE_LABEL, CtlKind::Static, 9, 15, 45, 8, "Cause"},
        {CAlarmDiagonosisDlg::IDC_CAUSE, CtlKind::MultiEdit, 7, 27, 284, 34},
        {CAlarmDiagonosisDlg::IDC_CAUSE_COUNTER, CtlKind::Static, 221, 12, 35, 8, "Cause"},
        {CAlarmDiagonosisDlg::IDC_PREV_CAUSE, CtlKind::Button, 261, 10, 14, 14},
        {CAlarmDiagonosisDlg::IDC_NEXT_CAUSE, CtlKind::Button, 277, 10, 14, 14},
        {CAlarmDiagonosisDlg::IDC_INVESTIGATION_LABEL, CtlKind::Static, 8, 64, 77, 8, "Investigated action"},
        {CAlarmDiagonosisDlg::IDC_INVESTIGATION, CtlKind::MultiEdit, 7, 75, 284, 34},
        {CAlarmDiagonosisDlg::IDC_CORRECTION_LABEL, CtlKind::Static, 8, 112, 69, 8, "Corrective action"},
        {CAlarmDiagonosisDlg::IDC_CORRECTION, CtlKind::MultiEdit, 7, 123, 284, 34},
        {CAlarmDiagonosisDlg::IDC_MOTOR_LABEL, CtlKind::Static, 8, 160, 113, 8,
         "Motor at occurrence of alarm"},
        {CAlarmDiagonosisDlg::IDC_MOTOR_DATA, CtlKind::ListCtrl, 7, 171, 284, 112},
    },
};

// A small filled triangle pointing left or right, the picture of the two paging buttons.
QIcon Triangle(bool left) {
    QPixmap pm(10, 10);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    const QPolygonF shape = left ? QPolygonF{{8, 1}, {8, 9}, {2, 5}} : QPolygonF{{2, 1}, {2, 9}, {8, 5}};
    p.drawPolygon(shape);
    return QIcon(pm);
}

} // namespace

CAlarmDiagonosisDlg::CAlarmDiagonosisDlg(QWidget* parent)
    : TemplateDialog(kAlarmDiagonosisTemplate, parent, DialogFont()) {
    if (parent)
        setWindowFlags(Qt::Widget);
    for (int id : {IDC_CAUSE, IDC_INVESTIGATION, IDC_CORRECTION}) {
        auto* edit = itemAs<QPlainTextEdit>(id);
        edit->setReadOnly(true);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    auto* prev = itemAs<QPushButton>(IDC_PREV_CAUSE);
    auto* next = itemAs<QPushButton>(IDC_NEXT_CAUSE);
    prev->setIcon(Triangle(true));
    next->setIcon(Triangle(false));
    connect(prev, &QPushButton::clicked, this, &CAlarmDiagonosisDlg::ShowPrevCause);
    connect(next, &QPushButton::clicked, this, &CAlarmDiagonosisDlg::ShowNextCause);
}

bool CAlarmDiagonosisDlg::OnInitDialog() {
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessageUnlocked(err, MsgIcon::Error);
        return false;
    }
    ApplyReportListLook(itemAs<QTreeWidget>(IDC_MOTOR_DATA));
    return true;
}

void CAlarmDiagonosisDlg::ShowMotorData(const std::vector<int>& values) {
    auto* list = itemAs<QTreeWidget>(IDC_MOTOR_DATA);
    for (int i = 0; i < static_cast<int>(values.size()); ++i)
        if (QTreeWidgetItem* row = list->topLevelItem(i))
            row->setText(1, QString::number(values[i]));
}

void CAlarmDiagonosisDlg::SetCauses(std::vector<std::string> causes, std::vector<std::string> investigations,
                                    std::vector<std::string> corrections) {
    m_pager.Load(std::move(causes), std::move(investigations), std::move(corrections));
}

void CAlarmDiagonosisDlg::ShowFirstCause() {
    ShowPage(m_pager.First());
}

void CAlarmDiagonosisDlg::ShowPrevCause() {
    ShowPage(m_pager.Prev());
}

void CAlarmDiagonosisDlg::ShowNextCause() {
    ShowPage(m_pager.Next());
}

void CAlarmDiagonosisDlg::ShowPage(const std::optional<CausePager::Page>& page) {
    // Without causes the page keeps what it shows.
    if (!page)
        return;
    itemAs<QLabel>(IDC_CAUSE_COUNTER)->setText(QString::fromStdString(page->counter));
    itemAs<QPlainTextEdit>(IDC_CAUSE)->setPlainText(QString::fromStdString(page->cause));
    itemAs<QPlainTextEdit>(IDC_INVESTIGATION)->setPlainText(QString::fromStdString(page->investigation));
    itemAs<QPlainTextEdit>(IDC_CORRECTION)->setPlainText(QString::fromStdString(page->correction));
}
