#include "setup/CWireCheckDlg.h"

#include "platform/ui/Lamp.h"
#include "setup/DriveSteps.h"
#include "setup/DriveText.h"
#include "setup/SetupBitmaps.h"
#include "shell/DriveWindow.h"
#include "shell/FootLine.h"
#include "shell/Globals.h"
#include "shell/PendingStops.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <cstdio>

namespace {
constexpr int kPanelFrame = 1172;
constexpr int kModelEdit = 1174;
constexpr int kModelText = 0xC800;
constexpr int kModelRegs = 8;
constexpr int kInputs = 0xE006;
constexpr int kOutputs = 0xE007;

std::vector<CtlTemplate> WireCheckControls() {
    std::vector<CtlTemplate> controls{
        {kPanelFrame, CtlKind::Picture, 98, 7, 228, 355},
        {-1, CtlKind::Static, 112, 20, 21, 8, "Model"},
        {kModelEdit, CtlKind::ReadOnlyEdit, 147, 18, 79, 14},
    };
    static constexpr int inputY[] = {83, 116, 150, 185, 218, 253, 286, 316};
    static constexpr int outputY[] = {155, 190, 225, 258, 291, 324};
    int in = 0;
    int out = 0;
    for (const CWireCheckDlg::Signal& s : CWireCheckDlg::kSignals) {
        if (s.reg == kInputs) {
            const int y = inputY[in++];
            controls.push_back({-1, CtlKind::Static, 40, y + 3, 50, 8, s.pin});
            controls.push_back({s.indicator, CtlKind::Button, 94, y, 15, 14});
        } else {
            const int y = outputY[out++];
            controls.push_back({s.indicator, CtlKind::Button, 317, y, 15, 14});
            controls.push_back({-1, CtlKind::Static, 336, y + 3, 60, 8, s.pin});
        }
    }
    return controls;
}
} // namespace

const std::array<CWireCheckDlg::Signal, 14> CWireCheckDlg::kSignals{{
    {kInputs, 0, 1176, "CN1-14"},
    {kInputs, 1, 1188, "CN1-15"},
    {kInputs, 2, 1189, "CN1-16"},
    {kInputs, 3, 1190, "CN1-17"},
    {kInputs, 4, 1191, "CN1-39"},
    {kInputs, 5, 1192, "CN1-40"},
    {kInputs, 6, 1193, "CN1-41"},
    {kInputs, 7, 2246, "CN1-42"},
    {kOutputs, 0, 1184, "CN1-7,8"},
    {kOutputs, 1, 1194, "CN1-9,10"},
    {kOutputs, 2, 1195, "CN1-11,12"},
    {kOutputs, 3, 1196, "CN1-32,33"},
    {kOutputs, 4, 2244, "CN1-34,35"},
    {kOutputs, 5, 2245, "CN1-36,37"},
}};

CWireCheckDlg::CWireCheckDlg(QWidget* parent)
    : TemplateDialog(DlgTemplate{IDD, 429, 376, "", WireCheckControls()}, parent),
      m_editModel(itemAs<QLineEdit>(kModelEdit)) {
    item(kPanelFrame)->hide();
    for (const Signal& s : kSignals)
        MakeLamp(itemAs<QPushButton>(s.indicator));
    for (QLabel* label : findChildren<QLabel*>())
        if (label->x() < item(kPanelFrame)->x())
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The window's drive's model, read as it opens and once the link is up to that drive; the poll of the
    // signals starts with it.
    m_drive = new DriveWindow(this, [this] { return ReadModel(); });
    // While the link is down the lamps cannot follow the drive: the line says so and the way on, which a
    // modal window leaves to the adapter's return or to the engineer's close.
    new FootLine(this, [this] { return LinkDownText(); });
}

