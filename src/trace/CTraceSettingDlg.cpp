#include "trace/CTraceSettingDlg.h"

#include "model/CDataFeedbackManager.h"
#include "platform/MessageSink.h"
#include "platform/ui/ColorButton.h"
#include "platform/ui/DialogRunner.h"
#include "shell/Globals.h"
#include "shell/TypedField.h"
#include "shell/UpDownButtons.h"
#include "trace/TraceCodes.h"
#include "trace/TraceColors.h"
#include "trace/TraceSettings.h"
#include "uitext/DlgTexts.h"
#include "uitext/XmlConventions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using SettingD = CTraceSettingDlg;

// The fixed IO list positions every preset puts on IO1 and IO2.
constexpr int kPresetIO1 = 30;
constexpr int kPresetIO2 = 38;
constexpr int kPresetValues = 11;
constexpr int kTraceSettingMaxCycle = TraceSettings::kMaxSamplingCycle; // the 16-bit sampling cycle register
constexpr uint32_t kAutomaticColor = 0xFF00FF;

// Label ids of the template's texts; the interface file addresses them.
enum {
    IDC_AUTO_LABEL = 1600,
    IDC_SAMPLING_GROUP,
    IDC_US_LABEL,
    IDC_TIMES_LABEL,
    IDC_EQUALS_LABEL,
    IDC_OBJECTS_GROUP,
    IDC_ANALOG_GROUP,
    IDC_DATA1_LABEL,
    IDC_DATA2_LABEL,
    IDC_DATA3_LABEL,
    IDC_IO_GROUP,
    IDC_IO1_LABEL,
    IDC_IO2_LABEL,
    IDC_IO3_LABEL,
    IDC_TRIGGER_GROUP,
    IDC_CONDITION_LABEL,
    IDC_PRETRIGGER_LABEL,
    IDC_PERCENT_LABEL,
    IDC_A_GROUP,
    IDC_A_TARGET_LABEL,
    IDC_A_LEVEL_LABEL,
    IDC_A_EDGE_LABEL,
    IDC_B_GROUP,
    IDC_B_TARGET_LABEL,
    IDC_B_LEVEL_LABEL,
    IDC_B_EDGE_LABEL,
};

QWidget* SettingMakeColorButton(QWidget* parent) {
    return new ColorButton(parent);
}
QWidget* MakeSpin(QWidget* parent) {
    return new UpDownButtons(parent);
}
QWidget* MakeSunken(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return l;
}

