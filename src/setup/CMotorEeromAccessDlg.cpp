#include "setup/CMotorEeromAccessDlg.h"

#include "platform/GuiThread.h"
#include "platform/MessageSink.h"
#include "setup/DriveText.h"
#include "setup/EepromImage.h"
#include "setup/EepromTransfer.h"
#include "shell/DriveOwner.h"
#include "shell/DriveWindow.h"
#include "shell/ExchangeSequence.h"
#include "shell/Globals.h"
#include "shell/LinkBack.h"
#include "shell/TypedField.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

uint16_t g_wEepromImage[64] = {};

namespace {
constexpr int kMotorEeromAccessList = 2405;
constexpr int kSerialCur = 2408;
constexpr int kSerialSet = 2409;
constexpr int kModelCur = 2412;
constexpr int kModelSet = 2414;
constexpr int kMotorEeromAccessProgress = 2417;
constexpr int kUpload = 2416;
constexpr int kDownload = 2354;

const DlgTemplate kMotorEeromAccessTemplate{CMotorEeromAccessDlg::IDD,
                            429,
                            256,
                            "Encoder EEROM Area",
                            {
                                {-1, CtlKind::GroupBox, 14, 7, 209, 233, "Motor Data Area"},
                                {kMotorEeromAccessList, CtlKind::ListCtrl, 20, 18, 197, 216},
                                {-1, CtlKind::GroupBox, 232, 7, 181, 69, "Motor Serial No Area"},
                                {2407, CtlKind::Static, 238, 25, 50, 10, "当前值："},
                                {kSerialCur, CtlKind::Edit, 292, 22, 115, 14},
                                {2410, CtlKind::Static, 238, 49, 50, 10, "设定值："},
                                {kSerialSet, CtlKind::Edit, 292, 46, 115, 14},
                                {-1, CtlKind::GroupBox, 232, 87, 181, 69, "Motor Model Area"},
                                {2413, CtlKind::Static, 238, 105, 50, 10, "当前值："},
                                {kModelCur, CtlKind::Edit, 292, 102, 115, 14},
                                {2415, CtlKind::Static, 238, 129, 50, 10, "设定值："},
                                {kModelSet, CtlKind::Edit, 292, 126, 115, 14},
                                {kMotorEeromAccessProgress, CtlKind::Progress, 235, 172, 178, 9},
                                {kUpload, CtlKind::Button, 255, 195, 52, 28, "上传"},
                                {kDownload, CtlKind::Button, 341, 195, 52, 28, "下载"},
                            }};

const QColor kNumberBack(198, 198, 255);
const QColor kGapBack(243, 243, 250);
const QColor kChangedBack(108, 238, 108);

QString EepromAccessWordText(uint16_t word) {
    return QString::fromStdString(EepromImage::WordText(word));
}

std::string SerialName() {
    return Tr("序列号", "Serial number");
}
} // namespace

CMotorEeromAccessDlg::CMotorEeromAccessDlg(QWidget* parent)
    : TemplateDialog(kMotorEeromAccessTemplate, parent), m_listData(itemAs<QTreeWidget>(kMotorEeromAccessList)),
      m_progress(itemAs<QProgressBar>(kMotorEeromAccessProgress)), m_editSerialCur(itemAs<QLineEdit>(kSerialCur)),
      m_editSerialSet(itemAs<QLineEdit>(kSerialSet)), m_editModelCur(itemAs<QLineEdit>(kModelCur)),
      m_editModelSet(itemAs<QLineEdit>(kModelSet)) {
    for (int id : {2407, 2410, 2413, 2415})
        itemAs<QLabel>(id)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_editSerialCur->setEnabled(false);
    m_editModelCur->setEnabled(false);
    connect(itemAs<QPushButton>(kUpload), &QPushButton::clicked, this, &CMotorEeromAccessDlg::OnUpload);
    connect(itemAs<QPushButton>(kDownload), &QPushButton::clicked, this, &CMotorEeromAccessDlg::OnDownload);
    m_drive = new DriveWindow(this, [this] { return ReadAgain(); });
    LinkBack::ReloadWrites(*m_drive);
    m_drive->Guard({item(kUpload), item(kDownload)});
}

