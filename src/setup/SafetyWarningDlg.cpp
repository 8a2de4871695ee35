#include "setup/SafetyWarningDlg.h"

#include "link/ModbusLink.h"
#include "setup/SetupBitmaps.h"
#include "uitext/DlgTexts.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <optional>

SafetyWarningDlg::SafetyWarningDlg(const DlgTemplate& tpl, const SafetyWarningStyle& style, QWidget* parent)
    : TemplateDialog(tpl, parent), m_style(style) {
    if (QWidget* picture = item(style.pictureId))
        picture->hide();
    for (QLabel* label : findChildren<QLabel*>())
        label->setWordWrap(true);
    if (auto* ok = itemAs<QPushButton>(style.okId))
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    if (auto* cancel = itemAs<QPushButton>(style.cancelId))
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool SafetyWarningDlg::OnInitDialog() {
    std::string err;
    MsgIcon icon = m_style.textsIcon;
    bool ok = true;
    {
        std::optional<CommLock::Guard> hold;
        if (m_style.holdsLock && g_hCommMutex)
            hold.emplace(*g_hCommMutex);
        if (m_style.caption)
            ok = SetDlgCaptionFromXml(this, dialogId(), err);
        ok = ok && SetDlgTextsFromXml(this, dialogId(), err);
        if (ok && !SetDlgFontsAndMapsFromXml(this, dialogId(), &m_font, err)) {
            ok = false;
            icon = m_style.fontsIcon;
        }
    }
    if (!ok) {
        ShowMessage(err, icon);
        return false;
    }
    OnSetupDone();
    return true;
}

void SafetyWarningDlg::paintEvent(QPaintEvent* event) {
    TemplateDialog::paintEvent(event);
    const QWidget* picture = item(m_style.pictureId);
    if (!picture)
        return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.drawPixmap(picture->geometry().topLeft(), SetupBitmap(Bmp::kCaution));
}
