#include "params/CUpdateParaDlg.h"

#include "params/ParaValueText.h"
#include "params/ValueEntry.h"
#include "platform/MessageSink.h"
#include "uitext/DlgTexts.h"

#include <QComboBox>
#include <cstdint>

#include "shell/CBCGPComboBoxDropEx.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The sub-setting lists widen their drop-down to the longest choice.
QWidget* CreateDropList(QWidget* parent) {
    return new CBCGPComboBoxDropEx(parent);
}

const DlgTemplate kUpdateParaTemplate{
    CUpdateParaDlg::IDD,
    315,
    244,
    "",
    {
        {CUpdateParaDlg::IDOK_BUTTON, CtlKind::DefButton, 205, 223, 50, 14, "OK"},
        {CUpdateParaDlg::IDCANCEL_BUTTON, CtlKind::Button, 258, 223, 50, 14, "Cancel"},
        {CUpdateParaDlg::IDC_PARA_ID, CtlKind::ReadOnlyEdit, 20, 15, 55, 14, ""},
        {CUpdateParaDlg::IDC_PARA_NAME, CtlKind::ReadOnlyEdit, 89, 15, 207, 14, ""},
        {CUpdateParaDlg::IDC_SUB1_LABEL, CtlKind::Static, 18, 35, 270, 8, ""},
        {CUpdateParaDlg::IDC_SUB1, CtlKind::Custom, 18, 48, 279, 79, "", CreateDropList},
        {CUpdateParaDlg::IDC_SUB2_LABEL, CtlKind::Static, 18, 73, 270, 8, ""},
        {CUpdateParaDlg::IDC_SUB2, CtlKind::Custom, 18, 85, 279, 59, "", CreateDropList},
        {CUpdateParaDlg::IDC_SUB3_LABEL, CtlKind::Static, 18, 112, 270, 8, ""},
        {CUpdateParaDlg::IDC_SUB3, CtlKind::Custom, 18, 126, 279, 51, "", CreateDropList},
        {CUpdateParaDlg::IDC_SUB4_LABEL, CtlKind::Static, 18, 154, 270, 8, ""},
        {CUpdateParaDlg::IDC_SUB4, CtlKind::Custom, 18, 167, 279, 50, "", CreateDropList},
        {CUpdateParaDlg::IDC_VALUE, CtlKind::ReadOnlyEdit, 20, 193, 55, 14, ""},
    },
};

const int kLabelIds[] = {CUpdateParaDlg::IDC_SUB1_LABEL, CUpdateParaDlg::IDC_SUB2_LABEL,
                         CUpdateParaDlg::IDC_SUB3_LABEL, CUpdateParaDlg::IDC_SUB4_LABEL};
const int kListIds[] = {CUpdateParaDlg::IDC_SUB1, CUpdateParaDlg::IDC_SUB2, CUpdateParaDlg::IDC_SUB3,
                        CUpdateParaDlg::IDC_SUB4};

QString UpdateParaQ(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

CUpdateParaDlg::CUpdateParaDlg(const CKorvexPara& para, QWidget* parent)
    : TemplateDialog(kUpdateParaTemplate, parent), m_para(para) {
    m_editValue = itemAs<QLineEdit>(IDC_VALUE);
    for (int r = 0; r < kRows; ++r) {
        m_staticSub[r] = itemAs<QLabel>(kLabelIds[r]);
        m_comboSub[r] = itemAs<QComboBox>(kListIds[r]);
        connect(m_comboSub[r], &QComboBox::currentIndexChanged, this, [this, r] {
            if (!m_bFilling)
                OnSelchangeSub(r);
        });
    }
    for (int id : {IDC_PARA_ID, IDC_PARA_NAME, IDC_VALUE})
        item(id)->setEnabled(false);
    connect(itemAs<QPushButton>(IDOK_BUTTON), &QPushButton::clicked, this, &CUpdateParaDlg::OnBnClickedOk);
    connect(itemAs<QPushButton>(IDCANCEL_BUTTON), &QPushButton::clicked, this, &QDialog::reject);
}

CUpdateParaDlg::~CUpdateParaDlg() = default;

bool CUpdateParaDlg::OnInitDialog() {
    m_strParaId = m_para.id;
    // The digits of the value in hexadecimal, as many as the parameter's registers hold.
    long long value = 0;
    m_strValue = ParaText::ParseValueText(m_para.InputValue, value)
                     ? ParaText::HexDigits(ParaText::HexText(static_cast<std::uint32_t>(value),
                                                             m_para.ParameterLen == 4 ? 2 : 1))
                     : ParaText::HexDigits(m_para.InputValue);
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    m_strParaName = m_para.ParameterName;

    // More sub-settings than rows: the first four are offered, the digits of the others stay as they are.
    const int count = std::min(static_cast<int>(m_para.SubParas.size()), kRows);
    m_bFilling = true;
    for (int r = 0; r < kRows; ++r) {
        m_staticSub[r]->setVisible(r < count);
        m_comboSub[r]->setVisible(r < count);
        if (r >= count)
            continue;
        const CKorvexSubPara& sub = m_para.SubParas[r];
        m_staticSub[r]->setText(UpdateParaQ(sub.id + "  " + sub.SubParameterName));
        m_comboSub[r]->clear();
        if (sub.choices.empty()) {
            m_comboSub[r]->addItem(UpdateParaQ(sub.SubParameterDes));
            m_comboSub[r]->setCurrentIndex(0);
            continue;
        }
        for (const std::string& choice : sub.choices)
            m_comboSub[r]->addItem(UpdateParaQ(choice));
        const std::string digits = ParaText::SubDigits(m_strValue, m_para.SubParas, static_cast<size_t>(r));
        m_comboSub[r]->setCurrentIndex(ValueEntry::ChoiceIndexForDigits(sub.choices, digits));
    }
    m_bFilling = false;
    itemAs<QLineEdit>(IDC_PARA_ID)->setText(UpdateParaQ(m_strParaId));
    itemAs<QLineEdit>(IDC_PARA_NAME)->setText(UpdateParaQ(m_strParaName));
    m_editValue->setText(UpdateParaQ(m_strValue));
    // The keys choose at once: the first digit's list has the focus, not OK.
    if (count > 0)
        m_comboSub[0]->setFocus();
    return true;
}

void CUpdateParaDlg::OnSelchangeSub(int row) {
    if (row < 0 || row >= kRows || row >= static_cast<int>(m_para.SubParas.size()))
        return;
    const CKorvexSubPara& sub = m_para.SubParas[row];
    // A sub-setting without choices only offers its description, which stands for no digits.
    if (sub.choices.empty())
        return;
    m_strValue = ValueEntry::ReplaceSubDigits(m_strValue, m_para.SubParas, static_cast<size_t>(row),
                                              m_comboSub[row]->currentText().toStdString());
    m_editValue->setText(UpdateParaQ(m_strValue));
}

void CUpdateParaDlg::OnBnClickedOk() {
    CKorvexPara asHex = m_para;
    asHex.Form = ParaForm::Hex;
    long long value = 0;
    std::string message;
    if (!ParaText::ParseValueText(m_strValue + "H", value)) {
        ShowMessage(ParaText::NotAValueMessage(m_para, m_strValue + "H"), MsgIcon::Warning);
        return;
    }
    if (!ParaText::CheckValue(asHex, value, message)) {
        ShowMessage(message, MsgIcon::Warning);
        return;
    }
    accept();
}
