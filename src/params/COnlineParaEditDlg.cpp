#include "params/COnlineParaEditDlg.h"

#include "link/ModbusLink.h"
#include "model/CKorvexParaManger.h"
#include "params/COnlineParaSetDlg.h"
#include "params/ParaValueText.h"
#include "params/ParamGlobals.h"
#include "params/ValueEntry.h"
#include "platform/MessageSink.h"
#include "shell/DriveWindow.h"
#include "shell/FootLine.h"
#include "shell/Globals.h"
#include "shell/WrittenValues.h"
#include "textconv/textconv.h"
#include "uitext/DlgTexts.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <chrono>
#include <thread>

namespace {

// Control ids of one panel: number, name, unit caption, unit, range caption, range, first digit, first up
// button, first down button, frame.
struct PanelIds {
    int number, name, unitCaption, unit, rangeCaption, range, digit, up, down, frame, y;
};
constexpr PanelIds kPanelIds[] = {
    {2008, 2009, 2010, 2011, 2084, 2012, 2013, 2025, 2037, 2086, 16},
    {2024, 2036, 2048, 2049, 2085, 2050, 2051, 2062, 2073, 2087, 94},
    {2089, 2090, 2091, 2092, 2093, 2094, 2095, 2106, 2117, 2088, 172},
    {2129, 2130, 2131, 2132, 2133, 2134, 2135, 2146, 2157, 2128, 250},
    {2169, 2170, 2171, 2172, 2173, 2174, 2175, 2186, 2197, 2168, 329},
};

QWidget* Arrow(QWidget* parent, Qt::ArrowType arrow) {
    auto* b = new QToolButton(parent);
    b->setArrowType(arrow);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QWidget* Sunken(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return l;
}

QWidget* DigitLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setBold(true);
    f.setPixelSize(18);
    l->setFont(f);
    return l;
}

QWidget* BlackFrame(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    return l;
}

std::vector<CtlTemplate> OnlineParaEditControls() {
    std::vector<CtlTemplate> c{{COnlineParaEditDlg::IDC_SET, CtlKind::Button, 195, 0, 50, 14, "设置"}};
    for (const PanelIds& p : kPanelIds) {
        const int y = p.y;
        c.push_back({p.frame, CtlKind::Custom, 7, y, 238, 74, "", BlackFrame});
        c.push_back({p.number, CtlKind::Custom, 12, y + 3, 37, 12, "", Sunken});
        c.push_back({p.name, CtlKind::Custom, 60, y + 3, 177, 12, "", Sunken});
        c.push_back({p.unitCaption, CtlKind::Static, 12, y + 61, 26, 8, "单位"});
        c.push_back({p.unit, CtlKind::Custom, 40, y + 59, 43, 12, "", Sunken});
        c.push_back({p.rangeCaption, CtlKind::Static, 89, y + 61, 40, 8, "(Min-Max)"});
        c.push_back({p.range, CtlKind::Custom, 130, y + 59, 107, 12, "", Sunken});
        for (int d = 0; d < OnlinePanel::kPositions; ++d) {
            const int x = 206 - 18 * d;
            c.push_back({p.digit + d, CtlKind::Custom, x, y + 27, 18, 22, "", DigitLabel});
            c.push_back({p.up + d, CtlKind::Custom, x + 1, y + 16, 17, 10, "",
                         [](QWidget* w) { return Arrow(w, Qt::UpArrow); }});
            c.push_back({p.down + d, CtlKind::Custom, x + 1, y + 49, 17, 10, "",
                         [](QWidget* w) { return Arrow(w, Qt::DownArrow); }});
        }
    }
    return c;
}

const DlgTemplate kOnlineParaEditTemplate{COnlineParaEditDlg::IDD, 252, 408, "在线参数编辑", OnlineParaEditControls()};

// What a readout position shows for its bitmap.
QString BitmapText(int bitmap) {
    if (bitmap >= 231 && bitmap <= 240)
        return QString(QChar('0' + bitmap - 231));
    if (bitmap >= 241 && bitmap <= 246)
        return QString(QChar('A' + bitmap - 241));
    if (bitmap == OnlinePanel::kBitmapMinus)
        return QStringLiteral("-");
    if (bitmap == OnlinePanel::kBitmapHex)
        return QStringLiteral("H");
    return QString();
}

const char* kBitmapProperty = "bitmap";

} // namespace

