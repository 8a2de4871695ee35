#include "testrun/CJogProgramRunParaDlg.h"

#include "params/ParaValueText.h"
#include "platform/MessageSink.h"
#include "platform/ui/DropList.h"
#include "setup/DriveSteps.h"
#include "setup/LeadingInt.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/Globals.h"
#include "shell/HoldToRun.h"
#include "shell/RowWrites.h"
#include "shell/TypedField.h"
#include "testrun/CJogPragramDlg.h"
#include "uitext/DlgTexts.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace {
constexpr int kTravel = 1266;
constexpr int kSpeed = 1267;
constexpr int kAccTime = 1508;
constexpr int kWaitTime = 1509;
constexpr int kMoveCount = 1510;
constexpr int kPattern = 1511;
constexpr int kJogProgramRunParaSpeedLabel = 2238;
constexpr int kJogProgramRunParaSpeedUnit = 2251;
constexpr int kMaxPattern = 5;

const DlgTemplate kJogProgramRunParaTemplate{
    CJogProgramRunParaDlg::IDD,
    249,
    312,
    "",
    {
        {1506, CtlKind::GroupBox, 5, 5, 239, 250, "Running conditions"},
        {1507, CtlKind::Static, 12, 20, 225, 8, "Pn531:Program Jogging Travel Distance"},
        {kTravel, CtlKind::Edit, 12, 31, 80, 14},
        {-1, CtlKind::Static, 96, 34, 145, 8, "(reference)(1-1070341824)"},
        {kJogProgramRunParaSpeedLabel, CtlKind::Static, 12, 52, 225, 8},
        {kSpeed, CtlKind::Edit, 12, 63, 80, 14},
        {kJogProgramRunParaSpeedUnit, CtlKind::Static, 96, 66, 145, 8},
        {2239, CtlKind::Static, 12, 84, 225, 8, "Pn534:Program Jogging Acceleration/Declaration"},
        {kAccTime, CtlKind::Edit, 12, 95, 80, 14},
        {-1, CtlKind::Static, 96, 98, 145, 8, "(ms)(2-10000)"},
        {2240, CtlKind::Static, 12, 116, 225, 8, "Pn535:Program Jogging Waiting Time"},
        {kWaitTime, CtlKind::Edit, 12, 127, 80, 14},
        {-1, CtlKind::Static, 96, 130, 145, 8, "(ms)(0-10000)"},
        {2241, CtlKind::Static, 12, 148, 225, 8, "Pn536:Program Jogging Number of Movements"},
        {kMoveCount, CtlKind::Edit, 12, 159, 80, 14},
        {-1, CtlKind::Static, 96, 162, 145, 8, "(Times)(0-1000)(0:Infinite)"},
        {2242, CtlKind::Static, 12, 180, 225, 8, "Pn530:Program Jogging Operation Pattern"},
        {kPattern, CtlKind::DropList, 12, 191, 225, 60},
        {CJogProgramRunParaDlg::IDC_APPLY, CtlKind::Button, 182, 228, 55, 18, "Apply"},
    }};

// An entry and the parameter it goes to.
struct Entry {
    QLineEdit* edit;
    int* member;
    const char* paraId;
};
} // namespace

CJogProgramRunParaDlg::CJogProgramRunParaDlg(CJogPragramDlg* owner, QWidget* parent)
    : TemplateDialog(kJogProgramRunParaTemplate, parent), m_editTravel(itemAs<QLineEdit>(kTravel)),
      m_editSpeed(itemAs<QLineEdit>(kSpeed)), m_editAccTime(itemAs<QLineEdit>(kAccTime)),
      m_editWaitTime(itemAs<QLineEdit>(kWaitTime)), m_editMoveCount(itemAs<QLineEdit>(kMoveCount)),
      m_cboPattern(itemAs<QComboBox>(kPattern)), m_pOwner(owner) {
    setWindowFlags(Qt::Widget);
    // The patterns are sentences longer than the box: each shows whole, over three lines.
    if (auto* patterns = qobject_cast<DropList*>(m_cboPattern))
        patterns->WrapCurrentRow(3);
    connect(itemAs<QPushButton>(IDC_APPLY), &QPushButton::clicked, this, &CJogProgramRunParaDlg::OnApply);
    connect(m_cboPattern, &QComboBox::activated, this, &CJogProgramRunParaDlg::OnPatternChange);
}