std::vector<CtlTemplate> Controls() {
    std::vector<CtlTemplate> c{
        {IDC_AUTO_LABEL, CtlKind::Static, 8, 10, 52, 9, "Auto Setting"},
        {SettingD::IDC_PRESET, CtlKind::DropList, 62, 8, 150, 100, ""},
        {SettingD::IDC_SET, CtlKind::Button, 216, 7, 44, 14, "Set"},
        {IDC_SAMPLING_GROUP, CtlKind::GroupBox, 280, 0, 270, 30, "Sampling Setting"},
        {SettingD::IDC_SAMPLING_TIME, CtlKind::Edit, 288, 12, 44, 12, ""},
        {SettingD::IDC_SAMPLING_SPIN, CtlKind::Custom, 333, 12, 9, 12, "", MakeSpin},
        {IDC_US_LABEL, CtlKind::Static, 345, 14, 18, 9, "(us)"},
        {IDC_TIMES_LABEL, CtlKind::Static, 366, 14, 8, 9, "x"},
        {SettingD::IDC_SAMPLE_COUNT, CtlKind::DropList, 376, 12, 44, 60, ""},
        {IDC_EQUALS_LABEL, CtlKind::Static, 424, 14, 8, 9, "="},
        {SettingD::IDC_TOTAL_TIME, CtlKind::Custom, 434, 12, 80, 12, "", MakeSunken},
        {IDC_OBJECTS_GROUP, CtlKind::GroupBox, 4, 32, 272, 222, "Trace objects setting"},
        {SettingD::IDC_HIGH_PRECISION, CtlKind::CheckBox, 10, 44, 262, 10,
         "High-precision trace(The time required to trace will be reduced to a half)"},
        {IDC_ANALOG_GROUP, CtlKind::GroupBox, 10, 58, 260, 88, "Analog"},
        {IDC_IO_GROUP, CtlKind::GroupBox, 10, 152, 260, 96, "IO"},
        {IDC_TRIGGER_GROUP, CtlKind::GroupBox, 280, 32, 270, 222, "Trigger setting"},
        {IDC_CONDITION_LABEL, CtlKind::Static, 288, 47, 60, 9, "Trigger Condition"},
        {SettingD::IDC_CONDITION, CtlKind::DropList, 350, 45, 120, 60, ""},
        {IDC_PRETRIGGER_LABEL, CtlKind::Static, 288, 65, 60, 9, "Pre-trigger"},
        {SettingD::IDC_PRETRIGGER, CtlKind::Edit, 350, 63, 40, 12, ""},
        {SettingD::IDC_PRETRIGGER_SPIN, CtlKind::Custom, 391, 63, 9, 12, "", MakeSpin},
        {IDC_PERCENT_LABEL, CtlKind::Static, 403, 65, 16, 9, "(%)"},
    };
    const int dataIds[3] = {SettingD::IDC_DATA1, SettingD::IDC_DATA2, SettingD::IDC_DATA3};
    const int dataColors[3] = {SettingD::IDC_COLOR_DATA1, SettingD::IDC_COLOR_DATA2, SettingD::IDC_COLOR_DATA3};
    const int dataLabels[3] = {IDC_DATA1_LABEL, IDC_DATA2_LABEL, IDC_DATA3_LABEL};
    const int ioIds[3] = {SettingD::IDC_IO1, SettingD::IDC_IO2, SettingD::IDC_IO3};
    const int ioColors[3] = {SettingD::IDC_COLOR_IO1, SettingD::IDC_COLOR_IO2, SettingD::IDC_COLOR_IO3};
    const int ioLabels[3] = {IDC_IO1_LABEL, IDC_IO2_LABEL, IDC_IO3_LABEL};
    static const char* const kDataNames[3] = {"Data1", "Data2", "Data3"};
    static const char* const kIONames[3] = {"IO1", "IO2", "IO3"};
    for (int k = 0; k < 3; ++k) {
        const int y = 72 + 24 * k;
        c.push_back({dataLabels[k], CtlKind::Static, 16, y + 2, 26, 9, kDataNames[k]});
        c.push_back({dataIds[k], CtlKind::DropList, 44, y, 168, 160, ""});
        c.push_back({dataColors[k], CtlKind::Custom, 218, y - 1, 44, 14, "", SettingMakeColorButton});
        const int yIO = 166 + 26 * k;
        c.push_back({ioLabels[k], CtlKind::Static, 16, yIO + 2, 26, 9, kIONames[k]});
        c.push_back({ioIds[k], CtlKind::DropList, 44, yIO, 168, 160, ""});
        c.push_back({ioColors[k], CtlKind::Custom, 218, yIO - 1, 44, 14, "", SettingMakeColorButton});
    }
    // Trigger A and trigger B: the same rows, 80 units apart.
    struct Group {
        int group, targetLabel, levelLabel, edgeLabel, target, level, spin, edge, axis;
        const char* title;
    };
    const Group groups[2] = {
        {IDC_A_GROUP, IDC_A_TARGET_LABEL, IDC_A_LEVEL_LABEL, IDC_A_EDGE_LABEL, SettingD::IDC_TARGET_A,
         SettingD::IDC_LEVEL_A, SettingD::IDC_LEVEL_A_SPIN, SettingD::IDC_EDGE_A, SettingD::IDC_AXIS_A, "Trigger A"},
        {IDC_B_GROUP, IDC_B_TARGET_LABEL, IDC_B_LEVEL_LABEL, IDC_B_EDGE_LABEL, SettingD::IDC_TARGET_B,
         SettingD::IDC_LEVEL_B, SettingD::IDC_LEVEL_B_SPIN, SettingD::IDC_EDGE_B, SettingD::IDC_AXIS_B, "Trigger B"},
    };
    for (int g = 0; g < 2; ++g) {
        const Group& x = groups[g];
        const int y = 82 + 86 * g;
        c.push_back({x.group, CtlKind::GroupBox, 286, y, 258, 80, x.title});
        c.push_back({x.targetLabel, CtlKind::Static, 294, y + 16, 44, 9, "Target"});
        c.push_back({x.target, CtlKind::DropList, 340, y + 14, 196, 100, ""});
        c.push_back({x.levelLabel, CtlKind::Static, 294, y + 36, 44, 9, "Level"});
        c.push_back({x.level, CtlKind::Edit, 340, y + 34, 60, 12, ""});
        c.push_back({x.spin, CtlKind::Custom, 401, y + 34, 9, 12, "", MakeSpin});
        c.push_back({x.edgeLabel, CtlKind::Static, 294, y + 56, 44, 9, "Edge"});
        c.push_back({x.edge, CtlKind::DropList, 340, y + 54, 120, 80, ""});
        c.push_back({x.axis, CtlKind::DropList, 466, y + 54, 70, 60, ""});
    }
    c.push_back({SettingD::IDC_OK, CtlKind::DefButton, 440, 264, 52, 16, "OK"});
    c.push_back({SettingD::IDC_CANCEL, CtlKind::Button, 498, 264, 52, 16, "Cancel"});
    return c;
}

