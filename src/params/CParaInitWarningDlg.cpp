#include "params/CParaInitWarningDlg.h"

#include "params/WarningPicture.h"
#include "platform/MessageSink.h"
#include "uitext/DlgTexts.h"

#include <QPushButton>

namespace {

const DlgTemplate kParaInitWarningTemplate{
    CParaInitWarningDlg::IDD,
    260,
    96,
    "参数初始化",
    {
        {CParaInitWarningDlg::IDC_PICTURE, CtlKind::Picture, 10, 10, 32, 32, ""},
        {CParaInitWarningDlg::IDC_TEXT, CtlKind::Static, 50, 10, 200, 12, "Static"},
        {0, CtlKind::Static, 50, 26, 200, 36,
         "Using caution when initializing paremeters as some parameters may not match the target machine."},
        {CParaInitWarningDlg::IDOK_BUTTON, CtlKind::DefButton, 146, 74, 50, 14, "确定"},
        {CParaInitWarningDlg::IDCANCEL_BUTTON, CtlKind::Button, 202, 74, 50, 14, "取消"},
    },
};

} // namespace

CParaInitWarningDlg::CParaInitWarningDlg(QWidget* parent) : TemplateDialog(kParaInitWarningTemplate, parent) {
    item(IDC_PICTURE)->hide();
    for (QObject* o : children())
        if (auto* label = qobject_cast<QWidget*>(o); label && ::ControlId(label) == 0)
            label->setProperty("wordWrap", true);
    connect(itemAs<QPushButton>(IDOK_BUTTON), &QPushButton::clicked, this, &QDialog::accept);
    connect(itemAs<QPushButton>(IDCANCEL_BUTTON), &QPushButton::clicked, this, &QDialog::reject);
}

CParaInitWarningDlg::~CParaInitWarningDlg() = default;

bool CParaInitWarningDlg::OnInitDialog() {
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgFontsAndMapsFromXml(this, IDD, &m_font, err) ||
        !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    return true;
}

void CParaInitWarningDlg::paintEvent(QPaintEvent* event) {
    TemplateDialog::paintEvent(event);
    PaintWarningPicture(this, item(IDC_PICTURE));
}