bool CJogProgramRunParaDlg::OnInitDialog() {
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    ShowValues();
    return true;
}

void CJogProgramRunParaDlg::TakeValues(const CJogPragramDlg& owner) {
    m_nPattern = owner.m_nPattern;
    m_nTravel = owner.m_nTravel;
    m_nSpeed = owner.m_nSpeed;
    m_nAccTime = owner.m_nAccTime;
    m_nWaitTime = owner.m_nWaitTime;
    m_nMoveCount = owner.m_nMoveCount;
    m_nMaxSpeedMantissa = owner.m_nMaxSpeedMantissa;
    m_nMaxSpeedExponent = owner.m_nMaxSpeedExponent;
    m_nMotorKind = owner.m_nMotorKind;
}

void CJogProgramRunParaDlg::ShowValues() {
    auto* label = itemAs<QLabel>(kJogProgramRunParaSpeedLabel);
    auto* unit = itemAs<QLabel>(kJogProgramRunParaSpeedUnit);
    if (m_nMotorKind == 4) {
        label->setText(QString::fromUtf8(Tr("Pn585:程序JOG移动速度", "Pn585:Program Jogging Movement Speed")));
        unit->setText("(mm/s)(1-10000)");
    } else {
        label->setText(QString::fromUtf8(Tr("Pn533:程序JOG移动速度", "Pn533:Program Jogging Movement Speed")));
        unit->setText(m_nMotorKind == 2 ? "(min-1)(1-10000)" : "(0.1min-1)(1-10000)");
    }
    // Read again, a condition typed or chosen and not applied stays, and the box that tells of the read
    // names it; Apply checks and writes what the fields show.
    const std::string speedId = m_nMotorKind == 4 ? "Pn585" : "Pn533";
    TypedField::ShowRead(m_editTravel, std::to_string(m_nTravel), "Pn531");
    TypedField::ShowRead(m_editSpeed, std::to_string(m_nSpeed), speedId);
    TypedField::ShowRead(m_editAccTime, std::to_string(m_nAccTime), "Pn534");
    TypedField::ShowRead(m_editWaitTime, std::to_string(m_nWaitTime), "Pn535");
    TypedField::ShowRead(m_editMoveCount, std::to_string(m_nMoveCount), "Pn536");
    m_nPattern = TypedField::ShowReadChoice(m_cboPattern, m_nPattern, "Pn530");
}

void CJogProgramRunParaDlg::OnPatternChange(int index) {
    m_nPattern = index;
}

