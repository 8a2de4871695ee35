#include "setup/CAxisNameSetUp.h"

#include "shell/DialogTexts.h"
#include "shell/DriveWindow.h"
#include "shell/Globals.h"
#include "shell/LinkBack.h"
#include "setup/CAxisNameUpdDlg.h"
#include "setup/DriveSteps.h"
#include "setup/DriveText.h"
#include "setup/SetupBitmaps.h"
#include "uitext/DlgTexts.h"

#include <QEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace {
constexpr int kAxisNameSetUpList = 1199;
constexpr int kWrite = 1200;
constexpr int kIdentity = 0xC000;
constexpr int kIdentityRegs = 8;
constexpr int kAxisNameRegister = 0x3000;
constexpr int kAxisNameRegs = 16;

const DlgTemplate kAxisNameSetUpTemplate{CAxisNameSetUp::IDD,
                            315,
                            145,
                            "",
                            {
                                {1197, CtlKind::Static, 8, 9, 285, 8},
                                {kAxisNameSetUpList, CtlKind::ListCtrl, 7, 22, 301, 70},
                                {kWrite, CtlKind::Button, 137, 94, 51, 44},
                            }};

// The boxes of this dialog: English ones captioned "Message", Chinese ones with the default caption.
void AxisNameSay(const char* chinese, const char* english, MsgIcon chineseIcon = MsgIcon::Warning) {
    if (IsEnglish())
        ShowMessage(english, MsgIcon::Warning, MsgButtons::Ok, "Message");
    else
        ShowMessage(chinese, chineseIcon);
}

// The read sites report a timeout and an unsupported request with the error icon, anything else with the
// exclamation mark.
void ReportRead(StepResult failure) {
    const int r = failure->result;
    failure->report.icon = r == kLinkFailed || r == EMBBADEXC ? MsgIcon::Error : MsgIcon::Warning;
    ReportStep(failure);
}
} // namespace

CAxisNameSetUp::CAxisNameSetUp(QWidget* parent)
    : TemplateDialog(kAxisNameSetUpTemplate, parent), m_btnWrite(itemAs<QPushButton>(kWrite)),
      m_list(itemAs<QTreeWidget>(kAxisNameSetUpList)) {
    // The window belongs to the drive it was opened for: on another drive it writes nothing. What it shows
    // is read from that drive as it opens, and again when the link came back; a name typed stays.
    m_drive = new DriveWindow(this, [this] { return ReadNames(); });
    m_btnWrite->setFlat(true);
    m_list->viewport()->installEventFilter(this);
    connect(m_btnWrite, &QPushButton::clicked, this, &CAxisNameSetUp::OnWrite);
    connect(m_list, &QTreeWidget::itemChanged, this, &CAxisNameSetUp::OnItemChangedList);
    m_drive->Guard({m_btnWrite});
}

bool CAxisNameSetUp::OnInitDialog() {
    if (!LoadDialogTexts(this, IDD))
        return false;
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    SetBitmap(m_btnWrite, Bmp::kToDrive);
    CreateDefaultDlgFont(&m_font);
    m_list->setFont(m_font);
    m_btnWrite->setFont(m_font);
    // Not read, the row says so; Write reads it once the link is up (the name typed stays).
    return m_drive->ReadOnOpening();
}

