#include "params/CEditParaDlg.h"

#include "link/ModbusLink.h"
#include "model/CKorvexParaManger.h"
#include "params/CDemoTab.h"
#include "params/CParaVisDlg.h"
#include "params/ParaBlocks.h"
#include "params/ParaFile.h"
#include "params/ParaInit.h"
#include "params/ParaValueText.h"
#include "platform/MessageSink.h"
#include "platform/ui/DialogRunner.h"
#include "shell/DriveWindow.h"
#include "shell/ExchangeSequence.h"
#include "shell/FunctionOffer.h"
#include "shell/Globals.h"
#include "shell/LinkBack.h"
#include "shell/RowWrites.h"
#include "textconv/textconv.h"
#include "uitext/DlgTexts.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

namespace {

const DlgTemplate kEditParaTemplate{
    CEditParaDlg::IDD,
    657,
    389,
    "",
    {
        {CEditParaDlg::IDC_OPEN, CtlKind::Button, 8, 8, 36, 31, ""},
        {CEditParaDlg::IDC_SAVE, CtlKind::Button, 46, 8, 36, 31, ""},
        {CEditParaDlg::IDC_WRITE, CtlKind::Button, 84, 8, 36, 31, ""},
        {CEditParaDlg::IDC_VISIBILITY, CtlKind::Button, 121, 8, 36, 31, ""},
        {CEditParaDlg::IDC_INIT, CtlKind::Button, 159, 8, 36, 31, ""},
        {CEditParaDlg::IDC_TAB_AREA, CtlKind::Static, 7, 43, 644, 314, ""},
        {CEditParaDlg::IDC_SELECT_ALL, CtlKind::CheckBox, 8, 363, 126, 12, ""},
        {CEditParaDlg::IDC_PROGRESS, CtlKind::Progress, 217, 361, 434, 14, ""},
    },
};

QString EditParaQ(const std::string& s) {
    return QString::fromStdString(s);
}

std::string UpperPrefix(const std::string& id) {
    std::string p = id.substr(0, 3);
    for (char& c : p)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return p;
}

using ParaText::IdList;

std::string NothingReadText() {
    return Tr("参数文件未保存：没有从伺服读取到任何参数。",
              "The parameter file was not saved: no parameter was read from the drive.");
}

std::string HexNumber(int reg) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Pn%03X", reg);
    return buf;
}

} // namespace

CEditParaDlg::CEditParaDlg(QWidget* parent) : TemplateDialog(kEditParaTemplate, parent) {
    m_progress = itemAs<QProgressBar>(IDC_PROGRESS);
    m_btnSelectAll = itemAs<QCheckBox>(IDC_SELECT_ALL);
    m_btnWrite = itemAs<QPushButton>(IDC_WRITE);
    item(IDC_TAB_AREA)->hide();
    const struct {
        int id;
        QStyle::StandardPixmap icon;
        void (CEditParaDlg::*handler)();
    } buttons[] = {
        {IDC_OPEN, QStyle::SP_DialogOpenButton, &CEditParaDlg::OnOpenParaFile},
        {IDC_SAVE, QStyle::SP_DialogSaveButton, &CEditParaDlg::OnSaveParaFile},
        {IDC_WRITE, QStyle::SP_ArrowDown, &CEditParaDlg::OnWriteParameters},
        {IDC_VISIBILITY, QStyle::SP_FileDialogDetailedView, &CEditParaDlg::OnColumnVisibility},
        {IDC_INIT, QStyle::SP_BrowserReload, &CEditParaDlg::OnInitializeParameters},
    };
    for (const auto& b : buttons) {
        auto* button = itemAs<QPushButton>(b.id);
        button->setIcon(style()->standardIcon(b.icon));
        button->setIconSize(button->size() * 2 / 3);
        button->setFlat(b.id != IDC_INIT);
        connect(button, &QPushButton::clicked, this, b.handler);
    }
    connect(m_btnSelectAll, &QCheckBox::clicked, this, &CEditParaDlg::OnSelectAll);
    // What it reads is that drive's. Save and Open need no drive: on another drive (or with the link down)
    // the file is stamped with, or checked against, the editor's own drive as it said it was, and nothing is
    // read from the other one; only Write and the initialisation are kept from it.
    m_drive = new DriveWindow(this, [this] { return ReadAllParameters(); });
    m_drive->Guard({m_btnWrite, item(IDC_INIT)});
    // The initialisation takes the drive's function: while another feature holds it, the editor says so as it
    // opens rather than after the engineer has worked in it.
    new FunctionOffer(this, {item(IDC_INIT)}, "参数初始化", "Parameter initialisation",
                      "关闭前可用“保存自定义文件”保存此窗口中编辑的数值",
                      "Save parameter file keeps the edits of this one before it is closed");
}

CEditParaDlg::~CEditParaDlg() {
    // The grids live inside the tab window; the dialog's children go with it.
    m_vecGrids.clear();
}