void CJogProgramRunParaDlg::OnApply() {
    // The limits checked below and the register the speed goes to were read from the drive. The entries
    // stay as typed when the link is down.
    if (m_pOwner->Drive()->RefusedWithNoLink("运行条件未写入", "the run conditions were not written", "按应用",
                                             "press Apply") ||
        !m_pOwner->Drive()->MayAct())
        return;
    // The conditions are program JOG's first writes: they go under its hold (its run's, or one taken for
    // them), and while another feature holds the drive nothing is written and the holder is named.
    const FirstWritesHold function(DriveUsers::ProgramJog);
    if (!function.ok())
        return;
    // Every entry is checked before the first write: text that is not a whole number within its parameter's
    // range is refused, never taken as 0.
    const Entry entries[] = {
        {m_editTravel, &m_nTravel, "Pn531"},
        {m_editSpeed, &m_nSpeed, m_nMotorKind == 4 ? "Pn585" : "Pn533"},
        {m_editAccTime, &m_nAccTime, "Pn534"},
        {m_editWaitTime, &m_nWaitTime, "Pn535"},
        {m_editMoveCount, &m_nMoveCount, "Pn536"},
    };
    for (const Entry& e : entries) {
        long long value = 0;
        std::string message;
        if (!ParseWholeNumber(e.edit->text(), &value))
            message =
                ParaText::NotAValueMessage(ParaText::DefinitionOf(e.paraId), e.edit->text().toStdString());
        else if (ParaText::CheckTypedValue(e.paraId, value, message))
            *e.member = static_cast<int>(value);
        if (!message.empty()) {
            TypedField::Refuse(e.edit, message, MsgIcon::Error);
            return;
        }
    }
    // A pattern the drive held outside the list leaves nothing selected: it must be chosen, not written as
    // 0xFFFF.
    const int pattern = m_cboPattern->currentIndex();
    if (pattern < 0 || pattern > kMaxPattern) {
        ShowMessage(Tr("请选择Pn530运行模式(0-5)，未写入驱动器。",
                       "Choose the Pn530 operation pattern (0-5); nothing was written to the drive."),
                    MsgIcon::Error);
        return;
    }
    m_nPattern = pattern;
    const int maxSpeed =
        MaxMotorSpeed(static_cast<uint16_t>(m_nMaxSpeedMantissa), static_cast<uint16_t>(m_nMaxSpeedExponent));
    const long long limit = m_nMotorKind == 8 ? 10LL * maxSpeed : maxSpeed;
    if (m_nSpeed > limit) {
        TypedField::Refuse(m_editSpeed,
                           std::string("The large value than the motor maximum speed is setup\n") +
                               "Program Jogging movement speed.\n\n" +
                               "Different operation from the set-up operation condition is\n" +
                               "considered.\n\n\n" + "Please check the setting.",
                           MsgIcon::Error);
        return;
    }

    {
        CommLock::Guard hold(*g_hCommMutex);
        const HeldExchanges pen(DriveResource::Function, DriveUsers::ProgramJog);
        const LinkErrorReport error = SiteReport(MsgIcon::Error);
        LinkErrorReport travelSite = error;
        travelSite.timeoutText = "Communication timeout(0x0013!";
        StepResult failure = WriteStep32(0x531, static_cast<uint32_t>(m_nTravel), "0x0013", travelSite);
        const int writes[][2] = {{m_nMotorKind == 4 ? 0x585 : 0x533, m_nSpeed},
                                 {0x534, m_nAccTime},
                                 {0x535, m_nWaitTime},
                                 {0x536, m_nMoveCount},
                                 {0x530, m_nPattern}};
        const char* tags[] = {"0x1100", "0x1101", "0x1102", "0x1103", "0x1104"};
        size_t done = failure ? 0 : 1;
        for (int i = 0; i < 5 && !failure; ++i) {
            failure = WriteStep(writes[i][0], writes[i][1], tags[i], error);
            if (!failure)
                ++done;
        }
        if (failure) {
            // The drive's program now holds the conditions written before the stop with its earlier other ones,
            // which the window does not show: Run is not offered until an Apply goes through whole, and the box
            // names what the drive holds.
            m_pOwner->m_btnRun->setEnabled(false);
            const std::vector<std::string> names = {"Pn531", entries[1].paraId, "Pn534", "Pn535", "Pn536",
                                                    "Pn530"};
            std::vector<std::string> lines{RowWrites::WrittenText({names.begin(), names.begin() + done})};
            if (!RowWrites::NotTaken(failure->failure))
                lines.push_back(Tr("驱动器是否已接受", "Whether the drive took ") + names[done] +
                                Tr("未知。", " is not known."));
            const auto notFrom = names.begin() + done + (RowWrites::NotTaken(failure->failure) ? 0 : 1);
            lines.push_back(RowWrites::NotWrittenText({notFrom, names.end()}));
            lines.push_back(Tr("再次“应用”全部写入后才可运行。", "Run is offered once Apply writes them all."));
            std::string more;
            for (const std::string& line : lines)
                if (!line.empty())
                    more += (more.empty() ? "" : "\n") + line;
            failure->report.more = more;
            // Said also when the stop lost the link: the drive holds part of the conditions.
            failure->report.testConnected = false;
            ReportStep(failure);
            return;
        }
    }

    // Written whole: the fields show what the drive holds now, and a later read keeps none of it as typed.
    ShowValues();
    m_pOwner->m_btnRun->setEnabled(true);
    m_pOwner->ShowConditions(m_nPattern, m_nTravel, m_nSpeed, m_nAccTime, m_nWaitTime, m_nMoveCount);
}

void CJogProgramRunParaDlg::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->ignore();
        return;
    }
    TemplateDialog::keyPressEvent(e);
}