bool CMotorEeromAccessDlg::MayRun() {
    return DriveOwner::FunctionFreeOrRefuse(&DriveUsers::MotorDetection);
}

bool CMotorEeromAccessDlg::OnInitDialog() {
    m_listData->setAllColumnsShowFocus(true);
    m_listData->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_progress->setRange(0, 100);
    m_progress->hide();

    const bool english = IsEnglish();
    const char* current = english ? "Current" : "当前值";
    const char* soon = english ? "Soon" : "设定值";
    m_listData->setHeaderLabels({"No.", current, soon, " ", "No.", current, soon});
    m_listData->header()->setStretchLastSection(false);
    m_listData->header()->setMinimumSectionSize(1);
    const int widths[] = {35, 65, 65, 10, 35, 65, 65};
    for (int c = 0; c < 7; ++c) {
        m_listData->setColumnWidth(c, widths[c]);
        m_listData->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    }
    if (english) {
        itemAs<QLabel>(2407)->setText("Current:");
        itemAs<QLabel>(2413)->setText("Current:");
        itemAs<QLabel>(2410)->setText("Soon:");
        itemAs<QLabel>(2415)->setText("Soon:");
        itemAs<QPushButton>(kDownload)->setText("Download");
        itemAs<QPushButton>(kUpload)->setText("Upload");
    }
    for (int r = 0; r < kRows; ++r) {
        auto* row = new QTreeWidgetItem(m_listData);
        row->setText(0, QString::asprintf("%2d", 2 * r));
        row->setText(2, EepromAccessWordText(m_wSetImage[r]));
        row->setText(3, " ");
        row->setText(4, QString::number(2 * r + 40));
        row->setText(6, EepromAccessWordText(m_wSetImage[r + 20]));
        for (int c = 0; c < 7; ++c)
            row->setTextAlignment(c, Qt::AlignCenter);
    }
    Recolour();

    OnUpload();
    m_strSerialSet = m_strSerialCur;
    TypedField::ShowRead(m_editSerialSet, m_strSerialSet.toStdString(), SerialName());
    m_editModelSet->setText(m_strModelSet);
    return true;
}

int CMotorEeromAccessDlg::UploadImage(uint16_t* image) {
    EepromTransfer::Status status = EepromTransfer::Status::Done;
    {
        CommLock::Guard hold(*g_hCommMutex);
        const HeldExchanges pen(HeldPen());
        if (auto failure = EepromTransfer::Upload(image, &status)) {
            SetReadState(ReadState::Failed);
            ReportStep(failure);
            return 0;
        }
    }
    if (status != EepromTransfer::Status::Done) {
        SetReadState(ReadState::Failed);
        ShowMessage(Tr("读取编码器EEROM失败.", "Failed to read encoder EEROM."), MsgIcon::Error);
        return 0;
    }
    ShowWords(image);
    const bool texts = EepromImage::HasTexts(image);
    SetReadState(texts ? ReadState::Marked : ReadState::NoMarker);
    m_strSerialCur = texts ? QString::fromStdString(EepromImage::SerialOf(image)) : QString();
    m_strModelCur = texts ? QString::fromStdString(EepromImage::ModelOf(image)) : QString();
    m_editSerialCur->setText(m_strSerialCur);
    m_editModelCur->setText(m_strModelCur);
    return 1;
}