const DlgTemplate kTraceSettingTemplate{CTraceSettingDlg::IDD, 557, 288, "Trace Setting", Controls()};

int SettingNumber(const QLineEdit* edit) {
    return XmlConventions::ReadDecimal(edit->text().toUtf8().constData());
}

void SetNumber(QLineEdit* edit, int value) {
    edit->setText(QString::number(value));
}

// Selects a position when the list has it; another position leaves the list as it is.
void SelectPosition(QComboBox* combo, int position) {
    if (position >= 0 && position < combo->count())
        combo->setCurrentIndex(position);
}

} // namespace

CTraceSettingDlg::CTraceSettingDlg(QWidget* parent) : TemplateDialog(kTraceSettingTemplate, parent) {
    const int dataIds[3] = {IDC_DATA1, IDC_DATA2, IDC_DATA3};
    const int dataColors[3] = {IDC_COLOR_DATA1, IDC_COLOR_DATA2, IDC_COLOR_DATA3};
    const int ioIds[3] = {IDC_IO1, IDC_IO2, IDC_IO3};
    const int ioColors[3] = {IDC_COLOR_IO1, IDC_COLOR_IO2, IDC_COLOR_IO3};
    for (int k = 0; k < 3; ++k) {
        m_cmbData[k] = itemAs<QComboBox>(dataIds[k]);
        m_btnColorData[k] = itemAs<ColorButton>(dataColors[k]);
        m_cmbIO[k] = itemAs<QComboBox>(ioIds[k]);
        m_btnColorIO[k] = itemAs<ColorButton>(ioColors[k]);
        connect(m_cmbData[k], &QComboBox::activated, this, [this, k] { OnSelChangeData(k); });
        connect(m_cmbIO[k], &QComboBox::activated, this, [this, k] { OnSelChangeIO(k); });
    }
    m_cmbPreset = itemAs<QComboBox>(IDC_PRESET);
    m_cmbCondition = itemAs<QComboBox>(IDC_CONDITION);
    m_cmbTargetA = itemAs<QComboBox>(IDC_TARGET_A);
    m_editLevelA = itemAs<QLineEdit>(IDC_LEVEL_A);
    m_cmbEdgeA = itemAs<QComboBox>(IDC_EDGE_A);
    m_editPreTrigger = itemAs<QLineEdit>(IDC_PRETRIGGER);
    m_cmbTargetB = itemAs<QComboBox>(IDC_TARGET_B);
    m_editLevelB = itemAs<QLineEdit>(IDC_LEVEL_B);
    m_cmbEdgeB = itemAs<QComboBox>(IDC_EDGE_B);
    m_cmbAxisA = itemAs<QComboBox>(IDC_AXIS_A);
    m_cmbAxisB = itemAs<QComboBox>(IDC_AXIS_B);
    m_cmbSampleCount = itemAs<QComboBox>(IDC_SAMPLE_COUNT);
    m_editSamplingTime = itemAs<QLineEdit>(IDC_SAMPLING_TIME);
    m_chkHighPrecision = itemAs<QCheckBox>(IDC_HIGH_PRECISION);
    m_stcTotalTime = itemAs<QLabel>(IDC_TOTAL_TIME);
    m_spinLevelA = itemAs<UpDownButtons>(IDC_LEVEL_A_SPIN);
    m_spinLevelB = itemAs<UpDownButtons>(IDC_LEVEL_B_SPIN);
    // The axis label lists are never shown; their selected texts are handed back.
    m_cmbAxisA->hide();
    m_cmbAxisB->hide();

    for (int id : {IDC_SET, IDC_CANCEL})
        itemAs<QPushButton>(id)->setAutoDefault(false);
    connect(itemAs<QPushButton>(IDC_OK), &QPushButton::clicked, this, &CTraceSettingDlg::OnClickedOk);
    connect(itemAs<QPushButton>(IDC_CANCEL), &QPushButton::clicked, this, &QDialog::reject);
    connect(itemAs<QPushButton>(IDC_SET), &QPushButton::clicked, this, &CTraceSettingDlg::OnClickedSetPreset);
    connect(m_chkHighPrecision, &QCheckBox::clicked, this, &CTraceSettingDlg::OnClickedHighPrecision);
    connect(itemAs<UpDownButtons>(IDC_SAMPLING_SPIN), &UpDownButtons::stepped, this,
            &CTraceSettingDlg::OnDeltaPosSamplingTime);
    connect(m_spinLevelA, &UpDownButtons::stepped, this, &CTraceSettingDlg::OnDeltaPosLevelA);
    connect(m_spinLevelB, &UpDownButtons::stepped, this, &CTraceSettingDlg::OnDeltaPosLevelB);
    connect(itemAs<UpDownButtons>(IDC_PRETRIGGER_SPIN), &UpDownButtons::stepped, this,
            &CTraceSettingDlg::OnDeltaPosPreTrigger);
    connect(m_cmbCondition, &QComboBox::activated, this, &CTraceSettingDlg::OnSelChangeCondition);
    connect(m_cmbTargetA, &QComboBox::activated, this, &CTraceSettingDlg::OnSelChangeTargetA);
    connect(m_cmbTargetB, &QComboBox::activated, this, &CTraceSettingDlg::OnSelChangeTargetB);
    connect(m_cmbEdgeA, &QComboBox::activated, this, &CTraceSettingDlg::OnSelChangeEdgeA);
    connect(m_cmbEdgeB, &QComboBox::activated, this, &CTraceSettingDlg::OnSelChangeEdgeB);
}