bool CAxisNameSetUp::ReadNames() {
    const QString notRead = QString::fromUtf8(Tr("未读取", "not read"));
    bool nameRead = false;
    {
        CommLock::Guard hold(*g_hCommMutex);
        uint16_t identity[kIdentityRegs] = {};
        if (auto failure = ReadStep(kIdentity, kIdentityRegs, identity, "0x202D", {})) {
            ReportRead(failure);
            m_strAxisLabel = "AXIS#00:" + notRead;
        } else {
            const std::string text = DriveTextFromBytes(HighFirstBytes(identity, kIdentityRegs));
            m_strAxisLabel = "AXIS#00:" + QString::fromStdString(text);
        }
        uint16_t name[kAxisNameRegs] = {};
        if (!g_bConnected) {
            // The link went with the first read: the name is not asked for.
        } else if (auto failure = ReadStep(kAxisNameRegister, kAxisNameRegs, name, "0x202E", {})) {
            ReportRead(failure);
        } else {
            nameRead = true;
            if (!m_bNameTyped)
                m_strAxisName =
                    QString::fromStdString(DriveTextFromBytes(HighFirstBytes(name, kAxisNameRegs)));
            else
                // Read again: the box that tells of the read names the name kept.
                DriveWindow::KeptByReload(Tr("轴名称", "the axis name") + std::string(" = ") +
                                          m_strAxisName.toStdString());
        }
    }
    if (!nameRead && !m_bNameTyped)
        m_strAxisName.clear();
    m_bNameKnown = nameRead || m_bNameTyped;
    RefreshList();
    // Write writes the name typed, or the one read: with neither the window has nothing to write.
    return m_bNameKnown && g_bConnected;
}

QTreeWidgetItem* CAxisNameSetUp::Row() {
    if (m_list->topLevelItemCount() == 0)
        m_list->addTopLevelItem(new QTreeWidgetItem);
    QTreeWidgetItem* row = m_list->topLevelItem(0);
    // A new row is already user-checkable, but Qt draws no box until the row has a check state: the row
    // gets one once, so the engineer can tick it.
    if (!row->data(0, Qt::CheckStateRole).isValid()) {
        const QSignalBlocker quiet(m_list);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Unchecked);
    }
    return row;
}

void CAxisNameSetUp::RefreshList() {
    if (m_list->columnCount() < 3)
        m_list->setColumnCount(3);
    QTreeWidgetItem* row = Row();
    const QSignalBlocker quiet(m_list);
    row->setText(1, m_strAxisLabel);
    row->setText(2, m_bNameKnown ? m_strAxisName : QString::fromUtf8(Tr("未读取", "not read")));
}

bool CAxisNameSetUp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        OnDblClkList();
        return true;
    }
    return TemplateDialog::eventFilter(watched, event);
}

void CAxisNameSetUp::OnDblClkList() {
    CAxisNameUpdDlg edit;
    edit.m_strName = m_strAxisName;
    if (TemplateDialog::RunModal(edit) != QDialog::Accepted)
        return;
    if (edit.m_strName == m_strAxisName) {
        m_btnWrite->setEnabled(false);
        AxisNameSay("新名称与旧名称相同!", "Please choose a different AXIS name!", MsgIcon::Error);
        return;
    }
    m_btnWrite->setEnabled(true);
    m_strAxisName = edit.m_strName;
    m_bNameTyped = m_bNameKnown = true;
    RefreshList();
}

void CAxisNameSetUp::OnItemChangedList(QTreeWidgetItem* item, int column) {
    if (column != 0 || item->checkState(0) == m_lastCheck)
        return;
    m_lastCheck = item->checkState(0);
    m_nSelectedRow = m_lastCheck == Qt::Unchecked ? -1 : m_list->indexOfTopLevelItem(item);
}

void CAxisNameSetUp::OnWrite() {
    if (m_nSelectedRow < 0) {
        AxisNameSay("请选中你要写入的轴名称!", "Please select the item from above list!");
        return;
    }
    // A modal window: with the link down it opens it again to its drive and says so; the name typed stays.
    if (!LinkBack::UpOrSaid(*m_drive, Tr("此窗口保留已输入的轴名称", "this window keeps the axis name typed")))
        return;
    // A name neither read nor typed is never written: it is read first, and said.
    if (!m_drive->MayAct())
        return;
    const std::vector<uint16_t> words =
        HighFirstWords(DriveTextBytes(m_strAxisName.toStdString(), 2 * kAxisNameRegs), kAxisNameRegs);
    {
        CommLock::Guard hold(*g_hCommMutex);
        const int result = WriteRegisters(kAxisNameRegister, kAxisNameRegs, words.data());
        if (result != 0) {
            ReportLinkError(result, "0x0005", SiteReport(MsgIcon::Warning));
            return;
        }
    }
    AxisNameSay("轴名称写入完成", "Axis name is written to Zodavivov!");
}
