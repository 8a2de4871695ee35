#include "setup/CAxisNameUpdDlg.h"

#include "platform/MessageSink.h"
#include "setup/DriveText.h"
#include "shell/Globals.h"
#include "shell/TypedField.h"
#include "uitext/DlgTexts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kEdit = 1201;

const DlgTemplate kAxisNameUpdTemplate{CAxisNameUpdDlg::IDD,
                            316,
                            60,
                            "",
                            {
                                {1202, CtlKind::Static, 14, 20, 41, 8},
                                {kEdit, CtlKind::Edit, 67, 18, 242, 14},
                                {1203, CtlKind::DefButton, 205, 39, 50, 14, "确定"},
                                {1204, CtlKind::Button, 259, 39, 50, 14, "取消"},
                            }};
} // namespace

CAxisNameUpdDlg::CAxisNameUpdDlg(QWidget* parent)
    : TemplateDialog(kAxisNameUpdTemplate, parent), m_edit(itemAs<QLineEdit>(kEdit)) {
    itemAs<QLabel>(1202)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(itemAs<QPushButton>(1203), &QPushButton::clicked, this, &QDialog::accept);
    connect(itemAs<QPushButton>(1204), &QPushButton::clicked, this, &QDialog::reject);
}

bool CAxisNameUpdDlg::OnInitDialog() {
    m_edit->setText(m_strName);
    TypedField::Select(m_edit);
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    return true;
}

void CAxisNameUpdDlg::accept() {
    if (const size_t bytes = DriveTextLength(m_edit->text().toStdString()); bytes > kMaxBytes) {
        const std::string count = std::to_string(bytes);
        TypedField::Refuse(m_edit,
                           Tr("轴名称最多32个字节(一个汉字占2个字节)，输入的名称有",
                              "The axis name holds at most 32 bytes "
                              "(a Chinese character takes two); "
                              "this one takes ") +
                               count + Tr("个字节。", "."),
                           MsgIcon::Error);
        return;
    }
    m_strName = m_edit->text();
    TemplateDialog::accept();
}
