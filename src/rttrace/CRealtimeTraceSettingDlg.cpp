#include "rttrace/CRealtimeTraceSettingDlg.h"

#include "link/ModbusLink.h"
#include "model/CDataFeedbackManager.h"
#include "platform/MessageSink.h"
#include "platform/ui/ColorButton.h"
#include "platform/ui/DialogRunner.h"
#include "rttrace/RealtimeSampler.h"
#include "rttrace/RealtimeTraceFeature.h"
#include "rttrace/RtAxes.h"
#include "shell/Globals.h"
#include "shell/TypedField.h"
#include "shell/UpDownButtons.h"
#include "uitext/DlgTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace {

using RtSettingD = CRealtimeTraceSettingDlg;

QWidget* RtSettingMakeColorButton(QWidget* parent) {
    return new ColorButton(parent);
}

QWidget* MakeArrows(QWidget* parent) {
    return new UpDownButtons(parent);
}

QWidget* RtSettingMakeSunken(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QWidget* MakeSlider(QWidget* parent) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setTickPosition(QSlider::TicksBothSides);
    s->setTickInterval(1);
    s->setPageStep(1);
    return s;
}

std::vector<CtlTemplate> RtSettingControls() {
    std::vector<CtlTemplate> c{
        {1459, CtlKind::GroupBox, 7, 7, 201, 131, "通道"},
        {1472, CtlKind::GroupBox, 217, 7, 230, 35, "采样"},
        {1473, CtlKind::Static, 225, 24, 45, 8, "采样周期"},
        {RtSettingD::IDC_PERIOD, CtlKind::Edit, 273, 21, 59, 14, ""},
        {RtSettingD::IDC_PERIOD_SPIN, CtlKind::Custom, 332, 21, 10, 14, "", MakeArrows},
        {0, CtlKind::Static, 346, 24, 25, 8, "(ms)"},
        {1476, CtlKind::GroupBox, 217, 45, 230, 47, "保存"},
        {RtSettingD::IDC_NO_SAVE, CtlKind::CheckBox, 243, 57, 66, 10, "不保存"},
        {RtSettingD::IDC_SAVE_DIR, CtlKind::Custom, 244, 72, 160, 14, "", RtSettingMakeSunken},
        {RtSettingD::IDC_BROWSE, CtlKind::Button, 407, 71, 35, 14, "..."},
        {1480, CtlKind::GroupBox, 217, 96, 230, 42, "重绘间隔"},
        {RtSettingD::IDC_REDRAW, CtlKind::Custom, 224, 104, 153, 27, "", MakeSlider},
        {RtSettingD::IDC_REDRAW_TEXT, CtlKind::Custom, 378, 110, 41, 14, "", RtSettingMakeSunken},
        {0, CtlKind::Static, 422, 113, 22, 8, "(Sec)"},
        {RtSettingD::IDC_OK, CtlKind::DefButton, 345, 140, 50, 14, "确定"},
        {RtSettingD::IDC_CANCEL, CtlKind::Button, 397, 140, 50, 14, "取消"},
    };
    const struct {
        int label, list, colour, y;
        const char* text;
    } rows[] = {{1461, RtSettingD::IDC_DATA1, RtSettingD::IDC_COLOR_DATA1, 23, "Data1"},
                {1463, RtSettingD::IDC_DATA2, RtSettingD::IDC_COLOR_DATA2, 50, "Data2"},
                {1468, RtSettingD::IDC_IO1, RtSettingD::IDC_COLOR_IO1, 77, "IO1"},
                {1469, RtSettingD::IDC_IO2, RtSettingD::IDC_COLOR_IO2, 104, "IO2"}};
    for (const auto& r : rows) {
        c.push_back({r.label, CtlKind::Static, 17, r.y + 3, 55, 8, r.text});
        c.push_back({r.list, CtlKind::DropList, 79, r.y, 82, 100, ""});
        c.push_back({r.colour, CtlKind::Custom, 168, r.y, 32, 14, "", RtSettingMakeColorButton});
    }
    return c;
}

const DlgTemplate kRealtimeTraceSettingTemplate{CRealtimeTraceSettingDlg::IDD, 454, 163, "实时跟踪设置", RtSettingControls()};

} // namespace