int CTraceSettingDlg::DoModal() {
    EnsureInit();
    return DialogRunner::run(*this);
}

bool CTraceSettingDlg::OnInitDialog() {
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    if (!FillDataLists()) {
        ShowMessage("初始化反馈数据出错!", MsgIcon::Error);
        return false;
    }
    SelectDataChannels();
    if (!FillIOLists()) {
        ShowMessage("初始化反馈IO数据出错!", MsgIcon::Error);
        return false;
    }
    m_chkHighPrecision->setChecked(m_bHighPrecision != 0);
    ShowSamplingTime();
    SelectIOChannels();
    m_cmbCondition->setCurrentIndex(m_nCondition >= 0 && m_nCondition < m_cmbCondition->count() ? m_nCondition
                                                                                                : -1);
    // The condition rule runs before the target lists exist: with condition 2 it clears trigger B first.
    ApplyConditionRule();
    FillTriggerTargets();
    ApplyTargetRule();
    SetNumber(m_editLevelA, m_nLevelA);
    SetNumber(m_editLevelB, m_nLevelB);
    m_cmbEdgeA->setCurrentIndex(TraceCode::PositionOfEdgeCode(m_nEdgeA));
    m_cmbEdgeB->setCurrentIndex(TraceCode::PositionOfEdgeCode(m_nEdgeB));
    SetDlgFontsAndMapsFromXml(this, IDD, &m_mapPresets, err);

    auto setUp = [](ColorButton* b, uint32_t colour) {
        b->setAutomatic(tr("Automatic"), ColorFromRef(kAutomaticColor));
        b->enableOtherButton(tr("Other"));
        b->setColumnsNumber(14);
        b->setColor(ColorFromRef(colour));
    };
    for (int k = 0; k < 3; ++k) {
        setUp(m_btnColorData[k], m_colors[k]);
        setUp(m_btnColorIO[k], m_colors[3 + k]);
    }
    return true;
}