COnlineParaEditDlg::COnlineParaEditDlg(QWidget* parent, COnlineParaEditDlg** slot)
    : TemplateDialog(kOnlineParaEditTemplate, parent), m_ppSlot(slot) {
    setModal(false);
    // The template's size is the full window: a fit before the first size event needs it already.
    if (g_rcOnlineEditFull.height() == 0)
        g_rcOnlineEditFull = QRect(QPoint(), size());
    connect(itemAs<QPushButton>(IDC_SET), &QPushButton::clicked, this, &COnlineParaEditDlg::OnSetPanels);
    for (int p = 0; p < kPanels; ++p) {
        const PanelIds& ids = kPanelIds[p];
        m_upButtons.emplace_back();
        m_downButtons.emplace_back();
        m_digitStatics.emplace_back();
        for (int d = 0; d < kPositions; ++d) {
            m_upButtons[p].push_back(itemAs<QToolButton>(ids.up + d));
            m_downButtons[p].push_back(itemAs<QToolButton>(ids.down + d));
            m_digitStatics[p].push_back(itemAs<QLabel>(ids.digit + d));
            SetPositionBitmap(p, d, OnlinePanel::kBitmapBlank);
            for (int up : {1, 0}) {
                QToolButton* b = up ? m_upButtons[p][d] : m_downButtons[p][d];
                connect(b, &QToolButton::clicked, this, [this, p, d, up] {
                    StepDigit(p, d, up);
                    ShowPanelDigits(p);
                });
            }
        }
        // The leftmost position only ever holds a sign or the H.
        m_upButtons[p][kPositions - 1]->hide();
        m_downButtons[p][kPositions - 1]->hide();
        m_numberLabels.push_back(itemAs<QLabel>(ids.number));
        m_nameLabels.push_back(itemAs<QLabel>(ids.name));
        m_unitLabels.push_back(itemAs<QLabel>(ids.unit));
        m_rangeLabels.push_back(itemAs<QLabel>(ids.range));
        m_panelFrames.push_back(itemAs<QLabel>(ids.frame));
        m_panelFrames.back()->lower();
    }
    m_drive = new DriveWindow(this, [this] {
        const bool read = LoadPanels();
        ShowAllPanelDigits();
        return read;
    });
    m_drive->Guard({item(IDC_SET)});
    for (int p = 0; p < kPanels; ++p)
        for (int d = 0; d < kPositions; ++d)
            m_drive->Guard({m_upButtons[p][d], m_downButtons[p][d]});
}

COnlineParaEditDlg::~COnlineParaEditDlg() {
    ReleaseSlot();
}

void COnlineParaEditDlg::ReleaseSlot() {
    if (m_ppSlot && *m_ppSlot == this) {
        CommLock::Guard guard(*g_hCommMutex);
        *m_ppSlot = nullptr;
    }
    m_ppSlot = nullptr;
}

void COnlineParaEditDlg::reject() {
    // Modeless: closing ends the window for good. The slot is the frame's: it is let go now, because at
    // exit the frame closes this window and its own members are gone before this window is deleted.
    ReleaseSlot();
    TemplateDialog::reject();
    deleteLater();
}

bool COnlineParaEditDlg::OnInitDialog() {
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Warning);
        return false;
    }
    g_nOnlineEditPaintState = 0;
    m_drive->ReadOnOpening();
    FitToUsedPanels();
    g_nOnlineEditPaintState = 1;
    return true;
}

