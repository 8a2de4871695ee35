#include "params/ParaInit.h"

#include "link/ModbusLink.h"
#include "model/CKorvexParaManger.h"
#include "params/CEditParaDlg.h"
#include "params/CParaInitCautionDlg.h"
#include "params/CParaInitProgressDlg.h"
#include "params/CParaInitReadParaDlg.h"
#include "params/CParaInitSettingDlg.h"
#include "params/CParaInitWarningDlg.h"
#include "params/ParaValueText.h"
#include "platform/MessageSink.h"
#include "shell/DriveOwner.h"
#include "shell/Globals.h"

#include <chrono>
#include <thread>

namespace ParaInit {
namespace {

constexpr int kWriteProhibition = 0x2020;
constexpr int kFunction = 0x2000;
constexpr int kCommand = 0x2001;
constexpr uint16_t kFunctionParaInit = 0x1005;

// One exchange under the lock, through the hold's pen, reported by the common rule; true on success.
template <typename Exchange> bool Exchange1(const DrivePen& pen, const char* tag, Exchange exchange) {
    CommLock::Guard guard(*g_hCommMutex);
    const HeldExchanges held(pen);
    const int rc = exchange();
    ReportLinkError(rc, tag);
    return rc == 0;
}

} // namespace

void Run(CEditParaDlg& editor) {
    {
        CParaInitWarningDlg warning;
        if (TemplateDialog::RunModal(warning) != QDialog::Accepted)
            return;
    }
    {
        CParaInitSettingDlg setting;
        if (TemplateDialog::RunModal(setting) != QDialog::Accepted)
            return;
    }
    // The link may have gone while the confirmations were open.
    if (!editor.LinkUpOrSaid())
        return;
    // The initialisation runs as a drive function: refused, before any exchange, while another feature
    // has the function register; held until the values have been read back. It owes the drive nothing when
    // it ends: the drive ends the function by itself, and the command writes nothing to 0x2000 after 0x1005
    // (nor anything at all when it stops before it).
    DriveHold function(DriveResource::Function, DriveUsers::ParaInit);
    if (!function.ok())
        return;
    DriveOwner::SetLeave(DriveResource::Function, DriveUsers::ParaInit, {});
    const DrivePen pen = function.Pen();
    uint16_t prohibition = 0;
    if (!Exchange1(pen, "0x2075", [&] { return ReadRegisters(kWriteProhibition, 1, &prohibition); }))
        return;
    if (prohibition == 1) {
        ShowMessage("Can not execute because the Writing Prohibition is ON.\nChange the Setting to OFF.",
                    MsgIcon::Warning);
        return;
    }
    if (!Exchange1(pen, "0x10E4", [] { return WriteRegister(kFunction, kFunctionParaInit); }))
        return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!Exchange1(pen, "0x10E5", [] { return WriteRegister(kCommand, 1); }))
        return;
    {
        CParaInitProgressDlg progress;
        TemplateDialog::RunModal(progress);
    }
    std::vector<std::optional<int>> values;
    {
        CParaInitReadParaDlg read;
        TemplateDialog::RunModal(read);
        values = read.WaitForValues();
    }
    CKorvexParaManger* manager = CKorvexParaManger::GetInstance();
    if (!manager)
        return;
    // The drive has reset every parameter: those the read-back did not reach, or the drive refused, no
    // longer hold what their rows showed before, so they are shown as not read.
    std::vector<std::string> notRead;
    for (size_t i = 0; i < manager->m_vecParas.size(); ++i) {
        CKorvexPara& p = manager->m_vecParas[i];
        if (i < values.size() && values[i]) {
            p.InputValue = ParaText::FromBits(p, static_cast<uint32_t>(*values[i]));
            // A parameter without a group tab still has its row in the all-parameters grid; the values after
            // it and the closing caution must not be lost to it.
            editor.ShowParaValue(p, p.InputValue);
            continue;
        }
        editor.ShowNotRead(p);
        if (!editor.m_vecGrids.empty() && editor.m_vecGrids[0]->FindParaRow(p.id) >= 0)
            notRead.push_back(p.id);
    }
    if (!notRead.empty())
        ShowMessage(Tr("初始化后未读回的参数已标出，不会写入伺服，也不会保存到参数文件：",
                       "The parameters not read back after the initialisation are marked; they are neither "
                       "written nor saved: ") +
                        ParaText::IdList(notRead),
                    MsgIcon::Warning);
    CParaInitCautionDlg caution;
    TemplateDialog::RunModal(caution);
}

} // namespace ParaInit