bool CTraceSettingDlg::FillDataLists() {
    const CDataFeedbackManager* manager = CDataFeedbackManager::GetInstance();
    if (!manager)
        return false;
    for (int k = 0; k < 3; ++k) {
        QComboBox* list = m_cmbData[k];
        list->clear();
        // The high-precision signals have no no-signal entry of their own; the first definition stands in.
        if (m_bHighPrecision && !manager->m_vecDataFeedbacks.empty())
            list->addItem(QString::fromStdString(manager->m_vecDataFeedbacks.front().Name), 0);
        for (const CDataFeedback& d : manager->m_vecDataFeedbacks) {
            if (d.Role > g_nUserLevel || (d.DataType == 2) != (m_bHighPrecision != 0))
                continue;
            list->addItem(QString::fromStdString(d.Name), d.Address);
        }
        const int found = list->findText(m_strDataName[k], Qt::MatchFixedString);
        list->setCurrentIndex(found >= 0 ? found : (list->count() ? 0 : -1));
    }
    return true;
}

bool CTraceSettingDlg::FillIOLists() {
    const CDataFeedbackManager* manager = CDataFeedbackManager::GetInstance();
    if (!manager || manager->m_vecIOFeedbacks.empty())
        return false;
    for (QComboBox* list : m_cmbIO) {
        list->clear();
        for (const CIOFeedback& io : manager->m_vecIOFeedbacks)
            if (io.Role <= g_nUserLevel)
                list->addItem(QString::fromStdString(io.IOName), io.IOAddress);
    }
    return true;
}

void CTraceSettingDlg::SelectDataChannels() {
    for (int k = 0; k < 3; ++k) {
        QComboBox* list = m_cmbData[k];
        for (int i = 0; i < list->count(); ++i) {
            if (list->itemData(i).toInt() == m_nDataAddr[k]) {
                list->setCurrentIndex(i);
                m_strDataName[k] = list->itemText(i);
            }
        }
    }
}

void CTraceSettingDlg::SelectIOChannels() {
    // An address no entry carries leaves the list at its no-signal entry.
    for (int k = 0; k < 3; ++k) {
        QComboBox* list = m_cmbIO[k];
        list->setCurrentIndex(list->count() ? 0 : -1);
        for (int i = 0; i < list->count(); ++i)
            if (list->itemData(i).toInt() == m_nIOAddr[k])
                list->setCurrentIndex(i);
    }
}