int CMotorEeromAccessDlg::DownloadImage() {
    EepromTransfer::Status status = EepromTransfer::Status::Done;
    {
        CommLock::Guard hold(*g_hCommMutex);
        m_progress->setValue(0);
        m_progress->show();
        // The bar is all the engineer sees of a write that may take many seconds: the write runs off this
        // thread, which keeps painting the bar as it moves; input stays blocked until the write has ended.
        QPointer<QProgressBar> bar(m_progress);
        auto progress = [bar](int percent) {
            GuiThread::post([bar, percent] {
                if (bar)
                    bar->setValue(percent);
            });
        };
        const std::string serial = m_strSerialSet.toStdString();
        const std::string model = m_strModelSet.toStdString();
        StepResult failure{};
        // The sequence runs on another thread: its exchanges go through the hold there.
        const DrivePen held = HeldPen();
        RunExchangeSequence([&] {
            const HeldExchanges pen(held);
            failure = EepromTransfer::Download(m_wSetImage, serial, model, progress, &status);
        });
        if (failure) {
            ReportStep(failure);
            return 0;
        }
    }
    // The drive started the write and reported no end of it: the encoder may hold part of it.
    const std::string unknown = Tr("\n编码器EEROM的现有内容未知：请上传以读取。",
                                   "\nWhat the encoder EEROM holds now is not known: Upload to read it.");
    if (status == EepromTransfer::Status::Failed) {
        ShowMessage(Tr("写编码器EEROM失败.", "Failed to write encoder EEROM.") + unknown, MsgIcon::Error);
        return 0;
    }
    if (status == EepromTransfer::Status::Busy) {
        ShowMessage(Tr("写取编码器EEROM失败.", "Failed to write encoder EEROM.") + unknown, MsgIcon::Error);
        return 0;
    }
    return 1;
}

void CMotorEeromAccessDlg::OnUpload() {
    // With the link down the dialog opens it again to its drive and reads the encoder then. After the link
    // came back the refusal has read the encoder again.
    if (!LinkUp() || !m_drive->MayAct())
        return;
    if (!TakeDrive()) {
        SetReadState(ReadState::Failed);
        return;
    }
    UploadImage(g_wEepromImage);
    LeaveFunction();
}

bool CMotorEeromAccessDlg::LinkUp() {
    // What stays is worth saying only when the engineer typed something.
    const bool typed = m_editSerialSet->isModified() || m_editModelSet->isModified();
    return LinkBack::UpOrSaid(
        *m_drive, typed ? Tr("此窗口保留已输入的内容", "this window keeps what was typed in it") : std::string());
}

DrivePen CMotorEeromAccessDlg::HeldPen() {
    if (DriveOwner::Holds(DriveResource::Function, DriveUsers::MotorDetection))
        return DriveOwner::Pen(DriveResource::Function, DriveUsers::MotorDetection);
    return DriveOwner::Pen(DriveResource::Function, DriveUsers::EncoderEeprom);
}

bool CMotorEeromAccessDlg::TakeDrive() {
    // The motor installation wizard that opens this dialog may keep the drive for itself meanwhile.
    if (DriveOwner::Holds(DriveResource::Function, DriveUsers::MotorDetection))
        return true;
    return DriveOwner::TakeOrRefuse(DriveResource::Function, DriveUsers::EncoderEeprom);
}

namespace {

// A typed text longer than its field of the image is refused, not cut; empty when it fits.
std::string TextTooLong(const QLineEdit* edit, size_t field, const char* chinese, const char* english) {
    const size_t bytes = DriveTextLength(edit->text().toStdString());
    if (bytes <= field)
        return {};
    const std::string limit = std::to_string(field);
    const std::string count = std::to_string(bytes);
    return IsEnglish() ? std::string(english) + " holds at most " + limit +
                             " bytes (a Chinese character takes two); this one takes " + count +
                             ". Nothing was written."
                       : std::string(chinese) + "最多" + limit + "个字节(一个汉字占2个字节)，输入的有" +
                             count + "个字节，未写入。";
}

} // namespace

