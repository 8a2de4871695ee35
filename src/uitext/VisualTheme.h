#pragma once
// The visual themes the interface file selects by number. Numbers 1..15 pick one of the program's own looks
// (the Fusion style with a palette of its own); any other number gives the platform's native look.

#include <QPalette>

enum class VisualLook {
    Native,
    BlueGreyLight,
    BlueGreyDark,
    Silver,
    Aqua,
    Steel,
    Sand,
    Sky,
    Graphite,
    Pearl,
    Light,
    Dark,
    Ocean,
    White,
    LightGrey,
    DarkGrey,
};

// The look a theme number selects.
VisualLook LookForTheme(int theme);
// The palette of one of the program's looks (the native look's is its style's standard palette).
QPalette LookPalette(VisualLook look);
// Switches the whole application to a look; every open window repaints in it. Nothing without an application.
void ApplyLook(VisualLook look);
// Applies the look of a theme number, with the wait cursor shown meanwhile.
void ApplyTheme(int theme);
