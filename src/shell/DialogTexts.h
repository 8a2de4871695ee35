#pragma once
// The texts a dialog takes from the interface file as it opens, and the one way a dialog says that they could
// not be applied: a dialog without its texts does not open.

#include "platform/MessageSink.h"

class QFont;
class QWidget;

// The dialog's caption, its fonts from the Special file (into fontTarget, when one is given) and its control
// texts, in that order. The first failure is shown with icon, with every hold of the exchange lock released,
// and answers false.
bool LoadDialogTexts(QWidget* dialog, int dlgId, MsgIcon icon = MsgIcon::Error, QFont* fontTarget = nullptr);
