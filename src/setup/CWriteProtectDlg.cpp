#include "setup/CWriteProtectDlg.h"

#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/FunctionOffer.h"
#include "shell/Globals.h"
#include "shell/LinkBack.h"
#include "platform/MessageSink.h"
#include "setup/DriveSteps.h"
#include "setup/SetupBitmaps.h"
#include "uitext/DlgTexts.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
constexpr int kPadlockFrame = 1224;
constexpr int kMessage = 1225;
constexpr int kApply = 1227;
constexpr int kPrefix = 1230;
constexpr int kSetting = 0x2003;
// The digit statics by position, rightmost first.
constexpr std::array<int, 4> kDigitIds{1235, 1234, 1233, 1231};
// The up and down buttons by position: 1236 up and 1237 down for the rightmost digit, and so on.
constexpr int kFirstStepButton = 1236;
constexpr std::array<int, 4> kColumnX{119, 101, 83, 65};

std::vector<CtlTemplate> WriteProtectControls() {
    std::vector<CtlTemplate> controls{
        {kPadlockFrame, CtlKind::Picture, 7, 7, 20, 20},
        {kMessage, CtlKind::Static, 43, 14, 128, 8, "Static"},
        {kPrefix, CtlKind::Static, 45, 42, 17, 22},
    };
    for (int position = 0; position < 4; ++position) {
        const int x = kColumnX[position];
        controls.push_back({kDigitIds[position], CtlKind::Static, x - 2, 42, 17, 22});
        controls.push_back({kFirstStepButton + 2 * position, CtlKind::Button, x, 27, 14, 14});
        controls.push_back({kFirstStepButton + 2 * position + 1, CtlKind::Button, x, 65, 14, 14});
    }
    controls.push_back({kApply, CtlKind::Button, 142, 28, 44, 51});
    return controls;
}
} // namespace

CWriteProtectDlg::CWriteProtectDlg(QWidget* parent)
    : TemplateDialog(DlgTemplate{IDD, 204, 94, "", WriteProtectControls()}, parent),
      m_btnApply(itemAs<QPushButton>(kApply)), m_stcMessage(itemAs<QLabel>(kMessage)) {
    // The window belongs to the drive it was opened for: on another drive it writes nothing. The setting
    // it shows, and compares with after Apply, is read from that drive as the window opens and again when
    // the link came back.
    m_drive = new DriveWindow(this, [this] { return ReadSetting(); });
    item(kPadlockFrame)->hide();
    m_btnApply->setFlat(true);
    SetBitmap(item(kPrefix), Bmp::kSegmentP);
    for (int position = 0; position < 4; ++position) {
        auto* digit = itemAs<QLabel>(kDigitIds[position]);
        digit->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        digit->setAlignment(Qt::AlignCenter);
        connect(itemAs<QPushButton>(kFirstStepButton + 2 * position), &QPushButton::clicked, this,
                [this, position] { StepDigit(position, 1); });
        connect(itemAs<QPushButton>(kFirstStepButton + 2 * position + 1), &QPushButton::clicked, this,
                [this, position] { StepDigit(position, -1); });
    }
    connect(m_btnApply, &QPushButton::clicked, this, &CWriteProtectDlg::OnApply);
    m_drive->Guard({m_btnApply});
    // Apply asks for the drive's function: while another feature holds it the window says so as it opens,
    // before the engineer steps a digit.
    new FunctionOffer(this, {m_btnApply}, "写保护设置", "Write protection setting");
    ShowNotRead();
}

bool CWriteProtectDlg::OnInitDialog() {
    std::string err;
    {
        CommLock::Guard hold(*g_hCommMutex);
        if (!SetDlgTextsFromXml(this, IDD, err)) {
            CommLock::UnlockAll release(*g_hCommMutex);
            ShowMessage(err, MsgIcon::Error);
            return false;
        }
        CreateDefaultDlgFont(&m_font);
        m_btnApply->setFont(m_font);
        SetBitmap(m_btnApply, Bmp::kToDrive);
        for (int position = 0; position < 4; ++position) {
            SetBitmap(item(kFirstStepButton + 2 * position), Bmp::kTriangleUp);
            SetBitmap(item(kFirstStepButton + 2 * position + 1), Bmp::kTriangleDown);
        }
    }
    // The text set from the interface file is the not-read one until the setting is read.
    ShowNotRead();
    return m_drive->ReadOnOpening();
}

