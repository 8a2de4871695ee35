#include "params/CParaInitCautionDlg.h"

#include "params/WarningPicture.h"
#include "platform/MessageSink.h"
#include "uitext/DlgTexts.h"

#include <QPushButton>

namespace {

const DlgTemplate kParaInitCautionTemplate{
    CParaInitCautionDlg::IDD,
    260,
    110,
    "警告",
    {
        {CParaInitCautionDlg::IDC_PICTURE, CtlKind::Picture, 10, 10, 32, 32, ""},
        {CParaInitCautionDlg::IDC_TEXT, CtlKind::Static, 50, 10, 200, 12, "Static"},
        {0, CtlKind::Static, 50, 26, 200, 16, "Power must be cycled to enable settings."},
        {0, CtlKind::Static, 50, 44, 200, 36,
         "After initializing, be sure to check that all parameter settings match the target machine."},
        {CParaInitCautionDlg::IDOK_BUTTON, CtlKind::DefButton, 202, 88, 50, 14, "OK"},
    },
};

} // namespace

CParaInitCautionDlg::CParaInitCautionDlg(QWidget* parent) : TemplateDialog(kParaInitCautionTemplate, parent) {
    item(IDC_PICTURE)->hide();
    for (QObject* o : children())
        if (auto* label = qobject_cast<QWidget*>(o); label && ::ControlId(label) == 0)
            label->setProperty("wordWrap", true);
    connect(itemAs<QPushButton>(IDOK_BUTTON), &QPushButton::clicked, this, &QDialog::accept);
}

CParaInitCautionDlg::~CParaInitCautionDlg() = default;

bool CParaInitCautionDlg::OnInitDialog() {
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err) ||
        !SetDlgFontsAndMapsFromXml(this, IDD, &m_font, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    return true;
}

void CParaInitCautionDlg::paintEvent(QPaintEvent* event) {
    TemplateDialog::paintEvent(event);
    PaintWarningPicture(this, item(IDC_PICTURE));
}