int COnlineParaEditDlg::DigitBitmapOf(const QLabel* digit) {
    return digit ? digit->property(kBitmapProperty).toInt() : 0;
}

void COnlineParaEditDlg::SetPositionBitmap(int panel, int position, int bitmap) {
    if (bitmap == OnlinePanel::kKeep)
        return;
    QLabel* l = m_digitStatics[panel][position];
    l->setProperty(kBitmapProperty, bitmap);
    l->setText(BitmapText(bitmap));
}

void COnlineParaEditDlg::ClearPanel(int p) {
    m_nValue[p] = 0;
    m_strValueText[p].clear();
    m_strMinText[p].clear();
    m_strMaxText[p].clear();
    for (QLabel* l : {m_numberLabels[p], m_nameLabels[p], m_unitLabels[p], m_rangeLabels[p]})
        l->clear();
    for (int d = 0; d < kPositions; ++d) {
        m_upButtons[p][d]->setVisible(d < kPositions - 1);
        m_downButtons[p][d]->setVisible(d < kPositions - 1);
        m_digitStatics[p][d]->show();
    }
}

bool COnlineParaEditDlg::LoadPanels() {
    const CKorvexParaManger* manager = CKorvexParaManger::GetInstance();
    if (!manager) {
        ShowMessage("未找到参数管理器指针!", MsgIcon::Warning);
        return false;
    }
    for (int p = 0; p < kPanels; ++p)
        ClearPanel(p);
    for (int p = 0; p < kPanels; ++p) {
        const std::string& n = g_strOnlineParaIds[p];
        if (n.empty()) {
            for (int d = 0; d < kPositions; ++d) {
                m_upButtons[p][d]->hide();
                m_downButtons[p][d]->hide();
            }
            continue;
        }
        const CKorvexPara& d = manager->FindParaConst(n);
        const int regs = std::clamp(d.ParameterLen / 2, 1, 2);
        int address = 0;
        std::string err;
        if (!api_hexchar_to_int(n.substr(std::min(n.find_first_not_of("Pn"), n.size())), address, err)) {
            ShowMessage("16位字符串转整数错误!", MsgIcon::Warning);
            return false;
        }
        uint16_t words[2] = {};
        int rc = 0;
        bool lost = false;
        {
            CommLock::Guard guard(*g_hCommMutex);
            rc = ReadRegisters(address, regs, words);
            lost = LosesLink(rc);
            ReportLinkError(rc, "0x20A9", {.timeoutText = "读取参数" + n + "时Modbus通讯中断(0x20A9)!"});
        }
        // Only a lost link ends the loading. A panel the drive answered without its value shows it not read
        // and offers no step; the others are read on.
        if (lost)
            return false;
        m_numberLabels[p]->setText(QString::fromStdString(n));
        m_unitLabels[p]->setText(QString::fromStdString(d.SetValue));
        m_rangeLabels[p]->setText(QString::fromStdString(d.MinMax));
        if (rc != 0) {
            m_nameLabels[p]->setText(QString::fromStdString(d.ParameterName) +
                                     QString::fromUtf8(Tr("（未读取）", " (not read)")));
            for (int pos = 0; pos < kPositions; ++pos) {
                m_upButtons[p][pos]->hide();
                m_downButtons[p][pos]->hide();
            }
            continue;
        }
        m_nValue[p] = ParaText::WordsValue(d, words);
        m_nameLabels[p]->setText(QString::fromStdString(d.ParameterName));
        m_strValueText[p] = ParaText::ValueText(d, m_nValue[p]);
        if (regs == 1)
            WatchWritten(address);
        if (d.Form == ParaForm::Hex) {
            // The positions the value text fills: its digits and the H left of them.
            const int length = static_cast<int>(m_strValueText[p].size());
            for (int pos = 0; pos < kPositions; ++pos) {
                const bool digit = pos < length - 1;
                m_upButtons[p][pos]->setVisible(digit && pos < kPositions - 1);
                m_downButtons[p][pos]->setVisible(digit && pos < kPositions - 1);
                m_digitStatics[p][pos]->setVisible(pos < length);
            }
            continue;
        }
        const ParaText::RangeTexts range = ParaText::SplitRangeText(d.MinMax);
        m_strMinText[p] = range.min;
        m_strMaxText[p] = range.max;
        const int sign = OnlinePanel::SignPosition(range.min, range.max);
        for (int pos = 0; pos < kPositions; ++pos) {
            m_upButtons[p][pos]->setVisible(pos < sign);
            m_downButtons[p][pos]->setVisible(pos < sign);
            m_digitStatics[p][pos]->setVisible(pos <= sign);
        }
    }
    return true;
}