bool CWriteProtectDlg::ReadSetting() {
    uint16_t value = 0;
    {
        CommLock::Guard hold(*g_hCommMutex);
        if (auto failure =
                ReadStep(DriveReg::kWriteProhibition, 1, &value, "0x212A", SiteReport(MsgIcon::Warning))) {
            ReportStep(failure);
            // Digits that were never read stay not read: Apply would write them. Digits the engineer set
            // stay as he set them.
            if (!m_bRead)
                ShowNotRead();
            return false;
        }
    }
    ShowSetting(value);
    return true;
}

void CWriteProtectDlg::ShowSetting(int value) {
    m_nReadValue = value;
    // What the engineer set on the digits stays; digits he has not touched show what the drive holds.
    if (!m_bDigitsSet)
        for (int position = 0; position < 4; ++position) {
            m_nDigit[position] = (value >> (4 * position)) & 0xF;
            ShowDigit(m_nDigit[position], position);
        }
    else {
        // Read again: the box that tells of the read names the setting kept.
        std::string digits;
        for (int position = 3; position >= 0; --position)
            digits += "0123456789ABCDEF"[m_nDigit[position] & 0xF];
        const std::string name = Tr("写保护设置", "the writing prohibition setting");
        DriveWindow::KeptByReload(name + " = " + digits);
    }
    m_bRead = true;
    for (int position = 0; position < 4; ++position)
        for (int step : {0, 1})
            item(kFirstStepButton + 2 * position + step)->setEnabled(true);
    m_stcMessage->setText(value == 1 ? Tr("写保护设置已开启!", "Writing prohibition is ON!")
                                     : Tr("写保护设置已关闭!", "Writing prohibition is OFF!"));
}

void CWriteProtectDlg::ShowNotRead() {
    // Nothing to step from: the digits come from the drive first (Apply reads them once the link is up).
    for (int position = 0; position < 4; ++position) {
        SetBitmap(item(kDigitIds[position]), Bmp::kSegmentDash);
        for (int step : {0, 1})
            item(kFirstStepButton + 2 * position + step)->setEnabled(false);
    }
    m_stcMessage->setText(Tr("写保护设置未读取", "Writing prohibition not read"));
}

void CWriteProtectDlg::ShowDigit(int value, int position) {
    if (position < 0 || position > 3)
        return;
    SetBitmap(item(kDigitIds[position]), Bmp::kSegment0 + (value & 0xF));
}

void CWriteProtectDlg::StepDigit(int position, int step) {
    if (!m_bRead)
        return;
    m_bDigitsSet = true;
    m_nDigit[position] = (m_nDigit[position] + step + 16) % 16;
    ShowDigit(m_nDigit[position], position);
}

void CWriteProtectDlg::OnApply() {
    // A modal window: with the link down it opens it again to its drive and says so; the digits set stay,
    // and only digits the engineer set are said to be kept.
    if (!LinkBack::UpOrSaid(*m_drive, m_bDigitsSet
                                          ? Tr("此窗口保留已设定的数值", "this window keeps the value set")
                                          : std::string()))
        return;
    // Digits never read from the drive are never written to it: they are read first, and said.
    if (!m_drive->MayAct())
        return;
    // The setting decides whether the drive takes a function's put-back: while another feature holds or is
    // owed the drive's function it is not changed, and the box names that feature (the digits set stay).
    if (!DriveOwner::FunctionFreeOrRefuse())
        return;
    m_nWriteValue = m_nDigit[0] + m_nDigit[1] * 16 + m_nDigit[2] * 256 + m_nDigit[3] * 4096;
    uint16_t state = 0;
    {
        CommLock::Guard hold(*g_hCommMutex);
        StepResult failure = WriteStep(kSetting, m_nWriteValue, "0x1200", SiteReport(MsgIcon::Error));
        if (!failure)
            failure =
                ReadStep(DriveReg::kWriteProhibition, 1, &state, "0x212B", SiteReport(MsgIcon::Warning));
        if (failure) {
            ReportStep(failure);
            return;
        }
    }
    if (state == m_nReadValue) {
        accept();
        return;
    }
    ShowMessage("写保护设置已改变，下次伺服上电是生效!");
}

void CWriteProtectDlg::paintEvent(QPaintEvent* event) {
    TemplateDialog::paintEvent(event);
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.drawPixmap(item(kPadlockFrame)->geometry().topLeft(), SetupBitmap(Bmp::kPadlock));
}
