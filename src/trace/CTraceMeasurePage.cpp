#include "trace/CTraceMeasurePage.h"

#include "platform/ui/ColorButton.h"
#include "platform/ui/Lamp.h"
#include "trace/TraceColors.h"
#include "trace/TraceImages.h"

#include <QLabel>
#include <QPushButton>

namespace {

QWidget* MeasureMakeColorButton(QWidget* parent) {
    return new ColorButton(parent);
}

QWidget* MakeReadout(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

DlgTemplate MeasureMakeTemplate(const CTraceMeasurePage::Ids& ids, const char* unit) {
    std::vector<CtlTemplate> c{
        {ids.colorA, CtlKind::Custom, 34, 4, 58, 14, "A", MeasureMakeColorButton},
        {ids.colorB, CtlKind::Custom, 96, 4, 58, 14, "B", MeasureMakeColorButton},
        {ids.image, CtlKind::Button, 158, 4, 50, 14, "B-A"},
    };
    static const char* const kRows[3] = {"CH1", "CH2", "CH3"};
    for (int r = 0; r < 3; ++r) {
        const int y = 24 + 20 * r;
        c.push_back({0, CtlKind::Static, 4, y + 2, 28, 8, kRows[r]});
        c.push_back({ids.rows[r][0], CtlKind::Custom, 34, y, 58, 12, "", MakeReadout});
        c.push_back({ids.rows[r][1], CtlKind::Custom, 96, y, 58, 12, "", MakeReadout});
        c.push_back({ids.rows[r][2], CtlKind::Custom, 158, y, 50, 12, "", MakeReadout});
        c.push_back({ids.units[r], CtlKind::Static, 211, y + 2, 20, 8, unit});
    }
    return {ids.dialog, 231, 85, "", c};
}

} // namespace

CTraceMeasurePage::CTraceMeasurePage(const Ids& ids, const char* unit) : m_ids(ids) {
    const DlgTemplate tpl = MeasureMakeTemplate(ids, unit);
    BuildFromTemplate(this, tpl.controls, tpl.cx, tpl.cy, font());
    // The header button's text is the colour button's label.
    for (int id : {ids.colorA, ids.colorB})
        if (auto* b = GetDlgItemAs<ColorButton>(this, id))
            b->setText(id == ids.colorA ? QStringLiteral("A") : QStringLiteral("B"));
}

bool CTraceMeasurePage::OnInitDialog() {
    // The buttons are a legend of the cursor colours; nothing reads a colour back from them.
    const std::pair<int, uint32_t> legend[2] = {{m_ids.colorA, kColorA}, {m_ids.colorB, kColorB}};
    for (const auto& [id, colour] : legend) {
        auto* b = GetDlgItemAs<ColorButton>(this, id);
        b->setAutomatic(tr("Automatic"), ColorFromRef(colour));
        b->enableOtherButton(tr("Other..."));
        b->setColumnsNumber(14);
        b->setColor(ColorFromRef(colour));
    }
    if (auto* image = GetDlgItemAs<QPushButton>(this, m_ids.image)) {
        image->setIcon(TraceIcon(m_ids.bitmap));
        // The B-A column's caption, drawn as a button: it shows, it is not pressed.
        MakeLamp(image);
    }
    return true;
}

QLabel* CTraceMeasurePage::readout(int row, int column) const {
    return GetDlgItemAs<QLabel>(this, m_ids.rows[row - 1][column]);
}

void CTraceMeasurePage::ShowReadouts(int row, double a, double b) {
    readout(row, 0)->setText(QString::asprintf("%.3f", a));
    readout(row, 1)->setText(QString::asprintf("%.3f", b));
    readout(row, 2)->setText(QString::asprintf("%.3f", b - a));
}

void CTraceMeasurePage::SetUnit(int row, const std::string& unit) {
    if (auto* l = GetDlgItemAs<QLabel>(this, m_ids.units[row - 1]))
        l->setText(QString::fromStdString(unit));
}
