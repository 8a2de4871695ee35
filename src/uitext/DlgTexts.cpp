#include "uitext/DlgTexts.h"

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/TextFit.h"
#include "uitext/UiDocuments.h"
#include "uitext/WidgetNode.h"

#include <QFontMetrics>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kMaxFontPixels = 1000;
} // namespace

int SetDlgCaptionFromXml(QWidget* dlg, int dlgId, std::string& errText) {
    WidgetNode node(dlg);
    return InterfaceWalk::ApplyDlgCaption(UiDocuments::interfaceDoc(), node, dlgId, errText);
}

int SetDlgTextsFromXml(QWidget* dlg, int dlgId, std::string& errText) {
    WidgetNode node(dlg);
    const int ok = InterfaceWalk::ApplyDlgTexts(UiDocuments::interfaceDoc(), node, dlgId, errText);
    // The language's texts may be longer than the template's controls were drawn for; a dialog still in
    // its initialisation is fitted once at its end.
    if (!TextFitPending(dlg))
        FitTextsToControls(dlg);
    return ok;
}

int SetDlgFontsAndMapsFromXml(QWidget* dlg, int dlgId, SpecialTarget target, std::string& errText) {
    WidgetNode node(dlg);
    const tinyxml2::XMLDocument* doc = UiDocuments::specialDoc();
    if (IndexMap** map = std::get_if<IndexMap*>(&target))
        return InterfaceWalk::ApplyDlgFontsAndMaps(doc, node, dlgId, *map, errText);
    std::optional<FontSetting> last;
    const int ok = InterfaceWalk::ApplyDlgFontsAndMaps(doc, node, dlgId, &last, errText);
    if (QFont* font = std::get<QFont*>(target); font && last)
        *font = FontFromSetting(*last);
    return ok;
}

int CreateDefaultDlgFont(QFont* font) {
    if (!font)
        return 0;
    QFont f;
    f.setFamilies(QStringList{"Noto Sans CJK SC", "WenQuanYi Micro Hei", "Droid Sans Fallback"});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(8);
    *font = f;
    return 1;
}

QFont DialogFont() {
    QFont font;
    CreateDefaultDlgFont(&font);
    return font;
}

QFont FontFromSetting(const FontSetting& setting) {
    QFont f;
    f.setFamily(QString::fromStdString(setting.face));
    f.setStyleHint(QFont::SansSerif);
    if (setting.weight > 0)
        f.setWeight(static_cast<QFont::Weight>(std::clamp(setting.weight, 1, 1000)));
    f.setItalic(setting.italic);
    f.setUnderline(setting.underline);
    f.setStrikeOut(false);
    // Heights beyond any real font are held to a size the font engine can render.
    const int height = std::clamp(setting.height, -kMaxFontPixels, kMaxFontPixels);
    if (height < 0) {
        f.setPixelSize(-height);
    } else if (height > 0) {
        // A positive height is the cell height (glyphs plus leading): scale the glyph size down to fit it.
        f.setPixelSize(height);
        const int cell = QFontMetrics(f).height();
        if (cell > height)
            f.setPixelSize(std::max(1, static_cast<int>(std::lround(double(height) * height / cell))));
    }
    return f;
}