bool CMotorEeromAccessDlg::ReadAgain() {
    // The read takes the drive's function, on the window's drive only; as the window's reload it is not held
    // back by the values it replaces.
    if (!m_drive->OnItsDrive())
        return false;
    if (!TakeDrive()) {
        SetReadState(ReadState::Failed);
        return false;
    }
    const int read = UploadImage(g_wEepromImage);
    LeaveFunction();
    // A serial number left as it was read follows the encoder read now: the old one is not written to it.
    // What the engineer typed stays, and the box that tells of the read names it.
    if (read)
        TypedField::ShowRead(m_editSerialSet, m_strSerialCur.toStdString(), SerialName());
    if (m_editModelSet->text() != m_strModelSet)
        DriveWindow::KeptByReload(Tr("电机型号 = ", "Motor model = ") + m_editModelSet->text().toStdString());
    return read == 1;
}

void CMotorEeromAccessDlg::OnDownload() {
    // What Download writes beside the engineer's texts was read from the encoder: not on another drive, nor
    // from an ended session (the refusal reads it again), nor over a link that is down (it is opened again
    // and the encoder read).
    if (!LinkUp() || !m_drive->MayAct())
        return;
    for (const auto& [edit, tooLong] :
         {std::pair{m_editSerialSet, TextTooLong(m_editSerialSet, 2 * EepromImage::kSerialWords, "序列号",
                                                 "The serial number")},
          std::pair{m_editModelSet, TextTooLong(m_editModelSet, 2 * EepromImage::kModelWords, "电机型号",
                                                "The motor model")}})
        if (!tooLong.empty()) {
            TypedField::Refuse(edit, tooLong, MsgIcon::Error);
            return;
        }
    if (m_readState == ReadState::None || m_readState == ReadState::Failed) {
        ShowMessage(Tr("未能读取编码器EEROM，不能写入：请先上传。",
                       "The encoder EEROM could not be read, so nothing is written: Upload first."),
                    MsgIcon::Error);
        return;
    }
    if (m_readState == ReadState::NoMarker &&
        ShowMessage(Tr("编码器EEROM中没有电机数据标记，其序列号未知，写入将覆盖它。仍要写入吗？",
                       "The encoder EEROM holds no motor data marker, so its serial number is unknown and "
                       "the write replaces it. Write anyway?"),
                    MsgIcon::Question, MsgButtons::YesNo) != IDYES)
        return;
    if (!TakeDrive())
        return;
    m_strSerialSet = m_editSerialSet->text();
    m_strModelSet = m_editModelSet->text();
    DownloadImage();
    LeaveFunction();
}

void CMotorEeromAccessDlg::LeaveFunction() {
    CommLock::Guard hold(*g_hCommMutex);
    StepResult failure;
    {
        const DrivePen pen = HeldPen();
        const HeldExchanges held(pen);
        failure = EepromTransfer::Leave(pen.user ? *pen.user : DriveUsers::EncoderEeprom);
    }
    ReportStep(failure);
}

void CMotorEeromAccessDlg::SetReadState(ReadState state) {
    m_readState = state;
    itemAs<QPushButton>(kDownload)->setEnabled(state == ReadState::Marked || state == ReadState::NoMarker);
}

void CMotorEeromAccessDlg::ShowWords(const uint16_t* image) {
    for (int r = 0; r < kRows; ++r) {
        QTreeWidgetItem* row = m_listData->topLevelItem(r);
        row->setText(1, EepromAccessWordText(image[r]));
        row->setText(5, EepromAccessWordText(image[r + 20]));
    }
    Recolour();
}

void CMotorEeromAccessDlg::Recolour() {
    for (int r = 0; r < m_listData->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = m_listData->topLevelItem(r);
        row->setBackground(0, kNumberBack);
        row->setBackground(4, kNumberBack);
        row->setBackground(3, kGapBack);
        row->setBackground(1, Qt::white);
        row->setBackground(5, Qt::white);
        row->setBackground(2, row->text(2) == row->text(1) ? QColor(Qt::white) : kChangedBack);
        row->setBackground(6, row->text(6) == row->text(5) ? QColor(Qt::white) : kChangedBack);
    }
}