std::array<QString, 6> CTraceSettingDlg::ChannelTexts() const {
    std::array<QString, 6> texts;
    for (int k = 0; k < 3; ++k) {
        texts[k] = m_cmbData[k]->currentText();
        texts[3 + k] = m_cmbIO[k]->currentText();
    }
    return texts;
}

void CTraceSettingDlg::FillTargetLists() {
    const QString none = QString::fromStdString(TraceCode::NoTriggerText());
    for (QComboBox* target : {m_cmbTargetA, m_cmbTargetB}) {
        target->clear();
        target->addItem(none);
    }
    for (int k = 0; k < 6; ++k) {
        const QComboBox* list = k < 3 ? m_cmbData[k] : m_cmbIO[k - 3];
        if (list->currentIndex() <= 0)
            continue;
        for (QComboBox* target : {m_cmbTargetA, m_cmbTargetB})
            target->addItem(list->currentText());
    }
}

void CTraceSettingDlg::FillTriggerTargets() {
    FillTargetLists();
    const std::array<QString, 6> texts = ChannelTexts();
    auto select = [&](QComboBox* target, int word) {
        target->setCurrentIndex(0);
        if (word == 0)
            return;
        const int channel = TraceCode::ChannelIndexOfCode(TraceCode::ChannelOfWord(word));
        if (channel < 0)
            return;
        const int found = target->findText(texts[channel], Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found > 0)
            target->setCurrentIndex(found);
    };
    select(m_cmbTargetA, m_nTriggerA);
    select(m_cmbTargetB, m_nTriggerB);
}

void CTraceSettingDlg::RebuildTriggerTargets() {
    const QString keptA = m_cmbTargetA->currentIndex() > 0 ? m_cmbTargetA->currentText() : QString();
    const QString keptB = m_cmbTargetB->currentIndex() > 0 ? m_cmbTargetB->currentText() : QString();
    FillTargetLists();
    for (auto [target, kept] : {std::pair{m_cmbTargetA, keptA}, std::pair{m_cmbTargetB, keptB}}) {
        const int found =
            kept.isEmpty() ? -1 : target->findText(kept, Qt::MatchExactly | Qt::MatchCaseSensitive);
        target->setCurrentIndex(found > 0 ? found : 0);
    }
    if (m_cmbTargetA->currentIndex() == 0)
        m_editPreTrigger->setText(QStringLiteral("0"));
}

void CTraceSettingDlg::SetAControls(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_cmbAxisA, m_editLevelA, m_spinLevelA, m_cmbEdgeA})
        w->setEnabled(on);
}

void CTraceSettingDlg::SetBControls(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_cmbAxisB, m_editLevelB, m_spinLevelB, m_cmbEdgeB})
        w->setEnabled(on);
}

void CTraceSettingDlg::ApplyConditionRule() {
    SetNumber(m_editPreTrigger, m_nPreTrigger);
    const int condition = m_nCondition < 0 ? 0 : m_nCondition;
    m_editPreTrigger->setEnabled(condition >= 1);
    m_cmbTargetA->setEnabled(true);
    SetAControls(condition >= 1);
    m_cmbTargetB->setEnabled(condition >= 1);
    if (condition >= 2) {
        m_nTriggerB = 0;
        m_cmbTargetB->setCurrentIndex(m_cmbTargetB->count() ? 0 : -1);
    }
    SetBControls(condition >= 2);
}

void CTraceSettingDlg::ApplyTargetRule() {
    const bool a = m_cmbTargetA->currentIndex() > 0;
    SetAControls(a);
    m_editPreTrigger->setEnabled(a);
    if (!a)
        m_editPreTrigger->setText(QStringLiteral("0"));
    SetBControls(m_cmbTargetB->currentIndex() > 0);
}

