#include "params/CParaInitSettingDlg.h"

#include "platform/MessageSink.h"
#include "uitext/DlgTexts.h"

#include <QPushButton>
#include <QStyle>

namespace {

const DlgTemplate kParaInitSettingTemplate{
    CParaInitSettingDlg::IDD,
    190,
    110,
    "初始化伺服设置",
    {
        {CParaInitSettingDlg::IDC_TEXT, CtlKind::Static, 10, 8, 170, 12,
         "点击初始化按钮将进行伺服的初始化设置"},
        {CParaInitSettingDlg::IDC_INIT, CtlKind::DefButton, 20, 28, 69, 68, "初始化"},
        {CParaInitSettingDlg::IDC_CANCEL, CtlKind::Button, 101, 28, 69, 68, "取消"},
    },
};

} // namespace

CParaInitSettingDlg::CParaInitSettingDlg(QWidget* parent) : TemplateDialog(kParaInitSettingTemplate, parent) {
    connect(itemAs<QPushButton>(IDC_INIT), &QPushButton::clicked, this, &QDialog::accept);
    connect(itemAs<QPushButton>(IDC_CANCEL), &QPushButton::clicked, this, &QDialog::reject);
}

CParaInitSettingDlg::~CParaInitSettingDlg() = default;

bool CParaInitSettingDlg::OnInitDialog() {
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    CreateDefaultDlgFont(&m_font);
    const struct {
        int id;
        QStyle::StandardPixmap icon;
    } buttons[] = {{IDC_INIT, QStyle::SP_BrowserReload}, {IDC_CANCEL, QStyle::SP_DialogCancelButton}};
    for (const auto& b : buttons) {
        auto* button = itemAs<QPushButton>(b.id);
        button->setFont(m_font);
        button->setIcon(style()->standardIcon(b.icon));
        button->setIconSize(QSize(32, 32));
    }
    return true;
}