CRealtimeTraceSettingDlg::CRealtimeTraceSettingDlg(QWidget* parent)
    : TemplateDialog(kRealtimeTraceSettingTemplate, parent) {
    m_cmbData1 = itemAs<QComboBox>(IDC_DATA1);
    m_cmbData2 = itemAs<QComboBox>(IDC_DATA2);
    m_cmbIO1 = itemAs<QComboBox>(IDC_IO1);
    m_cmbIO2 = itemAs<QComboBox>(IDC_IO2);
    m_btnColorData1 = itemAs<ColorButton>(IDC_COLOR_DATA1);
    m_btnColorData2 = itemAs<ColorButton>(IDC_COLOR_DATA2);
    m_btnColorIO1 = itemAs<ColorButton>(IDC_COLOR_IO1);
    m_btnColorIO2 = itemAs<ColorButton>(IDC_COLOR_IO2);
    m_editPeriod = itemAs<QLineEdit>(IDC_PERIOD);
    m_chkNoSave = itemAs<QCheckBox>(IDC_NO_SAVE);
    m_btnBrowse = itemAs<QPushButton>(IDC_BROWSE);
    m_stcSaveDir = itemAs<QLabel>(IDC_SAVE_DIR);
    m_stcRedrawInterval = itemAs<QLabel>(IDC_REDRAW_TEXT);
    m_sliderRedraw = itemAs<QSlider>(IDC_REDRAW);

    for (int channel = 0; channel < 4; ++channel)
        connect(list(channel), &QComboBox::activated, this, [this, channel] { OnSelchangeChannel(channel); });
    connect(itemAs<UpDownButtons>(IDC_PERIOD_SPIN), &UpDownButtons::stepped, this, &RtSettingD::OnDeltaposSpin);
    connect(m_chkNoSave, &QCheckBox::clicked, this, &RtSettingD::OnBnClickedNoSave);
    connect(m_btnBrowse, &QPushButton::clicked, this, &RtSettingD::OnBnClickedBrowse);
    connect(m_sliderRedraw, &QSlider::valueChanged, this, &RtSettingD::OnRedrawSlider);
    connect(itemAs<QPushButton>(IDC_OK), &QPushButton::clicked, this, &RtSettingD::OnBnClickedOk);
    connect(itemAs<QPushButton>(IDC_CANCEL), &QPushButton::clicked, this, &RtSettingD::reject);
}

QComboBox* CRealtimeTraceSettingDlg::list(int channel) const {
    QComboBox* lists[] = {m_cmbData1, m_cmbData2, m_cmbIO1, m_cmbIO2};
    return lists[channel];
}

int* CRealtimeTraceSettingDlg::address(int channel) {
    int* addresses[] = {&m_nData1Addr, &m_nData2Addr, &m_nIO1Addr, &m_nIO2Addr};
    return addresses[channel];
}

bool CRealtimeTraceSettingDlg::OnInitDialog() {
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    if (CreateDefaultDlgFont(&m_font))
        m_chkNoSave->setFont(m_font);
    FillChannelLists();
    const std::pair<ColorButton*, QColor> swatches[] = {{m_btnColorData1, m_clrData1},
                                                        {m_btnColorData2, m_clrData2},
                                                        {m_btnColorIO1, m_clrIO1},
                                                        {m_btnColorIO2, m_clrIO2}};
    for (const auto& [button, colour] : swatches) {
        button->setAutomatic(tr("Automatic"), colour);
        button->enableOtherButton(tr("Other"));
        button->setColumnsNumber(14);
        button->setColor(colour);
    }
    m_chkNoSave->setChecked(!m_bSaveToFile);
    m_btnBrowse->setEnabled(m_bSaveToFile);
    m_stcSaveDir->setText(m_strSaveDir);
    m_editPeriod->setText(QString::number(m_nSamplePeriod));
    m_stcRedrawInterval->setText(QString::number(m_nRedrawInterval));
    const QSignalBlocker quiet(m_sliderRedraw);
    m_sliderRedraw->setRange(1, 10);
    m_sliderRedraw->setValue(m_nRedrawInterval);
    return true;
}

void CRealtimeTraceSettingDlg::FillChannelLists() {
    const CDataFeedbackManager* manager = CDataFeedbackManager::GetInstance();
    if (!manager) {
        ShowMessage("反馈数据指针为空!", MsgIcon::Error);
        return;
    }
    const int level = g_nUserLevel;
    for (QComboBox* c : {m_cmbData1, m_cmbData2}) {
        c->clear();
        for (const CDataFeedback& d : manager->m_vecDataFeedbacks)
            if (d.DataType != 2 && d.Role <= level)
                c->addItem(QString::fromStdString(d.Name), d.Address);
    }
    for (QComboBox* c : {m_cmbIO1, m_cmbIO2}) {
        c->clear();
        for (const CIOFeedback& io : manager->m_vecIOFeedbacks)
            if (io.Role <= level)
                c->addItem(QString::fromStdString(io.IOName), io.IOAddress);
    }
    // Each list selects the entry with its channel's address; the last of equal addresses wins, and no
    // match leaves the list without a selection.
    for (int channel = 0; channel < 4; ++channel) {
        QComboBox* c = list(channel);
        int selected = -1;
        for (int i = 0; i < c->count(); ++i)
            if (c->itemData(i).toInt() == *address(channel))
                selected = i;
        c->setCurrentIndex(selected);
    }
}

