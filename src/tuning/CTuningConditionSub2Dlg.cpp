#include "tuning/CTuningConditionSub2Dlg.h"
#include "platform/GuiThread.h"
#include "shell/DriveOwner.h"
#include "shell/ExchangeSequence.h"

#include "tuning/CTuningConditionSettingDlg.h"
#include "tuning/DriveExchange.h"
#include "tuning/IdentificationMath.h"
#include "tuning/TuningPictures.h"
#include "uitext/DlgTexts.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProgressBar>

namespace {

using Sub2D = CTuningConditionSub2Dlg;

const DlgTemplate kTuningConditionSub2Template{
    Sub2D::IDD,
    312,
    236,
    "",
    {
        {-1, CtlKind::GroupBox, 6, 6, 300, 150, ""},
        {Sub2D::IDC_CAPTION, CtlKind::Static, 14, 18, 284, 20, "Transfer the reference to the servo drive."},
        {Sub2D::IDC_PICTURE, CtlKind::Picture, 40, 44, 20, 20},
        {Sub2D::IDC_START, CtlKind::Button, 60, 132, 80, 16, "Start"},
        {Sub2D::IDC_CANCEL, CtlKind::Button, 170, 132, 80, 16, "Cancel"},
        {Sub2D::IDC_PROGRESS, CtlKind::Progress, 14, 112, 284, 12},
    },
};

} // namespace

CTuningConditionSub2Dlg::CTuningConditionSub2Dlg(CTuningConditionSettingDlg* wizard, QWidget* parent)
    : TuningDialog(kTuningConditionSub2Template, parent), m_pWizard(wizard) {
    setWindowFlags(Qt::Widget);
    Item(IDC_PICTURE)->hide();
    OnClicked(IDC_START, [this] { OnStartDownload(); });
    OnClicked(IDC_CANCEL, [this] { OnCancelDownload(); });
}

bool CTuningConditionSub2Dlg::OnInitDialog() {
    if (!LoadXmlTexts(IDD))
        return false;
    CreateDefaultDlgFont(&m_font);
    Item(IDC_START)->setFont(m_font);
    Item(IDC_CANCEL)->setFont(m_font);
    auto* progress = ItemAs<QProgressBar>(IDC_PROGRESS);
    progress->setRange(0, 100);
    progress->setValue(0);
    EnableItem(IDC_CANCEL, false);
    return true;
}

void CTuningConditionSub2Dlg::OnPaint(QPainter& painter) {
    TuningPictures::DrawAtPlaceholder(painter, this, IDC_PICTURE, 334);
}

int CTuningConditionSub2Dlg::Progress() const {
    return ItemAs<QProgressBar>(IDC_PROGRESS)->value();
}

void CTuningConditionSub2Dlg::OnCancelDownload() {
    m_bDownloading = 0;
}

void CTuningConditionSub2Dlg::OnStartDownload() {
    if (m_bBusy)
        return;
    EnableItem(IDC_CANCEL, true);
    m_bDownloading = 1;
    const IdentificationMath::Reference ref =
        IdentificationMath::BuildReference(m_dAccel, m_dSpeed, m_nEncoderScale, m_nMotorKind);
    m_dAccelIncrement = ref.accelIncrement;
    m_dTopSpeed = ref.topSpeed;
    m_nAccelSteps = ref.accelSteps;
    m_nConstSteps = 2 * ref.accelSteps;

    // The download holds the drive for a few seconds; only this page's Cancel stays usable meanwhile, and it
    // is answered between the blocks.
    m_bBusy = true;
    EnableItem(IDC_START, false);
    if (m_pWizard)
        m_pWizard->EnableNavigation(false, false, false);
    bool complete = false;
    {
        ExchangeHold hold;
        // The blocks go out off the GUI thread with this hold; the page keeps painting its bar and only
        // Cancel is answered meanwhile.
        QPointer<QProgressBar> bar(ItemAs<QProgressBar>(IDC_PROGRESS));
        int lastBlock = -1;
        // The blocks go through the wizard's hold on the thread that sends them.
        const DrivePen pen = DriveOwner::Pen(DriveResource::Function, DriveUsers::Identification);
        RunExchangeSequence(
            [&] {
                HeldExchanges held(pen);
                DriveExchange ex({.icon = MsgIcon::None}, DriveExchange::LinkRule::TestBefore);
                for (int block = 0; block < IdentificationMath::kTableBlocks; ++block) {
                    if (!m_bDownloading)
                        break;
                    if (!ex.Write(IdentificationMath::BlockAddress(block),
                                  IdentificationMath::TableBlock(ref.values, block), 0x001A))
                        break;
                    GuiThread::post([bar, block] {
                        if (bar)
                            bar->setValue(block * 100 / 170);
                    });
                    lastBlock = block;
                    TuningSleep(5);
                    complete = block == IdentificationMath::kTableBlocks - 1;
                }
            },
            Item(IDC_CANCEL));
        // The bar shows where the download ended even before the last hand-over arrives.
        if (bar && lastBlock >= 0)
            bar->setValue(lastBlock * 100 / 170);
    }
    m_bBusy = false;
    // A download the owner's end of the hold cut short is not offered again: the identification is over.
    EnableItem(IDC_START, !(m_pWizard && m_pWizard->HoldEnded()));
    if (m_pWizard)
        m_pWizard->EnableNavigation(true, false, true);
    if (!complete)
        return;
    EnableItem(IDC_CANCEL, false);
    if (m_pWizard)
        m_pWizard->EnableNext(true);
    m_bDownloading = 0;
}
