#include "shell/DialogTexts.h"

#include "shell/ExchangeLock.h"
#include "uitext/DlgTexts.h"

#include <string>

bool LoadDialogTexts(QWidget* dialog, int dlgId, MsgIcon icon, QFont* fontTarget) {
    std::string err;
    const bool ok = SetDlgCaptionFromXml(dialog, dlgId, err) &&
                    (!fontTarget || SetDlgFontsAndMapsFromXml(dialog, dlgId, fontTarget, err)) &&
                    SetDlgTextsFromXml(dialog, dlgId, err);
    if (!ok)
        ShowMessageUnlocked(err, icon);
    return ok;
}