bool CEditParaDlg::IsShown(const CKorvexPara& para) {
    if (g_nUserLevel < para.Role)
        return false;
    const std::string prefix = UpperPrefix(para.id);
    return g_nUserLevel != 0 || (prefix != "PNE" && prefix != "PNF");
}

bool CEditParaDlg::OnInitDialog() {
    const struct {
        int id;
        const char* chinese;
        const char* english;
    } tips[] = {
        {IDC_OPEN, "打开自定义文件", "Open parameter file"},
        {IDC_WRITE, "写参数至伺服", "Write parameters to Zodavivov"},
        {IDC_SAVE, "保存自定义文件", "Save parameter file"},
        {IDC_VISIBILITY, "显示设置", "Visualization managerment"},
        {IDC_INIT, "参数初始化", "Initialize parameters"},
    };
    for (const auto& t : tips)
        item(t.id)->setToolTip(g_strLanguage == "Chinese" ? t.chinese : t.english);

    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err))
        ShowMessage(err, MsgIcon::Error);

    m_wndTab = new CDemoTab(this);
    SetControlId(m_wndTab, IDC_TAB);
    m_wndTab->setGeometry(item(IDC_TAB_AREA)->geometry());
    m_wndTab->show();
    connect(m_wndTab, &QTabWidget::currentChanged, this, &CEditParaDlg::OnChangeActiveTab);

    m_progress->setRange(0, 100);
    m_progress->hide();

    CreateGroupGrids();
    for (CGeneralBasicGridCtrl* grid : m_vecGrids)
        m_wndTab->addTab(grid, EditParaQ(grid->m_strGroupName));

    if (!SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    for (CGeneralBasicGridCtrl* grid : m_vecGrids)
        grid->EnsureColumns();
    SetSelectAllCaption(0);

    if (g_bOnlineMode) {
        // Through the binding's opening read: a read the link cut part-way (it runs off this thread, where
        // the binding cannot see it) leaves the editor not read, so it reads by itself once the link is back
        // to its drive. What the drive answered without is kept row by row (marked, never written nor saved).
        m_drive->ReadOnOpening();
    } else {
        FillGridsOffline();
        m_btnWrite->setEnabled(false);
        m_btnSelectAll->setEnabled(false);
    }
    HideEmptyGroupTabs();

    if (g_nUserLevel == 0) {
        for (int i = 0; i < m_wndTab->count(); ++i) {
            const QString label = m_wndTab->tabText(i);
            if (label.contains("PnE") || label.contains("PnF"))
                m_wndTab->setTabVisible(i, false);
        }
        RelayoutTabs();
    }
    return true;
}

bool CEditParaDlg::CreateGroupGrids() {
    CKorvexParaManger* manager = CKorvexParaManger::GetInstance();
    if (!manager)
        return false;
    for (size_t i = 0; i < manager->m_vecParaPhases.size(); ++i) {
        auto* grid = new CGeneralBasicGridCtrl(m_wndTab);
        SetControlId(grid, IDC_FIRST_GRID + static_cast<int>(i));
        grid->m_strGroupName = manager->m_vecParaPhases[i];
        grid->SetGridList(&m_vecGrids);
        grid->SetStates(&m_states);
        m_vecGrids.push_back(grid);
        m_vecSelectAll.push_back(0);
    }
    return true;
}

void CEditParaDlg::RelayoutTabs() {
    m_wndTab->update();
}

void CEditParaDlg::HideEmptyGroupTabs() {
    CKorvexParaManger* manager = CKorvexParaManger::GetInstance();
    if (!manager)
        return;
    for (size_t j = 1; j < m_vecGrids.size(); ++j) {
        const std::string prefix = m_vecGrids[j]->m_strGroupName.substr(0, 3);
        const bool any = std::any_of(manager->m_vecParas.begin(), manager->m_vecParas.end(),
                                     [&](const CKorvexPara& p) { return p.id.substr(0, 3) == prefix; });
        if (!any)
            m_wndTab->setTabVisible(static_cast<int>(j), false);
    }
    RelayoutTabs();
}

void CEditParaDlg::AddRows(const CKorvexPara& para, const std::string& valueText) {
    m_vecGrids[0]->AddParaRows(para, valueText);
    if (CGeneralBasicGridCtrl* group = CGeneralBasicGridCtrl::GroupGrid(m_vecGrids, para.id))
        group->AddParaRows(para, valueText);
}

void CEditParaDlg::FillGridsOffline() {
    CKorvexParaManger* manager = CKorvexParaManger::GetInstance();
    if (!manager || m_vecGrids.empty())
        return;
    for (const CKorvexPara& p : manager->m_vecParas)
        if (IsShown(p))
            AddRows(p, p.InputValue);
}

