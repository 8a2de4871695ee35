#include "params/CUpdatePara2Dlg.h"

#include "shell/Globals.h"
#include "params/ParaValueText.h"
#include "params/ValueEntry.h"
#include "platform/MessageSink.h"
#include "textconv/textconv.h"
#include "uitext/DlgTexts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "shell/UpDownButtons.h"

namespace {

QWidget* CreateSpin(QWidget* parent) {
    return new UpDownButtons(parent);
}

const DlgTemplate kTemplate{
    CUpdatePara2Dlg::IDD,
    243,
    95,
    "",
    {
        {CUpdatePara2Dlg::IDOK_BUTTON, CtlKind::DefButton, 7, 71, 50, 14, "OK"},
        {CUpdatePara2Dlg::IDCANCEL_BUTTON, CtlKind::Button, 62, 71, 50, 14, "Cancel"},
        {CUpdatePara2Dlg::IDC_LABEL, CtlKind::Static, 12, 40, 47, 8, "输入值"},
        {CUpdatePara2Dlg::IDC_VALUE, CtlKind::Edit, 62, 37, 75, 14, ""},
        {CUpdatePara2Dlg::IDC_SPIN, CtlKind::Custom, 137, 36, 10, 14, "", CreateSpin},
        {CUpdatePara2Dlg::IDC_UNIT, CtlKind::Static, 151, 40, 53, 8, ""},
        {CUpdatePara2Dlg::IDC_PARA_ID, CtlKind::Static, 11, 15, 40, 14, ""},
        {CUpdatePara2Dlg::IDC_PARA_NAME, CtlKind::Static, 55, 15, 173, 14, ""},
        {CUpdatePara2Dlg::IDC_RANGE, CtlKind::Static, 65, 56, 158, 8, ""},
    },
};

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

CUpdatePara2Dlg::CUpdatePara2Dlg(QWidget* parent) : TemplateDialog(kTemplate, parent) {
    m_editValue = itemAs<QLineEdit>(IDC_VALUE);
    m_editValue->setAlignment(Qt::AlignRight);
    connect(itemAs<QPushButton>(IDOK_BUTTON), &QPushButton::clicked, this, &CUpdatePara2Dlg::OnBnClickedOk);
    connect(itemAs<QPushButton>(IDCANCEL_BUTTON), &QPushButton::clicked, this, &QDialog::reject);
    connect(static_cast<UpDownButtons*>(item(IDC_SPIN)), &UpDownButtons::stepped, this,
            [this](int delta) { OnDeltaposSpin(delta); });
}

CUpdatePara2Dlg::~CUpdatePara2Dlg() = default;

bool CUpdatePara2Dlg::OnInitDialog() {
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    m_strLabel = Tr("输入值", "Input Value");
    item(IDC_LABEL)->setProperty("text", Q(m_strLabel));
    ShowValue();
    m_strUnit = m_bHex ? "H" : m_para.SetValue;
    item(IDC_UNIT)->setProperty("text", Q(m_strUnit));
    m_strParaId = m_para.id;
    m_strParaName = m_para.ParameterName;
    item(IDC_PARA_ID)->setProperty("text", Q(m_strParaId));
    item(IDC_PARA_NAME)->setProperty("text", Q(m_strParaName));
    m_strRange = m_para.MinMax;
    const ValueEntry::Bounds bounds = ValueEntry::ParseBounds(m_strRange, m_bHex != 0);
    m_nMin = bounds.min;
    m_nMax = bounds.max;
    if (!m_strRange.empty())
        m_strRange = "(" + m_strRange + ")";
    item(IDC_RANGE)->setProperty("text", Q(m_strRange));
    return true;
}

void CUpdatePara2Dlg::ShowValue() {
    char buf[16];
    std::snprintf(buf, sizeof buf, m_bHex ? "%04X" : "%d", m_nValue);
    m_editValue->setText(buf);
}

void CUpdatePara2Dlg::OnDeltaposSpin(int delta) {
    m_nValue = ValueEntry::SpinStep(m_nValue, delta, {m_nMin, m_nMax});
    ShowValue();
}

void CUpdatePara2Dlg::OnBnClickedOk() {
    const std::string text = m_editValue->text().toStdString();
    long long value = m_nValue;
    if (m_bHex) {
        int v = 0;
        std::string err;
        if (api_hexchar_to_int(text, v, err))
            value = v;
    } else {
        value = ParaText::LeadingDecimal(text);
    }
    m_nValue = ValueEntry::Clamp(value, {m_nMin, m_nMax});
    accept();
}
