#include "uitext/VisualTheme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace {

struct LookColors {
    QColor window, base, text, button, highlight;
};

// Colours of the program's own looks, in VisualLook order after Native.
const LookColors kLooks[] = {
    {"#dde4ec", "#ffffff", "#1b2430", "#e6ecf2", "#3d6fa8"}, // BlueGreyLight
    {"#3a4350", "#2c333d", "#e4e9ef", "#46505e", "#5b8ac2"}, // BlueGreyDark
    {"#e3e5e8", "#ffffff", "#1e1f22", "#eceef0", "#6b7f99"}, // Silver
    {"#d9ecef", "#ffffff", "#11292d", "#e3f2f4", "#2a8c9c"}, // Aqua
    {"#c9d3e0", "#f7f9fc", "#1a2230", "#d6deea", "#34568a"}, // Steel
    {"#ebe5d8", "#fffdf8", "#2a251c", "#f2ede2", "#9a6d2c"}, // Sand
    {"#e2ebf6", "#ffffff", "#152233", "#ebf1f9", "#2f6db5"}, // Sky
    {"#33363b", "#26282c", "#e6e6e6", "#3e4147", "#6f8fb8"}, // Graphite
    {"#eef0f2", "#ffffff", "#202226", "#f4f5f7", "#5d7896"}, // Pearl
    {"#f4f4f4", "#ffffff", "#1e1e1e", "#f9f9f9", "#3874c8"}, // Light
    {"#252526", "#1e1e1e", "#dcdcdc", "#333337", "#3f6fb0"}, // Dark
    {"#d3dcea", "#f5f8fc", "#142038", "#dde5f1", "#2b5797"}, // Ocean
    {"#ffffff", "#ffffff", "#202020", "#f7f7f7", "#2e77c5"}, // White
    {"#e6e6e6", "#f7f7f7", "#1f1f1f", "#eeeeee", "#5a6f86"}, // LightGrey
    {"#4d4d4f", "#3c3c3e", "#f0f0f0", "#58585b", "#7a9cc6"}, // DarkGrey
};

bool haveApplication() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// The style the platform gave the program, remembered on first use.
QString nativeStyleName() {
    static QString name;
    if (name.isEmpty() && haveApplication())
        name = QApplication::style()->name();
    return name;
}

bool isDark(const QColor& c) {
    return c.lightness() < 128;
}

} // namespace

VisualLook LookForTheme(int theme) {
    if (theme < 1 || theme > 15)
        return VisualLook::Native;
    return static_cast<VisualLook>(theme);
}

QPalette LookPalette(VisualLook look) {
    if (look == VisualLook::Native) {
        QStyle* style = QStyleFactory::create(nativeStyleName());
        const QPalette p = style ? style->standardPalette() : QPalette();
        delete style;
        return p;
    }
    const LookColors& c = kLooks[static_cast<int>(look) - 1];
    const QColor highlightedText = isDark(c.highlight) ? QColor(Qt::white) : QColor(Qt::black);
    const QColor disabledText = isDark(c.window) ? c.text.darker(170) : c.text.lighter(300);
    QPalette p(c.button, c.window);
    p.setColor(QPalette::WindowText, c.text);
    p.setColor(QPalette::Base, c.base);
    p.setColor(QPalette::AlternateBase, isDark(c.base) ? c.base.lighter(115) : c.base.darker(104));
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::ButtonText, c.text);
    p.setColor(QPalette::ToolTipBase, c.base);
    p.setColor(QPalette::ToolTipText, c.text);
    p.setColor(QPalette::PlaceholderText, disabledText);
    p.setColor(QPalette::Highlight, c.highlight);
    p.setColor(QPalette::HighlightedText, highlightedText);
    p.setColor(QPalette::Link, c.highlight);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    return p;
}

void ApplyLook(VisualLook look) {
    if (!haveApplication())
        return;
    const QString native = nativeStyleName(); // taken before the first look of ours replaces it
    const QString styleName = look == VisualLook::Native ? native : QStringLiteral("Fusion");
    if (QApplication::style()->name().compare(styleName, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(styleName);
    QApplication::setPalette(LookPalette(look));
}

void ApplyTheme(int theme) {
    if (!haveApplication())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ApplyLook(LookForTheme(theme));
    QApplication::restoreOverrideCursor();
}