void CEditParaDlg::SetSelectAllCaption(int tab) {
    const QString label =
        m_wndTab && tab >= 0 && tab < m_wndTab->count() ? m_wndTab->tabText(tab) : QString();
    m_btnSelectAll->setText(QString(Tr("全部选择", "Select all ")) + label);
}

void CEditParaDlg::OnChangeActiveTab(int index) {
    if (index < 0)
        return;
    SetSelectAllCaption(index);
    if (index < static_cast<int>(m_vecSelectAll.size()))
        m_btnSelectAll->setChecked(m_vecSelectAll[index] != 0);
}

void CEditParaDlg::OnSelectAll() {
    const int a = m_wndTab ? m_wndTab->currentIndex() : -1;
    if (a < 0 || a >= static_cast<int>(m_vecGrids.size()))
        return;
    const int f = m_vecSelectAll[a] ? 0 : 1;
    m_vecSelectAll[a] = f;
    m_btnSelectAll->setChecked(f != 0);
    auto tickAll = [f](CGeneralBasicGridCtrl* grid, const std::vector<std::string>* only) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (!grid->IsParaRow(row))
                continue;
            if (only &&
                std::find(only->begin(), only->end(), grid->cellText(row, 1).toStdString()) == only->end())
                continue;
            grid->SetTick(row, f != 0);
        }
        grid->viewport()->update();
    };
    if (a == 0) {
        std::fill(m_vecSelectAll.begin(), m_vecSelectAll.end(), f);
        for (CGeneralBasicGridCtrl* grid : m_vecGrids)
            tickAll(grid, nullptr);
        return;
    }
    std::vector<std::string> numbers;
    for (int row = 0; row < m_vecGrids[a]->rowCount(); ++row)
        if (m_vecGrids[a]->IsParaRow(row))
            numbers.push_back(m_vecGrids[a]->cellText(row, 1).toStdString());
    tickAll(m_vecGrids[a], nullptr);
    tickAll(m_vecGrids[0], &numbers);
}

void CEditParaDlg::OnColumnVisibility() {
    if (m_vecGrids.empty())
        return;
    CParaVisDlg dlg;
    dlg.m_bShowName = !m_vecGrids[0]->isColumnHidden(COL_NAME);
    dlg.m_bShowSetValue = !m_vecGrids[0]->isColumnHidden(COL_SETVALUE);
    dlg.m_bShowMinMax = !m_vecGrids[0]->isColumnHidden(COL_MINMAX);
    if (RunModal(dlg) != QDialog::Accepted)
        return;
    for (CGeneralBasicGridCtrl* grid : m_vecGrids) {
        grid->setColumnHidden(COL_NAME, !dlg.m_bShowName);
        grid->setColumnHidden(COL_SETVALUE, !dlg.m_bShowSetValue);
        grid->setColumnHidden(COL_MINMAX, !dlg.m_bShowMinMax);
    }
}

bool CEditParaDlg::ShowParaValue(const CKorvexPara& para, const std::string& text) {
    if (m_vecGrids.empty())
        return false;
    CGeneralBasicGridCtrl* group = CGeneralBasicGridCtrl::GroupGrid(m_vecGrids, para.id);
    const std::vector<std::string> subs = ParaText::SubSettingTexts(para.SubParas, text);
    // A value read from the drive replaces a not-read mark; one outside its range is marked as such.
    long long value = 0;
    std::string message;
    const bool outOfRange = ParaText::ParseValueText(text, value) && !ParaText::CheckValue(para, value, message);
    for (CGeneralBasicGridCtrl* grid : {m_vecGrids[0], group})
        if (grid)
            grid->SetParaValue(grid->FindParaRow(para.id), text, &subs);
    // The value shown is now the drive's.
    m_vecGrids[0]->SetValueState(para.id, outOfRange ? ValueState::OutOfRange : ValueState::Held);
    return group != nullptr;
}

void CEditParaDlg::ShowNotRead(const CKorvexPara& para) {
    if (m_vecGrids.empty() || m_vecGrids[0]->FindParaRow(para.id) < 0)
        return;
    for (CGeneralBasicGridCtrl* grid : {m_vecGrids[0], CGeneralBasicGridCtrl::GroupGrid(m_vecGrids, para.id)})
        if (grid)
            grid->SetParaValue(grid->FindParaRow(para.id), Tr("未读取", "not read"));
    m_vecGrids[0]->SetValueState(para.id, ValueState::NotRead);
}

ValueState CEditParaDlg::StateOf(const std::string& id) const {
    return m_states.of(id);
}

bool CEditParaDlg::ReadNothing() const {
    if (m_vecGrids.empty())
        return false;
    const CGeneralBasicGridCtrl* all = m_vecGrids[0];
    bool any = false;
    for (int row = 0; row < all->rowCount(); ++row) {
        if (!all->IsParaRow(row))
            continue;
        if (all->StateOf(row) != ValueState::NotRead)
            return false;
        any = true;
    }
    return any;
}

