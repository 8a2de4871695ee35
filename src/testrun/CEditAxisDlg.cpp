#include "testrun/CEditAxisDlg.h"

#include "platform/MessageSink.h"
#include "setup/LeadingInt.h"
#include "shell/TypedField.h"
#include "shell/UpDownButtons.h"
#include "uitext/DlgTexts.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {
constexpr int kEdit = 1266;
constexpr int kSpin = 1299;

const DlgTemplate kEditAxisTemplate{CEditAxisDlg::IDD,
                            186,
                            86,
                            "",
                            {
                                {1301, CtlKind::Static, 10, 10, 40, 8, "Pn304"},
                                {1300, CtlKind::Static, 52, 10, 126, 8},
                                {1302, CtlKind::Static, 10, 30, 50, 8, "Input Value"},
                                {kEdit, CtlKind::Edit, 62, 28, 50, 14},
                                {kSpin, CtlKind::Custom, 112, 28, 10, 14, "",
                                 [](QWidget* parent) { return new UpDownButtons(parent); }},
                                {-1, CtlKind::Static, 126, 30, 30, 8, "min-1"},
                                {-1, CtlKind::Static, 62, 46, 60, 8, "(1-10000)"},
                                {1297, CtlKind::DefButton, 70, 65, 50, 14},
                                {1298, CtlKind::Button, 127, 65, 50, 14},
                            }};
} // namespace

CEditAxisDlg::CEditAxisDlg(QWidget* parent)
    : TemplateDialog(kEditAxisTemplate, parent), m_spin(qobject_cast<UpDownButtons*>(item(kSpin))),
      m_edit(itemAs<QLineEdit>(kEdit)) {
    connect(itemAs<QPushButton>(1297), &QPushButton::clicked, this, &QDialog::accept);
    connect(itemAs<QPushButton>(1298), &QPushButton::clicked, this, &QDialog::reject);
}

bool CEditAxisDlg::OnInitDialog() {
    m_edit->setText(m_strValue);
    TypedField::Select(m_edit);
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    // With its range running upwards the control proposes +1 for its up arrow, the opposite of the buttons'
    // default report.
    connect(m_spin, &UpDownButtons::stepped, this, [this](int delta) { OnDeltaPosSpin(-delta); });
    return true;
}

void CEditAxisDlg::OnDeltaPosSpin(int delta) {
    const ParaText::Limits limits = SpeedLimits();
    const long long value = LeadingInt(m_edit->text());
    if (delta == -1)
        m_edit->setText(QString::number(std::max(value - 1, limits.min)));
    else if (delta == 1)
        m_edit->setText(QString::number(std::min(value + 1, limits.max)));
}

void CEditAxisDlg::accept() {
    int speed = 0;
    std::string message;
    if (!CheckSpeed(m_edit->text(), &speed, message)) {
        TypedField::Refuse(m_edit, message, MsgIcon::Error);
        return;
    }
    m_strValue = m_edit->text().trimmed();
    TemplateDialog::accept();
}

ParaText::Limits CEditAxisDlg::SpeedLimits() const {
    const ParaText::Limits range = ParaText::RangeLimits(ParaText::DefinitionOf(m_strParaId));
    return {std::max<long long>(range.min, kMin), range.max};
}

bool CEditAxisDlg::CheckSpeed(const QString& text, int* speed, std::string& message) const {
    long long value = 0;
    if (!ParseWholeNumber(text, &value)) {
        message = ParaText::NotAValueMessage(ParaText::DefinitionOf(m_strParaId), text.toStdString());
        return false;
    }
    if (!ParaText::CheckTypedValue(m_strParaId, value, message, SpeedLimits()))
        return false;
    *speed = static_cast<int>(value);
    return true;
}