void COnlineParaEditDlg::ShowPanelDigits(int p) {
    if (p < 0 || p >= kPanels)
        return;
    const int sign = OnlinePanel::SignPosition(m_strMinText[p], m_strMaxText[p]);
    const auto bitmaps = OnlinePanel::PanelBitmaps(m_strValueText[p], m_nValue[p], sign);
    for (int pos = 0; pos < kPositions; ++pos)
        SetPositionBitmap(p, pos, bitmaps[pos]);
}

// A one-register panel's value written by any window of the program (a function's default set, its put-back,
// the parameter editor) is what the drive holds now: the panel shows it, and a step goes from it. A
// two-register panel is not followed this way: its words are heard one at a time.
void COnlineParaEditDlg::WatchWritten(int address) {
    if (!m_watched.insert(address).second)
        return;
    WrittenValues::Watch(this, address, [this, address](uint16_t word) {
        const CKorvexParaManger* manager = CKorvexParaManger::GetInstance();
        if (!manager)
            return;
        for (int p = 0; p < kPanels; ++p) {
            const std::string& n = g_strOnlineParaIds[p];
            if (n.empty() || m_strValueText[p].empty())
                continue;
            const CKorvexPara& d = manager->FindParaConst(n);
            int panelAddress = 0;
            std::string err;
            if (std::clamp(d.ParameterLen / 2, 1, 2) != 1 ||
                !api_hexchar_to_int(n.substr(std::min(n.find_first_not_of("Pn"), n.size())), panelAddress, err) ||
                panelAddress != address)
                continue;
            m_nValue[p] = ParaText::WordsValue(d, &word);
            m_strValueText[p] = ParaText::ValueText(d, m_nValue[p]);
            ShowPanelDigits(p);
        }
    });
}

void COnlineParaEditDlg::ShowAllPanelDigits() {
    for (int p = 0; p < kPanels; ++p)
        ShowPanelDigits(p);
}

