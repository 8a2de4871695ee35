#include "trace/CSubChannelPage.h"

#include "trace/CTracePicture.h"
#include "platform/ui/ColorButton.h"
#include "trace/TraceColors.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

QWidget* MakeFrame(QWidget* parent) {
    auto* f = new QLabel(parent);
    f->setFrameStyle(QFrame::Box | QFrame::Plain);
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, QColor(70, 70, 70));
    f->setPalette(pal);
    return f;
}

QWidget* ChannelMakeColorButton(QWidget* parent) {
    return new ColorButton(parent);
}

DlgTemplate ChannelMakeTemplate(const CSubChannelPage::Ids& ids) {
    std::vector<CtlTemplate> c;
    constexpr int kFrameX[3] = {4, 172, 339};
    for (int k = 0; k < 3; ++k) {
        const CSubChannelPage::ChannelIds& ch = ids.channels[k];
        const int fx = kFrameX[k];
        c.push_back({ch.frame, CtlKind::Custom, fx, 1, 167, 49, "", MakeFrame});
        c.push_back({ch.labels[0], CtlKind::Static, fx + 4, 4, 24, 9, ids.labelTexts[k][0]});
        if (ch.labels[1])
            c.push_back({ch.labels[1], CtlKind::Static, fx + 30, 4, 40, 9, ids.labelTexts[k][1]});
        c.push_back({ch.name, CtlKind::Edit, fx + 4, 15, 116, 12, ""});
        c.push_back({ch.color, CtlKind::Custom, fx + 124, 14, 38, 14, "", ChannelMakeColorButton});
        c.push_back({ch.display, CtlKind::Radio, fx + 6, 33, 10, 10, ""});
        c.push_back({ch.displayLabel, CtlKind::Static, fx + 18, 34, 44, 9, "Display"});
        c.push_back({ch.hidden, CtlKind::Radio, fx + 70, 33, 10, 10, ""});
        c.push_back({ch.hiddenLabel, CtlKind::Static, fx + 82, 34, 44, 9, "Hidden"});
    }
    return {ids.dialog, 510, 52, "", c};
}

// Text in the channel's colour; a name box also gets the black ground, a radio keeps its own indicator.
void SetTextColour(QWidget* w, const QColor& colour, bool blackBase = true) {
    if (!w)
        return;
    QPalette pal = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::WindowText, colour);
        pal.setColor(group, QPalette::Text, colour);
    }
    // A channel not in use shows its texts greyed.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(90, 90, 90));
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(90, 90, 90));
    if (blackBase)
        pal.setColor(QPalette::Base, Qt::black);
    w->setPalette(pal);
}

} // namespace

CSubChannelPage::CSubChannelPage(const Ids& ids, const std::array<uint32_t, 3>& colours)
    : m_colors(colours), m_ids(ids) {
    const DlgTemplate tpl = ChannelMakeTemplate(ids);
    BuildFromTemplate(this, tpl.controls, tpl.cx, tpl.cy, font());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    for (int k = 0; k < 3; ++k) {
        const ChannelIds& ch = m_ids.channels[k];
        GetDlgItem(this, ch.frame)->lower();
        // Each channel's Display and Hidden form a pair of their own.
        auto* pair = new QButtonGroup(this);
        for (int id : {ch.display, ch.hidden}) {
            auto* radio = GetDlgItemAs<QRadioButton>(this, id);
            radio->setAutoExclusive(false);
            pair->addButton(radio);
            SetTextColour(radio, Qt::white, false);
            connect(radio, &QRadioButton::clicked, this,
                    [this, k, show = id == ch.display] { OnClickedShow(k, show); });
        }
        pair->setExclusive(true);
    }
    ApplyColors();
}

bool CSubChannelPage::OnInitDialog() {
    for (int k = 0; k < 3; ++k) {
        const ChannelIds& ch = m_ids.channels[k];
        auto* swatch = GetDlgItemAs<ColorButton>(this, ch.color);
        swatch->setAutomatic(tr("Automatic"), ColorFromRef(m_colors[k]));
        swatch->enableOtherButton(tr("Other..."));
        swatch->setColor(ColorFromRef(m_colors[k]));
        ShowChannel(k, GetDlgItemAs<QLineEdit>(this, ch.name)->text(), false);
        GetDlgItemAs<QRadioButton>(this, ch.display)->setChecked(true);
    }
    return true;
}

void CSubChannelPage::ShowVisibleFlags() {
    if (!m_pPicture)
        return;
    for (int k = 0; k < 3; ++k) {
        const ChannelIds& ch = m_ids.channels[k];
        const bool shown = m_pPicture->m_bVisible[m_ids.firstPictureChannel + k] != 0;
        GetDlgItemAs<QRadioButton>(this, shown ? ch.display : ch.hidden)->setChecked(true);
    }
}

void CSubChannelPage::ApplyColors() {
    for (int k = 0; k < 3; ++k) {
        const ChannelIds& ch = m_ids.channels[k];
        const QColor colour = ColorFromRef(m_colors[k]);
        for (int id : {ch.labels[0], ch.labels[1], ch.name, ch.displayLabel, ch.hiddenLabel})
            if (id)
                SetTextColour(GetDlgItem(this, id), colour);
    }
}

void CSubChannelPage::SetColors(const std::array<uint32_t, 3>& colours) {
    m_colors = colours;
    for (int k = 0; k < 3; ++k)
        GetDlgItemAs<ColorButton>(this, m_ids.channels[k].color)->setColor(ColorFromRef(colours[k]));
    ApplyColors();
    update();
}

void CSubChannelPage::ShowChannel(int channel, const QString& name, bool inUse) {
    const ChannelIds& ch = m_ids.channels[channel];
    GetDlgItemAs<QLineEdit>(this, ch.name)->setText(name);
    for (int id : {ch.display, ch.hidden, ch.displayLabel, ch.hiddenLabel})
        GetDlgItem(this, id)->setEnabled(inUse);
}

void CSubChannelPage::OnClickedShow(int channel, bool show) {
    if (!m_pPicture)
        return;
    m_pPicture->m_bVisible[m_ids.firstPictureChannel + channel] = show ? 1 : 0;
    m_pPicture->update();
}