void CRealtimeTraceSettingDlg::OnSelchangeChannel(int channel) {
    QComboBox* c = list(channel);
    if (c->currentIndex() < 0)
        return;
    const int addr = c->currentData().toInt();
    *address(channel) = addr;
    const CDataFeedbackManager* manager = CDataFeedbackManager::GetInstance();
    if (!manager)
        return;
    if (channel < 2) {
        if (auto it = manager->m_mapDataFeedbacks.find(addr); it != manager->m_mapDataFeedbacks.end())
            m_strChannelName[channel] = QString::fromStdString(it->second.Name);
    } else if (auto it = manager->m_mapIOFeedbacks.find(addr); it != manager->m_mapIOFeedbacks.end()) {
        m_strChannelName[channel] = QString::fromStdString(it->second.IOName);
    }
}

void CRealtimeTraceSettingDlg::OnDeltaposSpin(int delta) {
    if (delta == -1)
        m_nSamplePeriod += 2;
    else if (delta == 1)
        m_nSamplePeriod = std::max(10, m_nSamplePeriod - 2);
    m_editPeriod->setText(QString::number(m_nSamplePeriod));
}

void CRealtimeTraceSettingDlg::OnBnClickedNoSave() {
    m_bSaveToFile = !m_bSaveToFile;
    m_btnBrowse->setEnabled(m_bSaveToFile);
    if (!m_bSaveToFile) {
        m_strSaveDir.clear();
        m_stcSaveDir->setText(m_strSaveDir);
    }
}

void CRealtimeTraceSettingDlg::OnBnClickedBrowse() {
    QFileDialog picker(nullptr, QStringLiteral("请选择处理结果存储路径"),
                       QString::fromStdString(RealtimeRecordFolder()));
    picker.setFileMode(QFileDialog::Directory);
    picker.setOption(QFileDialog::ShowDirsOnly);
    if (DialogRunner::run(picker) != QDialog::Accepted || picker.selectedFiles().isEmpty())
        return;
    m_strSaveDir = picker.selectedFiles().front();
    m_stcSaveDir->setText(m_strSaveDir);
}

void CRealtimeTraceSettingDlg::OnRedrawSlider(int position) {
    m_nRedrawInterval = position;
    m_stcRedrawInterval->setText(QString::number(position));
}

void CRealtimeTraceSettingDlg::OnBnClickedOk() {
    m_clrData1 = m_btnColorData1->color();
    m_clrData2 = m_btnColorData2->color();
    m_clrIO1 = m_btnColorIO1->color();
    m_clrIO2 = m_btnColorIO2->color();
    m_strSaveDir = m_stcSaveDir->text();
    m_nSamplePeriod = RtAxes::LeadingNumber(m_editPeriod->text().toStdString());
    m_nRedrawInterval = RtAxes::LeadingNumber(m_stcRedrawInterval->text().toStdString());
    for (int channel = 0; channel < 4; ++channel)
        m_strChannelName[channel] =
            list(channel)->currentIndex() >= 0 ? list(channel)->currentText() : QString();

    // Position 0 of a data list is the no-signal choice.
    if (m_cmbData1->currentIndex() <= 0) {
        ShowMessage("请选择Data1采样数据!", MsgIcon::Warning);
        return;
    }
    m_nData1Addr = m_cmbData1->currentData().toInt();
    if (m_cmbData2->currentIndex() <= 0) {
        ShowMessage("请选择Data2采样数据!", MsgIcon::Warning);
        return;
    }
    m_nData2Addr = m_cmbData2->currentData().toInt();
    m_nIO1Addr = m_cmbIO1->currentIndex() >= 0 ? m_cmbIO1->currentData().toInt() : 0;
    m_nIO2Addr = m_cmbIO2->currentIndex() >= 0 ? m_cmbIO2->currentData().toInt() : 0;
    // The drive takes the period in 125 us steps in one register; outside this range it would be 0, negative
    // or cut off, and the picture's time axis would stand still or run backwards.
    if (m_nSamplePeriod < RealtimeSampler::kMinPeriod || m_nSamplePeriod > RealtimeSampler::kMaxPeriod) {
        TypedField::Refuse(m_editPeriod, Tr("采样周期必须在1到8191ms之间!",
                                            "The sample period must lie between 1 and 8191 ms!"));
        return;
    }
    // The link must keep up with the period, or the drive laps the reader without end.
    if (const std::string problem = RealtimeSampler::PeriodProblem(m_nSamplePeriod, g_nBaudRate);
        !problem.empty()) {
        TypedField::Refuse(m_editPeriod, problem);
        return;
    }
    if (m_bSaveToFile && m_strSaveDir.isEmpty()) {
        ShowMessage("请设定文件存储路径!", MsgIcon::Warning);
        return;
    }
    accept();
}