void CTraceSettingDlg::ShowSamplingTime() {
    const int samplingTime = m_nCycle * 125;
    const int count = m_bHighPrecision ? 500 : 1000;
    SetNumber(m_editSamplingTime, samplingTime);
    m_cmbSampleCount->clear();
    m_cmbSampleCount->addItem(QString::number(count));
    m_cmbSampleCount->setCurrentIndex(0);
    m_stcTotalTime->setText(QString::asprintf("%.3fms", static_cast<double>(samplingTime) * count / 1000));
}

void CTraceSettingDlg::OnDeltaPosSamplingTime(int delta) {
    int value = SettingNumber(m_editSamplingTime);
    if (delta < 0)
        value += 125;
    else
        value = value - 125 < 125 ? 125 : value - 125;
    m_nCycle = value / 125;
    ShowSamplingTime();
}

void CTraceSettingDlg::OnDeltaPosLevelA(int delta) {
    SetNumber(m_editLevelA, SettingNumber(m_editLevelA) - delta);
}

void CTraceSettingDlg::OnDeltaPosLevelB(int delta) {
    SetNumber(m_editLevelB, SettingNumber(m_editLevelB) - delta);
}

void CTraceSettingDlg::OnDeltaPosPreTrigger(int delta) {
    m_nPreTrigger = SettingNumber(m_editPreTrigger);
    if (delta < 0 && m_nPreTrigger < 100)
        ++m_nPreTrigger;
    else if (delta > 0 && m_nPreTrigger > 0)
        --m_nPreTrigger;
    SetNumber(m_editPreTrigger, m_nPreTrigger);
}

void CTraceSettingDlg::OnSelChangeData(int channel) {
    m_strDataName[channel] = m_cmbData[channel]->currentText();
    RebuildTriggerTargets();
}

void CTraceSettingDlg::OnSelChangeIO(int) {
    RebuildTriggerTargets();
}

void CTraceSettingDlg::OnSelChangeCondition() {
    m_nCondition = m_cmbCondition->currentIndex();
    ApplyConditionRule();
}

void CTraceSettingDlg::OnSelChangeTargetA() {
    ApplyTargetRule();
}

void CTraceSettingDlg::OnSelChangeTargetB() {
    ApplyTargetRule();
}

void CTraceSettingDlg::OnSelChangeEdgeA() {
    m_nEdgeA = TraceCode::EdgeCodeOfPosition(m_cmbEdgeA->currentIndex());
    m_nTriggerA = (m_nTriggerA & 0xFF00) + m_nEdgeA;
}

void CTraceSettingDlg::OnSelChangeEdgeB() {
    m_nEdgeB = TraceCode::EdgeCodeOfPosition(m_cmbEdgeB->currentIndex());
    m_nTriggerB = (m_nTriggerB & 0xFF00) + m_nEdgeB;
}

void CTraceSettingDlg::OnClickedHighPrecision() {
    m_bHighPrecision = m_bHighPrecision ? 0 : 1;
    m_chkHighPrecision->setChecked(m_bHighPrecision != 0);
    m_nCycle = SettingNumber(m_editSamplingTime) / 125;
    ShowSamplingTime();
    FillDataLists();
    m_nDataAddr = {};
    m_nTriggerA = 0;
    m_nTriggerB = 0;
    ApplyConditionRule();
    RebuildTriggerTargets();
    ApplyTargetRule();
}