bool CEditParaDlg::ReadAllParameters() {
    CKorvexParaManger* manager = CKorvexParaManger::GetInstance();
    if (!manager || m_vecGrids.empty())
        return false;
    std::vector<ParaBlock> blocks;
    std::string err;
    if (!BuildParaBlocks(manager->m_vecParas, g_nUserLevel, blocks, err)) {
        ShowMessage(err, MsgIcon::Error);
        return false;
    }
    // Off the GUI thread so the windows keep painting on a slow line; the rows are filled afterwards.
    std::vector<std::vector<uint16_t>> read(blocks.size()); // empty: the block was not read
    int failedStart = -1;
    std::optional<ExchangeFailure> refusal; // the first block the drive refused
    RunExchangeSequence([&] {
        for (size_t b = 0; b < blocks.size(); ++b) {
            {
                CommLock::Guard guard(*g_hCommMutex);
                int start = 0;
                const int rc = ReadParaBlock(blocks[b].request, read[b], start);
                if (rc != 0) {
                    read[b].clear();
                    // The drive answered: the line works, so only this block's rows go unread.
                    if (DriveAnswered(rc)) {
                        if (!refusal && LastFailureWasRefusal())
                            refusal = LastExchangeFailure();
                        continue;
                    }
                    failedStart = start;
                    if (LosesLink(rc))
                        NotifyLinkLost();
                    return;
                }
            }
            // The lock is free between blocks so a waiting poll gets its turn; without a pause this thread
            // would take it straight back.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    std::string outOfRange;
    std::vector<std::string> notRead, rebased;
    for (size_t b = 0; b < blocks.size(); ++b) {
        const bool wasRead = !read[b].empty();
        int offset = 0;
        for (size_t index : blocks[b].paras) {
            CKorvexPara& p = manager->m_vecParas[index];
            const int n = p.ParameterLen / 2;
            if (wasRead && offset + n > static_cast<int>(read[b].size()))
                break;
            const int at = offset;
            offset += n;
            if (!IsShown(p))
                continue;
            // A parameter not read gets its row all the same, marked, so nothing unread looks like a value
            // of the drive.
            if (!wasRead) {
                if (PutNotRead(p))
                    notRead.push_back(p.id);
                continue;
            }
            PutRead(p, read[b].data() + at, outOfRange, rebased);
        }
    }
    if (failedStart >= 0 || !notRead.empty()) {
        std::string why;
        if (refusal)
            why = RefusalText(*refusal, "") + "\n";
        if (failedStart >= 0)
            why += "读取参数" + HexNumber(failedStart) + "Modbus通讯中断!\n";
        ShowMessage(why +
                        Tr("未读取的参数已标出，不会写入伺服，也不会保存到参数文件：",
                           "The parameters not read are marked; they are neither written nor saved: ") +
                        IdList(notRead),
                    MsgIcon::Warning);
    }
    if (!outOfRange.empty())
        ShowMessage(Tr("伺服中以下参数的值超出范围，已标出，写入时跳过：",
                       "These values read from the drive are outside their range; they are marked and "
                       "skipped by Write:") +
                        outOfRange,
                    MsgIcon::Warning);
    if (!rebased.empty())
        ShowMessage(
            Tr("以下参数的数字是在程序重新连接驱动器之前读取的数值上选择的；伺服现在保存的数值已不同，所选的"
               "数字已放到重新读取的数值上，请核对：",
               "The digits chosen for these parameters were chosen over values read before the program "
               "connected to the drive again, and the drive now holds other values: the chosen digits were "
               "put over the values read again. Check them: ") +
                IdList(rebased),
            MsgIcon::Warning);
    return failedStart < 0;
}

void CEditParaDlg::PutRead(CKorvexPara& p, const std::uint16_t* words, std::string& outOfRange,
                           std::vector<std::string>& rebased) {
    const std::string text = ParaText::FromRegisters(p, words);
    const bool hasRows = m_vecGrids[0]->FindParaRow(p.id) >= 0;
    // A file's value outside its range stays as loaded, marked and never written, as an edit stays.
    if (hasRows && m_states.of(p.id) == ValueState::OutOfRange && m_states.loaded(p.id)) {
        if (text != p.InputValue)
            DriveWindow::KeptByReload(p.id + " = " + p.InputValue);
        return;
    }
    if (hasRows && m_states.of(p.id) == ValueState::Edited) {
        // The engineer's edit stays. A whole value has nothing of a read in it; digits chosen over an earlier
        // read are put over this one, so none of that read's digits is written.
        // The box that tells of the read names only what the drive holds otherwise: a file of many rows
        // loaded over the drive's own values would bury the one the engineer changed.
        const std::string base = m_states.readBase(p.id);
        if (base.empty()) {
            // A value the drive no longer holds is named, and is one Write is to put there, as a load ticks it.
            if (text != p.InputValue) {
                DriveWindow::KeptByReload(p.id + " = " + p.InputValue);
                for (CGeneralBasicGridCtrl* grid :
                     {m_vecGrids[0], CGeneralBasicGridCtrl::GroupGrid(m_vecGrids, p.id)})
                    if (const int row = grid ? grid->FindParaRow(p.id) : -1; row >= 0)
                        grid->SetTick(row, true);
            }
            return;
        }
        const std::string value = ParaText::RebaseDigits(p.SubParas, base, p.InputValue, text);
        // Read again for the window, the box that tells of the read names what it kept, these too.
        if (DriveWindow::Reloading()) {
            if (value != text)
                DriveWindow::KeptByReload(p.id + " = " + value +
                                          (value != p.InputValue
                                               ? Tr("（所选数字放在重新读取的数值上）",
                                                    " (its digits chosen over the value read again)")
                                               : ""));
        } else if (value != p.InputValue)
            rebased.push_back(p.id + " (" + value + ")");
        p.InputValue = value;
        const std::vector<std::string> subs = ParaText::SubSettingTexts(p.SubParas, value);
        for (CGeneralBasicGridCtrl* grid :
             {m_vecGrids[0], CGeneralBasicGridCtrl::GroupGrid(m_vecGrids, p.id)})
            if (grid)
                grid->SetParaValue(grid->FindParaRow(p.id), value, &subs);
        m_states.setReadBase(p.id, text);
        return;
    }
    p.InputValue = text;
    if (hasRows)
        ShowParaValue(p, text);
    else
        AddRows(p, text);
    std::string message;
    if (!ParaText::CheckValue(p, ParaText::WordsValue(p, words), message)) {
        m_vecGrids[0]->SetValueState(p.id, ValueState::OutOfRange);
        outOfRange += "\n" + message;
    }
}

bool CEditParaDlg::PutNotRead(const CKorvexPara& p) {
    if (m_vecGrids[0]->FindParaRow(p.id) < 0)
        AddRows(p, Tr("未读取", "not read"));
    else if (m_states.of(p.id) == ValueState::Edited && m_states.readBase(p.id).empty())
        return false;
    ShowNotRead(p);
    return true;
}

void CEditParaDlg::OnWriteParameters() {
    CKorvexParaManger* manager = CKorvexParaManger::GetInstance();
    if (!manager || m_vecGrids.empty())
        return;
    // Only on the editor's drive, and never from a value read before the link came back: the editor then
    // reads again and says so, and the engineer writes what it shows now. The editor is modal: with the link
    // down it opens the link again to its drive itself and reads again, keeping the edits.
    if (!LinkUpOrSaid() || !m_drive->MayAct())
        return;
    CGeneralBasicGridCtrl* all = m_vecGrids[0];
    struct Item {
        std::string id;
        std::string value;
    };
    std::vector<Item> items;
    // Values the drive or a file holds outside their range, and parameters never read, are not sent.
    std::vector<std::string> outOfRange, notRead;
    for (int row = 0; row < all->rowCount(); ++row) {
        if (!all->IsParaRow(row) || !all->IsTicked(row) ||
            all->cellText(row, CGeneralBasicGridCtrl::kReadWriteColumn) != "1")
            continue;
        const std::string id = all->cellText(row, 1).toStdString();
        if (all->StateOf(row) == ValueState::NotRead) {
            notRead.push_back(id);
            continue;
        }
        if (all->StateOf(row) == ValueState::OutOfRange) {
            outOfRange.push_back(id);
            continue;
        }
        items.push_back({id, all->cellText(row, all->ValueColumn()).toStdString()});
    }
    std::string skipped;
    if (!outOfRange.empty())
        skipped += Tr("\n超出范围，未写入：", "\nOutside their range, not written: ") + IdList(outOfRange);
    if (!notRead.empty())
        skipped += Tr("\n未从伺服读取，未写入：", "\nNot read from the drive, not written: ") + IdList(notRead);
    if (items.empty()) {
        ShowMessage(skipped.empty() ? std::string(Tr("请先勾选选择参数!", "Please select parameters first."))
                                    : Tr("未写入任何参数。", "Nothing was written.") + skipped,
                    MsgIcon::Warning);
        return;
    }
    // Every value is checked before the first write, so a refused one leaves the drive as it was.
    struct Write {
        int reg;
        std::vector<uint16_t> words;
    };
    std::vector<Write> writes;
    std::string refused;
    for (const Item& it : items) {
        const CKorvexPara& def = manager->FindParaConst(it.id);
        if (def.id != it.id || def.RegisterAddress() < 0) {
            ShowMessage(Tr("参数信息没找到!", "Parameter information not found!"), MsgIcon::Error);
            return;
        }
        std::vector<uint16_t> words;
        std::string message;
        if (!ParaText::WordsOfText(def, it.value, words, message))
            refused += (refused.empty() ? "" : "\n") + message;
        writes.push_back({def.RegisterAddress(), std::move(words)});
    }
    if (!refused.empty()) {
        ShowMessage(refused + Tr("\n未写入任何参数。", "\nNothing was written."), MsgIcon::Warning);
        return;
    }
    // A value a running function puts back when it ends would not stay: the whole Write is refused first.
    std::vector<DriveWindow::PlannedWrite> planned;
    for (size_t i = 0; i < items.size(); ++i)
        planned.push_back({items[i].id, writes[i].reg, static_cast<int>(writes[i].words.size())});
    if (const std::string owed = DriveWindow::OwedRefusal(planned); !owed.empty()) {
        ShowMessage(owed, MsgIcon::Warning);
        return;
    }
    uint16_t guardWord = 0;
    {
        CommLock::Guard guard(*g_hCommMutex);
        const int rc = ReadRegisters(0xE01, 1, &guardWord);
        if (rc != 0) {
            ReportLinkError(rc, "0x209C", {.icon = MsgIcon::Error});
            return;
        }
    }
    // The ticked values go in order, each under the lock by itself, so the poll runs between them; the first
    // that fails stops the rest.
    // The bar shows the writes only while they go on: a write that fails takes it away before its box.
    m_progress->setValue(0);
    m_progress->show();
    std::vector<std::string> keptBack, writtenIds;
    std::vector<bool> written(items.size(), false);
    std::vector<RowWrites::Row> rows;
    for (size_t i = 0; i < items.size(); ++i)
        rows.push_back({items[i].id,
                        [&, i] {
                            CommLock::Guard guard(*g_hCommMutex);
                            const int reg = writes[i].reg;
                            const std::vector<uint16_t>& regs = writes[i].words;
                            if (reg >= 0xF00 && (guardWord & 0xF000) != 0x2000)
                                return 0;
                            if (const int rc =
                                    WriteRegisters(reg, static_cast<int>(regs.size()), regs.data()))
                                return rc;
                            written[i] = true;
                            if (reg == 0xE01)
                                guardWord = regs[0];
                            return 0;
                        },
                        "0x0012", items[i].value});
    const int total = static_cast<int>(items.size());
    const RowWrites::Outcome outcome = RowWrites::Write(rows, [&](size_t i) {
        m_progress->setValue(static_cast<int>(i + 1) * 100 / total);
        // The drive holds the value now (grey); a value the guard kept back stays as it was.
        if (written[i]) {
            all->SetValueState(items[i].id, ValueState::Held);
            writtenIds.push_back(items[i].id);
        } else {
            keptBack.push_back(items[i].id);
        }
    });
    m_progress->hide();
    if (!keptBack.empty())
        skipped = Tr("以下参数受PnE01保护，未写入: ", "Not written, PnE01 does not allow it: ") +
                  IdList(keptBack) + skipped;
    if (!outcome.complete()) {
        // The drive now holds the values written before the stop and its own for the rest: the box names
        // both, also when the link was lost on the way, since the grid alone goes with the window.
        LinkErrorReport report{.icon = MsgIcon::Error, .testConnected = false};
        const RowWrites::Row& failed = rows[outcome.done];
        if (outcome.failure.kind == LinkFailure::BadReply)
            report.timeoutText = Tr("驱动器对写入", "The drive's answer to the write of ") + failed.name +
                                 Tr("的应答有误(", " came back garbled(") + failed.tag + Tr(")。", ").");
        CommLock::Guard guard(*g_hCommMutex);
        RowWrites::Report(outcome, rows, report,
                          skipped.empty() || skipped[0] != '\n' ? skipped : skipped.substr(1), writtenIds);
        return;
    }
    if (keptBack.empty() && !skipped.empty())
        skipped = Tr("其余勾选的参数已写入。", "The other ticked parameters were written.") + skipped;
    if (!skipped.empty())
        ShowMessage(skipped, MsgIcon::Warning);
}

void CEditParaDlg::OnSaveParaFile() {
    if (ReadNothing()) {
        ShowMessage(NothingReadText(), MsgIcon::Warning);
        return;
    }
    // The file is named for the editor's own drive, whichever drive the program is on now.
    const std::string label = m_drive->Slave() != 0 ? m_drive->Label() : g_strDriveLabel;
    const std::string name =
        label + " Para" + std::to_string(g_nUserLevel.load()) + " " + ParaFile::TimeStamp();
    QFileDialog dlg(nullptr, QString(), EditParaQ(name), QStringLiteral("VOZI File(*.vozi)"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("vozi"));
    dlg.selectFile(EditParaQ(name));
    if (DialogRunner::run(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    SaveParaFileTo(dlg.selectedFiles().front().toStdString());
}

void CEditParaDlg::SaveParaFileTo(const std::string& path) {
    CKorvexParaManger* manager = CKorvexParaManger::GetInstance();
    if (!manager)
        return;
    ParaFileContent content;
    content.dataTime = ParaFile::TimeStamp();
    content.accessLevel = g_nUserLevel;
    std::vector<std::string> notRead;
    std::string outOfRange;
    for (const CKorvexPara& p : manager->m_vecParas) {
        if (!IsShown(p))
            continue;
        // A parameter a failed read-all left unread has no value of the drive: it stays out of the file.
        if (!m_vecGrids.empty() && m_vecGrids[0]->FindParaRow(p.id) >= 0 &&
            m_states.of(p.id) == ValueState::NotRead) {
            notRead.push_back(p.id);
            continue;
        }
        long long value = 0;
        // A value that is not a number is not saved as 0: the file is not written.
        if (!ParaFile::SaveValue(p.InputValue, value)) {
            ShowMessage(Tr("参数文件未保存: ", "The parameter file was not saved: ") +
                            ParaText::NotAValueMessage(p, p.InputValue),
                        MsgIcon::Warning);
            return;
        }
        // A backup keeps what the drive holds, in range or not; the person is told which values are out.
        long long held = 0;
        std::string message;
        if (ParaText::ParseValueText(p.InputValue, held) && !ParaText::CheckValue(p, held, message))
            outOfRange += "\n" + message;
        content.entries.push_back({p.id, value});
    }
    // A read that read nothing gives no backup: a file of no parameters would pass for one.
    if (content.entries.empty() && !notRead.empty()) {
        ShowMessage(NothingReadText(), MsgIcon::Warning);
        return;
    }
    if (g_bOnlineMode && g_bConnected && !m_drive->OnAnotherDrive()) {
        uint16_t type[8] = {}, id = 0, soft[2] = {}, motor[11] = {};
        CommLock::Guard guard(*g_hCommMutex);
        const struct {
            int addr;
            int count;
            uint16_t* dest;
            const char* tag;
        } reads[] = {{0xC800, 8, type, "0x2070"},
                     {0xC000, 1, &id, "0x2071"},
                     {0xC005, 2, soft, "0x2072"},
                     {0xC811, 11, motor, "0x2073"}};
        for (const auto& r : reads) {
            if (const int rc = ReadRegisters(r.addr, r.count, r.dest); rc != 0) {
                // Shown even when the link is already known to be lost: no file was written.
                ReportLinkError(rc, r.tag,
                                {.testConnected = false,
                                 .timeoutText = Tr("通讯超时，参数文件未保存(", "Communication timeout, the "
                                                                              "parameter file was not saved(") +
                                                std::string(r.tag) + ")!"});
                return;
            }
        }
        char text[32];
        RegistersToText(type, 8, text);
        content.servoType = text;
        RegistersToText(motor, 11, text);
        content.motorType = text;
        content.servoId = id;
        content.servoSoft = soft[1];
    } else if (g_bOnlineMode) {
        // Saving what the editor holds needs no drive: with the link down, or on another drive, the file
        // names the editor's drive as it said it was when its link opened, and what only the drive could tell
        // now stays unknown, as offline.
        const DriveId& drive = m_drive->Id();
        content.servoType = drive.model.empty() ? "Offline" : drive.model;
        content.servoId = drive.modelCode != 0 ? drive.modelCode : g_nServoId;
        content.servoSoft = 999999;
        content.motorType = "Offline";
    } else {
        content.servoType = "Offline";
        content.servoId = g_nServoId;
        content.servoSoft = 999999;
        content.motorType = "Offline";
    }
    std::string err;
    if (!ParaFile::WriteFileAtomically(path, ParaFile::Format(content), err)) {
        ShowMessage(ParaFile::NotSavedText(err), MsgIcon::Warning);
        return;
    }
    std::string note;
    if (!outOfRange.empty())
        note += Tr("\n以下数值超出范围，已照原样保存：", "\nThese values are outside their range and were saved as "
                                                      "they are:") +
                outOfRange;
    if (!notRead.empty())
        note += Tr("\n以下参数未从伺服读取，未保存：", "\nThese parameters were not read from the drive and are "
                                                    "not in the file: ") +
                IdList(notRead);
    if (!note.empty())
        ShowMessage(Tr("参数文件已保存: ", "The parameter file was saved: ") + path + note, MsgIcon::Warning);
}

void CEditParaDlg::OnOpenParaFile() {
    QFileDialog dlg(nullptr, QString(), QString(), QStringLiteral("vozi File(*.vozi)"));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(QStringLiteral("vozi"));
    if (DialogRunner::run(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    OpenParaFileFrom(dlg.selectedFiles().front().toStdString());
}

void CEditParaDlg::OpenParaFileFrom(const std::string& path) {
    CKorvexParaManger* manager = CKorvexParaManger::GetInstance();
    if (!manager || m_vecGrids.empty())
        return;
    m_progress->show();
    struct HideProgress {
        QProgressBar* bar;
        ~HideProgress() { bar->hide(); }
    } hide{m_progress};
    // A load that stops takes the bar away before its box says why.
    const auto stop = [this](const std::string& text) {
        m_progress->hide();
        ShowMessage(text, MsgIcon::Warning);
    };

    // With the link down, or on another drive, the file is checked against the type of the editor's own drive
    // (as its link said it was), and nothing is read.
    int servoId = g_nServoId;
    if (g_bOnlineMode && g_bConnected && !m_drive->OnAnotherDrive()) {
        uint16_t code = 0;
        CommLock::Guard guard(*g_hCommMutex);
        if (const int rc = ReadRegisters(0xC000, 1, &code); rc != 0) {
            m_progress->hide();
            ReportLinkError(rc, "0x2074");
            return;
        }
        g_nServoId = servoId = code;
    } else if (g_bOnlineMode && m_drive->Id().modelCode != 0) {
        servoId = m_drive->Id().modelCode;
    }
    m_progress->setValue(2);

    std::string bytes, err, problem;
    ParaFileContent content;
    if (!ParaFile::ReadWholeFile(path, bytes, err)) {
        stop(ParaFile::NotOpenedText(err));
        return;
    }
    if (!ParaFile::Parse(bytes, content, problem)) {
        stop(ParaFile::DamagedText(path + " (" + problem + ")"));
        return;
    }
    if (content.accessLevel > g_nUserLevel) {
        stop(Tr("文件权限与当前操作权限不匹配!",
                "The file permission does not match the current operation permission."));
        return;
    }
    if (content.servoId != 0 && content.servoId != servoId) {
        stop(Tr("文件与伺服不匹配!", "File does not match servo."));
        return;
    }
    m_progress->setValue(5);

    std::vector<ParaFileEntry> entries = content.entries;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ParaFileEntry& a, const ParaFileEntry& b) { return a.id < b.id; });
    // Every value the registers can hold is loaded; one outside its range is marked and left unticked.
    ParaFile::LoadReport report;
    const std::vector<ParaFile::LoadedValue> values = ParaFile::ValueTexts(entries, *manager, report);
    const int n = static_cast<int>(values.size());
    for (int i = 0; i < n; ++i) {
        const ParaFile::LoadedValue& v = values[i];
        m_progress->setValue(n > 1 ? 5 + (95 * i) / (n - 1) : 100);
        CKorvexPara& d = manager->FindPara(v.id);
        const std::string& t = v.text;
        d.InputValue = t;
        const std::vector<std::string> subs = ParaText::SubSettingTexts(d.SubParas, t);
        CGeneralBasicGridCtrl* all = m_vecGrids[0];
        const int allRow = all->FindParaRow(v.id, true);
        if (allRow < 0)
            continue;
        const std::string id = all->cellText(allRow, 1).toStdString();
        const ValueState was = m_states.of(id);
        const bool changed = was == ValueState::NotRead || was == ValueState::OutOfRange ||
                             all->cellText(allRow, all->ValueColumn()).toStdString() != t;
        for (CGeneralBasicGridCtrl* grid : {all, CGeneralBasicGridCtrl::GroupGrid(m_vecGrids, id)}) {
            const int row = grid ? grid->FindParaRow(id) : -1;
            if (row < 0)
                continue;
            if (v.inRange && changed)
                grid->SetTick(row, true);
            grid->SetParaValue(row, t, &subs);
        }
        // A loaded value is one the engineer chose, also where the drive held it when it was loaded: a read
        // made later keeps it. It replaces a not-read or out-of-range mark; one outside its range is marked
        // and unticked.
        if (!v.inRange) {
            all->SetValueState(id, ValueState::OutOfRange);
            m_states.setLoaded(id);
        } else
            all->SetValueState(id, ValueState::Edited); // a whole value: nothing of a read is kept in it
    }
    std::string note;
    for (const std::string& m : report.outOfRange)
        note += "\n" + m;
    if (!note.empty())
        note = Tr("\n以下数值超出范围，已载入并标出，未勾选写入：",
                  "\nThese values are outside their range; they were loaded, are marked and are not ticked "
                  "for Write:") +
               note;
    if (!report.notLoaded.empty()) {
        note += Tr("\n以下数值未载入：", "\nThese values were not loaded:");
        for (const std::string& m : report.notLoaded)
            note += "\n" + m;
    }
    if (!note.empty())
        ShowMessage(Tr("参数文件已载入: ", "The parameter file was loaded: ") + path + note, MsgIcon::Warning);
}

bool CEditParaDlg::LinkUpOrSaid() {
    return LinkBack::UpOrSaid(*m_drive, Tr("编辑的数值保留在此窗口中，可用“保存自定义文件”将其写入文件",
                                           "the edits stay in this window, and Save parameter file writes them "
                                           "to a file"));
}

void CEditParaDlg::OnInitializeParameters() {
    // Said before the confirmations: with the link down the initialisation could not run after them.
    if (!LinkUpOrSaid())
        return;
    ParaInit::Run(*this);
}
