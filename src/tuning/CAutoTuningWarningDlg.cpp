#include "tuning/CAutoTuningWarningDlg.h"

#include "shell/DriveOwner.h"
#include "tuning/AutoTuningSets.h"
#include "tuning/DriveExchange.h"
#include "tuning/TuningPictures.h"
#include "tuning/TuningText.h"

#include <QLabel>
#include <algorithm>

namespace {

const DlgTemplate kAutoTuningWarningTemplate{
    CAutoTuningWarningDlg::IDD,
    234,
    124,
    "AutoTuning",
    {
        {CAutoTuningWarningDlg::IDC_PICTURE, CtlKind::Picture, 7, 7, 27, 26},
        {CAutoTuningWarningDlg::IDC_TITLE, CtlKind::Static, 46, 12, 85, 19, "Static"},
        {-1, CtlKind::Static, 21, 46, 197, 22,
         "Tuning will be executed after resetting the tuning parameters to their default values."},
        {-1, CtlKind::Static, 21, 68, 186, 8, "When tuning starts, the current tuning results will be lost."},
        {-1, CtlKind::Static, 21, 85, 104, 8, "Do you want to execute tuning?"},
        {CAutoTuningWarningDlg::IDC_CONFIRM, CtlKind::DefButton, 21, 103, 50, 14, "确定"},
        {CAutoTuningWarningDlg::IDC_CANCEL, CtlKind::Button, 79, 103, 50, 14, "取消"},
    },
};

} // namespace

CAutoTuningWarningDlg::CAutoTuningWarningDlg(QWidget* parent) : TuningDialog(kAutoTuningWarningTemplate, parent) {
    Item(IDC_PICTURE)->hide();
    for (auto* label : findChildren<QLabel*>())
        label->setWordWrap(true);
    OnClicked(IDC_CONFIRM, [this] { OnConfirm(); });
    OnClicked(IDC_CANCEL, [this] { BaseCancel(); });
}

bool CAutoTuningWarningDlg::OnInitDialog() {
    const bool loaded = LoadXmlTexts(IDD, &m_font);
    // A static one line high keeps its text on that line and reaches as far right as the text needs
    // (within the dialog); a taller one wraps from its top. So no line spills over its neighbour.
    for (auto* label : findChildren<QLabel*>()) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const bool oneLine = label->height() < 2 * label->fontMetrics().lineSpacing();
        label->setWordWrap(!oneLine);
        if (oneLine && !label->text().isEmpty())
            label->resize(
                std::min(std::max(label->width(), label->sizeHint().width()), width() - label->x() - 4),
                std::max(label->height(), label->fontMetrics().height()));
    }
    return loaded;
}

void CAutoTuningWarningDlg::OnPaint(QPainter& painter) {
    TuningPictures::DrawAtPlaceholder(painter, this, IDC_PICTURE, 224);
}

bool CAutoTuningWarningDlg::EndedWithItsHold() {
    if (DriveOwner::Holds(DriveResource::Function, DriveUsers::AutoTuning))
        return false;
    ShowMessage(TrText("此确认窗口打开期间与驱动器的连接中断，自动调谐已结束，默认调谐参数未写入。"
                       "请按“下一步”重新开始。",
                       "The link to the drive was lost while this confirmation was open: autotuning was "
                       "ended and the default tuning parameters were not written. Press Next to start it "
                       "again."),
                MsgIcon::Warning);
    m_bEnded = true;
    BaseCancel();
    return true;
}

void CAutoTuningWarningDlg::OnConfirm() {
    // The defaults go under autotuning's hold, which the conditions' Next took. A link lost while this
    // confirmation was open ended it, and autotuning with it: nothing resumes from here, Next starts anew.
    // With the link still down that is said first (OK may open it again).
    if (g_bConnected && EndedWithItsHold())
        return;
    if (!LinkUpOrSaid("默认调谐参数未写入", "the default tuning parameters were not written", "按确认",
                      "press OK") ||
        EndedWithItsHold())
        return;
    {
        ExchangeHold hold;
        // The defaults are autotuning's writes: under its hold, which the conditions' Next has taken.
        const HeldExchanges pen(DriveResource::Function, DriveUsers::AutoTuning);
        DriveExchange ex({.icon = MsgIcon::Warning});
        const std::vector<AutoTuningSets::DefaultWrite> writes = AutoTuningSets::ConfirmWrites();
        ex.NameWrites(AutoTuningSets::WriteNames(writes), AutoTuningSets::NotStartedText());
        for (const AutoTuningSets::DefaultWrite& w : writes) {
            const bool ok = w.values.size() == 1 ? ex.Write(w.addr, w.values[0], w.tag)
                                                 : ex.Write(w.addr, w.values, w.tag);
            if (!ok) {
                // The drive holds part of the defaults with its earlier gains: the tuning is not started
                // from this confirmation, whichever way it is closed.
                m_bPartWritten = m_bPartWritten || ex.leftPartWay();
                return;
            }
        }
    }
    BaseOK();
}
