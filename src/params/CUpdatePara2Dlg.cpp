#include "params/CUpdatePara2Dlg.h"

#include "params/ParaValueText.h"
#include "params/ValueEntry.h"
#include "platform/MessageSink.h"
#include "shell/Globals.h"
#include "shell/TypedField.h"
#include "uitext/DlgTexts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdint>
#include <cstdio>

#include "shell/UpDownButtons.h"

namespace {

QWidget* CreateSpin(QWidget* parent) {
    return new UpDownButtons(parent);
}

const DlgTemplate kUpdatePara2Template{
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

QString UpdatePara2Q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

CUpdatePara2Dlg::CUpdatePara2Dlg(QWidget* parent) : TemplateDialog(kUpdatePara2Template, parent) {
    m_editValue = itemAs<QLineEdit>(IDC_VALUE);
    m_editValue->setAlignment(Qt::AlignRight);
    connect(itemAs<QPushButton>(IDOK_BUTTON), &QPushButton::clicked, this, &CUpdatePara2Dlg::OnBnClickedOk);
    connect(itemAs<QPushButton>(IDCANCEL_BUTTON), &QPushButton::clicked, this, &QDialog::reject);
    connect(static_cast<UpDownButtons*>(item(IDC_SPIN)), &UpDownButtons::stepped, this,
            [this](int delta) { OnDeltaposSpin(delta); });
}

CUpdatePara2Dlg::~CUpdatePara2Dlg() = default;

void CUpdatePara2Dlg::TakeCallerValue() {
    if (m_bTaken)
        return;
    m_bTaken = true;
    const ParaText::Limits limits = ValueEntry::EntryLimits(m_para, m_bHex != 0);
    m_nMin = limits.min;
    m_nMax = limits.max;
    // m_nValue carries a 32-bit value as its bits; an unsigned or hexadecimal one is read back unsigned.
    m_llValue = limits.min < 0 ? m_nValue : static_cast<long long>(static_cast<std::uint32_t>(m_nValue));
}

bool CUpdatePara2Dlg::OnInitDialog() {
    TakeCallerValue();
    ShowValue();
    // The engineer types the new value at once: the entry has the focus, its text selected to be replaced.
    TypedField::Select(m_editValue);
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    m_strLabel = Tr("输入值", "Input Value");
    item(IDC_LABEL)->setProperty("text", UpdatePara2Q(m_strLabel));
    m_strUnit = m_bHex ? "H" : m_para.SetValue;
    item(IDC_UNIT)->setProperty("text", UpdatePara2Q(m_strUnit));
    m_strParaId = m_para.id;
    m_strParaName = m_para.ParameterName;
    item(IDC_PARA_ID)->setProperty("text", UpdatePara2Q(m_strParaId));
    item(IDC_PARA_NAME)->setProperty("text", UpdatePara2Q(m_strParaName));
    m_strRange = m_para.MinMax;
    if (!m_strRange.empty())
        m_strRange = "(" + m_strRange + ")";
    item(IDC_RANGE)->setProperty("text", UpdatePara2Q(m_strRange));
    return true;
}

void CUpdatePara2Dlg::ShowValue() {
    char buf[32];
    if (m_bHex)
        std::snprintf(buf, sizeof buf, "%04llX", static_cast<unsigned long long>(m_llValue) & 0xFFFFFFFFULL);
    else
        std::snprintf(buf, sizeof buf, "%lld", m_llValue);
    m_editValue->setText(buf);
}

void CUpdatePara2Dlg::OnDeltaposSpin(int delta) {
    TakeCallerValue();
    m_llValue = ValueEntry::SpinStep(m_llValue, delta, {m_nMin, m_nMax});
    m_nValue = static_cast<int>(static_cast<std::uint32_t>(m_llValue));
    ShowValue();
}

void CUpdatePara2Dlg::OnBnClickedOk() {
    TakeCallerValue();
    const std::string text = m_editValue->text().toStdString();
    long long value = 0;
    if (!ValueEntry::ParseEntry(text, m_bHex != 0, value)) {
        TypedField::Refuse(m_editValue, ParaText::NotAValueMessage(m_para, text));
        return;
    }
    if (value < m_nMin || value > m_nMax) {
        CKorvexPara asEntered = m_para;
        asEntered.Form = m_bHex                         ? ParaForm::Hex
                         : m_para.Form == ParaForm::Hex ? ParaForm::Unsigned
                                                        : m_para.Form;
        std::string message;
        ParaText::CheckValue(asEntered, value, message);
        TypedField::Refuse(m_editValue, message);
        return;
    }
    m_llValue = value;
    m_nValue = static_cast<int>(static_cast<std::uint32_t>(value));
    accept();
}