QString CWireCheckDlg::LinkDownText() const {
    if (!g_bOnlineMode || g_bConnected)
        return {};
    const int slave = m_drive->Slave() != 0 ? m_drive->Slave() : PendingStops::ConnectedSlave();
    const char* text =
        m_bLampsShown
            ? Tr("与地址为%"
                 "d的驱动器的连接已断开：指示灯显示的是最后读取的信号，不是当前的信号。程序再次连接到该驱动器"
                 "后"
                 "将重新读取：请插回通讯适配器，或关闭此窗口并用在线连接连接驱动器。",
                 "The link to the drive at address %d is down: the lamps show the signals as they were last "
                 "read, not as they are now. They are read again once the program is connected to this drive "
                 "again: plug the adapter back in, or close this window and connect with Online Connect.")
            : Tr("与地址为%"
                 "d的驱动器的连接已断开：未读取任何信号。程序再次连接到该驱动器后将读取：请插回通讯适配器，"
                 "或关闭此窗口并用在线连接连接驱动器。",
                 "The link to the drive at address %d is down: no signal was read. They are read once the "
                 "program is connected to this drive again: plug the adapter back in, or close this window "
                 "and "
                 "connect with Online Connect.");
    char said[600];
    std::snprintf(said, sizeof said, text, slave);
    return QString::fromUtf8(said);
}

bool CWireCheckDlg::OnInitDialog() {
    return DriveWindow::Of(this)->ReadOnOpening();
}

bool CWireCheckDlg::ReadModel() {
    CommLock::Guard hold(*g_hCommMutex);
    uint16_t model[kModelRegs] = {};
    if (auto failure = ReadStep(kModelText, kModelRegs, model, "0x2127", SiteReport(MsgIcon::None))) {
        ReportStep(failure);
        m_editModel->setText(QString::fromUtf8(Tr("未读取", "not read")));
        return false;
    }
    m_editModel->setText(QString::fromStdString(DriveTextFromBytes(HighFirstBytes(model, kModelRegs))));
    g_bPollWireCheck = 1;
    return true;
}

void CWireCheckDlg::paintEvent(QPaintEvent* event) {
    TemplateDialog::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(item(kPanelFrame)->geometry().topLeft(), SetupBitmap(Bmp::kPanel));
}

void CWireCheckDlg::done(int result) {
    {
        CommLock::Guard hold(*g_hCommMutex);
        g_bPollWireCheck = 0;
    }
    TemplateDialog::done(result);
}

void CWireCheckDlg::PollSignals() {
    std::string errText;
    int result = ReadInputs(errText);
    if (result == 0)
        result = ReadOutputs(errText);
    // On another drive the window's foot line says why nothing is read; an answer said before is not said
    // at every period.
    if (result == 0 || result == kHoldEnded || errText.empty())
        return;
    // A lost link is reported once: by the poll that met it while the link still counted as up.
    if (LosesLink(result)) {
        if (!g_bConnected)
            return;
        NotifyLinkLost();
    }
    CommLock::UnlockAll release(*g_hCommMutex);
    ShowMessage(errText, MsgIcon::Error);
}

int CWireCheckDlg::ReadInputs(std::string& errText) {
    return ReadSignals(kInputs, "0x2128", "读取线圈状态Modbus通讯中断(0x2128)!", errText);
}

int CWireCheckDlg::ReadOutputs(std::string& errText) {
    return ReadSignals(kOutputs, "0x2129", "读取线圈状态时Modbus通讯中断(0x2129)", errText);
}

int CWireCheckDlg::ReadSignals(int reg, const char* tag, const char* timeoutText, std::string& errText) {
    uint16_t value = 0;
    const int result = ReadRegisters(reg, 1, &value);
    if (!m_pollReads.Say(reg, result))
        return result;
    // As the common report words them: a refusal as the drive's, any other 138 (no reply, a garbled one)
    // with the site's time-out text.
    if (result == EMBBADEXC)
        errText = std::string("The operation is not supported(") + tag + ")";
    else if (result == kLinkFailed && LastFailureWasRefusal())
        errText = RefusalText(LastExchangeFailure(), tag, "");
    else if (result == kLinkFailed)
        errText = timeoutText;
    else if (result != 0)
        errText = modbus_strerror(result);
    if (result != 0)
        return result;
    std::vector<std::pair<QWidget*, int>> pictures;
    for (const Signal& s : kSignals)
        if (s.reg == reg)
            pictures.emplace_back(item(s.indicator), (value >> s.bit) & 1 ? Bmp::kHi : Bmp::kLo);
    PostWindowUpdate(this, [this, pictures] {
        for (const auto& [indicator, picture] : pictures)
            SetBitmap(indicator, picture);
        m_bLampsShown = true;
    });
    return 0;
}