void CTraceSettingDlg::OnClickedSetPreset() {
    const auto it = m_mapPresets.find(m_cmbPreset->currentIndex());
    // A preset is eleven values; a shorter list is not one.
    if (it == m_mapPresets.end() || it->second.size() < kPresetValues)
        return;
    const std::vector<int>& v = it->second;
    constexpr int kNull = InterfaceWalk::kIndexMapNull;
    for (int k = 0; k < 3; ++k)
        SelectPosition(m_cmbData[k], v[k]);
    SelectPosition(m_cmbIO[0], kPresetIO1);
    SelectPosition(m_cmbIO[1], kPresetIO2);
    SelectPosition(m_cmbIO[2], 0);
    RebuildTriggerTargets();
    SelectPosition(m_cmbCondition, v[3]);
    SelectPosition(m_cmbTargetA, v[4]);
    SetNumber(m_editLevelA, v[5]);
    SelectPosition(m_cmbEdgeA, v[6]);
    SetNumber(m_editPreTrigger, v[7]);
    const bool noB = v[8] == kNull;
    if (noB)
        m_cmbTargetB->setCurrentIndex(0);
    else
        SelectPosition(m_cmbTargetB, v[8]);
    m_cmbTargetB->setEnabled(!noB);
    m_cmbAxisB->setEnabled(!noB);
    m_editLevelB->setText(v[9] == kNull ? QStringLiteral("0") : QString::number(v[9]));
    m_editLevelB->setEnabled(v[9] != kNull);
    if (v[10] == kNull)
        m_cmbEdgeB->setCurrentIndex(0);
    else
        SelectPosition(m_cmbEdgeB, v[10]);
    m_cmbEdgeB->setEnabled(v[10] != kNull);
}

int CTraceSettingDlg::TriggerWord(const QComboBox* target, const QComboBox* edge, bool lastMatch,
                                  int& edgeCode) const {
    if (target->currentIndex() <= 0)
        return 0;
    const std::array<QString, 6> texts = ChannelTexts();
    int channel = -1;
    for (int k = 0; k < 6; ++k) {
        if (texts[k] == target->currentText()) {
            channel = k;
            if (!lastMatch)
                break;
        }
    }
    if (channel < 0)
        return 0;
    edgeCode = TraceCode::EdgeCodeOfPosition(edge->currentIndex());
    return TraceCode::kChannelCodes[channel] * 256 + edgeCode;
}

void CTraceSettingDlg::OnClickedOk() {
    // Values the drive cannot take are refused here, before anything is handed back.
    const int samplingTime = SettingNumber(m_editSamplingTime);
    if (samplingTime < 125 || samplingTime > 125 * kTraceSettingMaxCycle) {
        TypedField::Refuse(m_editSamplingTime, Tr("采样时间须在125到8191875us之间!",
                                                  "The sampling time must be from 125 to 8191875 us."));
        return;
    }
    const int preTrigger = SettingNumber(m_editPreTrigger);
    if (preTrigger < 0 || preTrigger > 100) {
        TypedField::Refuse(m_editPreTrigger,
                           Tr("预触发须在0到100%之间!", "The pre-trigger must be from 0 to 100 %."));
        return;
    }
    for (int k = 0; k < 3; ++k) {
        m_colors[k] = ColorToRef(m_btnColorData[k]->color());
        m_colors[3 + k] = ColorToRef(m_btnColorIO[k]->color());
    }
    const int position = m_cmbCondition->currentIndex();
    m_nCondition = position == 0 ? 0 : position == 1 ? 1 : 2;
    m_nPreTrigger = preTrigger;
    m_nCycle = samplingTime / 125;
    m_nTriggerA = TriggerWord(m_cmbTargetA, m_cmbEdgeA, false, m_nEdgeA);
    m_nLevelA = SettingNumber(m_editLevelA);
    m_nTriggerB = TriggerWord(m_cmbTargetB, m_cmbEdgeB, true, m_nEdgeB);
    m_nLevelB = SettingNumber(m_editLevelB);
    for (int k = 0; k < 3; ++k) {
        m_strDataName[k] = m_cmbData[k]->currentText();
        m_nDataAddr[k] = m_cmbData[k]->currentData().toInt();
        m_strIOName[k] = m_cmbIO[k]->currentText();
        m_nIOAddr[k] = m_cmbIO[k]->currentData().toInt();
    }
    m_strAxisA = m_cmbAxisA->currentText();
    m_strAxisB = m_cmbAxisB->currentText();
    accept();
}