void COnlineParaEditDlg::StepDigit(int p, int digit, int up) {
    const CKorvexParaManger* manager = CKorvexParaManger::GetInstance();
    if (!manager || p < 0 || p >= kPanels || g_strOnlineParaIds[p].empty())
        return;
    // With no link up (the window is not modal) Online Connect is the way, also for a panel the lost link
    // left empty.
    if (m_drive->RefusedWithNoLink("未写入任何数据", "nothing was written", "试", "try again"))
        return;
    const std::string& n = g_strOnlineParaIds[p];
    const CKorvexPara& d = manager->FindParaConst(n);
    const int regs = std::clamp(d.ParameterLen / 2, 1, 2);
    int address = 0;
    std::string err;
    if (!api_hexchar_to_int(n.substr(std::min(n.find_first_not_of("Pn"), n.size())), address, err))
        return;
    // Only on the panels' drive, and only from a value read in this link session: the window reads its
    // panels again first when it is not, and the engineer steps from what they show now. A panel a lost link
    // emptied is read again with the others once the link is back.
    if (!m_drive->MayAct() || m_strValueText[p].empty())
        return;
    // Nor into a register a running function puts back when it ends: the step would not stay.
    if (const std::string owed = DriveWindow::OwedRefusal({{n, address, regs}}); !owed.empty()) {
        ShowMessage(owed, MsgIcon::Warning);
        return;
    }
    const long long old = m_nValue[p];
    long long stepped = 0;
    std::string refusal;
    if (!ValueEntry::OnlineStep(d, old, digit, up != 0, stepped, refusal)) {
        ShowMessage(refusal, MsgIcon::Warning);
        return;
    }
    m_nValue[p] = stepped;
    const std::vector<uint16_t> words = ParaText::ToWords(m_nValue[p], regs);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        CommLock::Guard guard(*g_hCommMutex);
        const int rc = WriteRegisters(address, regs, words.data());
        if (rc != 0) {
            m_nValue[p] = old;
            LinkErrorReport report{.icon = rc == kLinkFailed || rc == EMBBADEXC ? MsgIcon::Warning
                                                                                : MsgIcon::Error,
                                   .valueText = ParaText::ValueText(d, stepped)};
            const ExchangeFailure failure = LastExchangeFailure();
            // A garbled answer leaves the step unknown: the panel shows what the drive holds, read again, not
            // the value before the step.
            if (failure.kind == LinkFailure::BadReply) {
                report.failure = &failure;
                report.timeoutText = Tr("驱动器对写入", "The drive's answer to the write of ") + n +
                                     Tr("的应答有误(0x3001)。", " came back garbled(0x3001).");
                uint16_t held[2] = {};
                const int read = ReadRegisters(address, regs, held);
                if (LosesLink(read))
                    NotifyLinkLost();
                if (read == 0) {
                    m_nValue[p] = ParaText::WordsValue(d, held);
                    m_strValueText[p] = ParaText::ValueText(d, m_nValue[p]);
                    report.more =
                        Tr("面板显示伺服现在的数值。", "The panel shows the value the drive holds now.");
                } else {
                    report.more =
                        Tr("伺服是否已接受该数值未知。", "Whether the drive took the value is not known.");
                }
            }
            ReportLinkError(rc, "0x3001", report);
            return;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    m_strValueText[p] = ParaText::ValueText(d, m_nValue[p]);
}

void COnlineParaEditDlg::FitToUsedPanels() {
    if (m_panelFrames.empty())
        return;
    const int found = OnlinePanel::FirstTrailingEmptyPanel(g_strOnlineParaIds);
    int h = found < 0 ? g_rcOnlineEditFull.height() : m_panelFrames[found]->geometry().top();
    // The lines the shell shows at the window's foot (another drive's) stay below the panels in use.
    for (FootLine* line : findChildren<FootLine*>())
        if (QLabel* label = line->Label(); label->isVisibleTo(this)) {
            label->move(label->x(), h);
            h += label->height();
        }
    setFixedHeight(h);
    update();
}

void COnlineParaEditDlg::OnSetPanels() {
    // The panels are read as they are set: with no link up that is said before the engineer chooses.
    if (m_drive->RefusedWithNoLink("面板未设定", "the panels were not set", "按设定", "press Set"))
        return;
    COnlineParaSetDlg dlg;
    if (RunModal(dlg) != QDialog::Accepted)
        return;
    FitToUsedPanels();
    // Every panel read again: what the window shows is of this session.
    if (LoadPanels())
        m_drive->ValuesRead();
    ShowAllPanelDigits();
}

void COnlineParaEditDlg::paintEvent(QPaintEvent* event) {
    TemplateDialog::paintEvent(event);
    int loaded = 1;
    if (g_nOnlineEditPaintState.compare_exchange_strong(loaded, 2))
        ShowAllPanelDigits();
}

void COnlineParaEditDlg::resizeEvent(QResizeEvent* event) {
    TemplateDialog::resizeEvent(event);
    if (height() <= 0)
        return;
    if (g_rcOnlineEditFull.height() == 0)
        g_rcOnlineEditFull = QRect(QPoint(), size());
    // Whatever changed the size, the window keeps to the panels in use (a fit that changes nothing sends no
    // further size event).
    FitToUsedPanels();
}
