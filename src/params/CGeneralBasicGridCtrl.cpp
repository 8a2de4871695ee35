#include "params/CGeneralBasicGridCtrl.h"

#include "model/CKorvexParaManger.h"
#include "params/CUpdatePara2Dlg.h"
#include "params/CUpdateParaDlg.h"
#include "params/ParaValueText.h"
#include "platform/MessageSink.h"
#include "shell/Globals.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <cctype>
#include <cstdint>

const QColor CGeneralBasicGridCtrl::kParaRowColor(0xBE, 0xBE, 0xBE);
const QColor CGeneralBasicGridCtrl::kSubRowColor(0xDC, 0xDC, 0xDC);
const QColor CGeneralBasicGridCtrl::kEditedColor(0x00, 0xFF, 0x00);
const QColor CGeneralBasicGridCtrl::kOutOfRangeColor(0xFF, 0xA0, 0x60);
const QColor CGeneralBasicGridCtrl::kNotReadColor(0xF0, 0xF0, 0x90);

namespace {

QString GeneralBasicGridQ(const std::string& s) {
    return QString::fromStdString(s);
}

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

CGeneralBasicGridCtrl::CGeneralBasicGridCtrl(QWidget* parent) : GridWidget(parent) {
    QFont f(QStringLiteral("MS Shell Dlg"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11);
    setFont(f);
    setRowHeaderWidth(30);
    // Values change only through the pop-ups.
    setEditTriggers(NoEditTriggers);
    setSortingEnabled(false);
    horizontalHeader()->setHighlightSections(false);
}

CGeneralBasicGridCtrl::~CGeneralBasicGridCtrl() = default;

CGeneralBasicGridCtrl* CGeneralBasicGridCtrl::GroupGrid(const std::vector<CGeneralBasicGridCtrl*>& grids,
                                                        const std::string& id) {
    const std::string prefix = id.substr(0, 3);
    for (size_t j = 1; j < grids.size(); ++j)
        if (grids[j] && grids[j]->m_strGroupName.substr(0, 3) == prefix)
            return grids[j];
    return nullptr;
}

void CGeneralBasicGridCtrl::EnsureColumns() {
    while (columnCount() < kColumns)
        insertGridColumn(columnCount(), QString(), 80);
}

bool CGeneralBasicGridCtrl::IsParaRow(int row) const {
    return cellKind(row, 0) == CellKind::Check;
}

int CGeneralBasicGridCtrl::FindParaRow(const std::string& id, bool upperCase) const {
    const std::string wanted = upperCase ? Upper(id) : id;
    for (int row = 0; row < rowCount(); ++row) {
        if (!IsParaRow(row))
            continue;
        const std::string number = cellText(row, 1).toStdString();
        if ((upperCase ? Upper(number) : number) == wanted)
            return row;
    }
    return -1;
}

void CGeneralBasicGridCtrl::SetTick(int row, bool ticked) {
    setCheckCell(row, 0, ticked, QString());
    // The grid flips ticks itself (mirrored in both grids), so the view must not flip them on its own.
    if (QTableWidgetItem* it = item(row, 0))
        it->setFlags(it->flags() & ~Qt::ItemIsUserCheckable);
    setCellBackground(row, 0, kParaRowColor);
}

void CGeneralBasicGridCtrl::AddParaRow(const CKorvexPara& para, const std::string& valueText) {
    const int row = appendRow();
    SetTick(row, false);
    const std::string texts[] = {para.id,     para.ParameterName, para.SetValue,
                                 para.MinMax, valueText,          std::to_string(para.ReadWrite)};
    for (int col = 1; col < kColumns; ++col) {
        setTextCell(row, col, GeneralBasicGridQ(texts[col - 1]), false);
        setCellBackground(row, col, kParaRowColor);
    }
}

void CGeneralBasicGridCtrl::AddSubRow(const CKorvexSubPara& sub, const std::string& text) {
    const int row = appendRow();
    const std::string texts[] = {"", sub.id, sub.SubParameterName, "-", "-", text, ""};
    for (int col = 0; col < kColumns; ++col) {
        setTextCell(row, col, GeneralBasicGridQ(texts[col]), false);
        if (col < kReadWriteColumn)
            setCellBackground(row, col, kSubRowColor);
    }
}

void CGeneralBasicGridCtrl::AddParaRows(const CKorvexPara& para, const std::string& valueText) {
    AddParaRow(para, valueText);
    const std::vector<std::string> subs = ParaText::SubSettingTexts(para.SubParas, valueText);
    for (size_t k = 0; k < para.SubParas.size(); ++k)
        AddSubRow(para.SubParas[k], subs[k]);
}

void CGeneralBasicGridCtrl::SetParaValue(int row, const std::string& text,
                                         const std::vector<std::string>* subTexts) {
    if (row < 0)
        return;
    setCellText(row, ValueColumn(), GeneralBasicGridQ(text));
    if (!subTexts)
        return;
    for (size_t k = 0; k < subTexts->size() && row + 1 + static_cast<int>(k) < rowCount(); ++k)
        setCellText(row + 1 + static_cast<int>(k), ValueColumn(), GeneralBasicGridQ((*subTexts)[k]));
}

std::vector<CGeneralBasicGridCtrl*> CGeneralBasicGridCtrl::Mirrors(const std::string& id) {
    if (!m_pGrids || m_pGrids->empty())
        return {this};
    std::vector<CGeneralBasicGridCtrl*> grids{m_pGrids->front()};
    if (CGeneralBasicGridCtrl* group = GroupGrid(*m_pGrids, id))
        grids.push_back(group);
    return grids;
}

ValueState CGeneralBasicGridCtrl::StateOf(int row) const {
    if (row < 0 || row >= rowCount() || !IsParaRow(row))
        return ValueState::Held;
    return m_pStates->of(cellText(row, 1).toStdString());
}

QColor CGeneralBasicGridCtrl::StateColor(ValueState state) {
    switch (state) {
    case ValueState::NotRead:
        return kNotReadColor;
    case ValueState::OutOfRange:
        return kOutOfRangeColor;
    case ValueState::Edited:
        return kEditedColor;
    case ValueState::Held:
        break;
    }
    return kParaRowColor;
}

void CGeneralBasicGridCtrl::SetValueState(const std::string& id, ValueState state) {
    m_pStates->set(id, state);
    for (CGeneralBasicGridCtrl* grid : Mirrors(id)) {
        const int row = grid->FindParaRow(id);
        if (row < 0)
            continue;
        grid->setCellBackground(row, grid->ValueColumn(), StateColor(state));
        if (state == ValueState::NotRead || state == ValueState::OutOfRange)
            grid->SetTick(row, false);
        // Digits nobody read set nothing: a sub-setting row would name a choice (or "other setting") of them.
        if (state == ValueState::NotRead)
            for (int sub = row + 1; sub < grid->rowCount() && !grid->IsParaRow(sub); ++sub)
                grid->setCellText(sub, grid->ValueColumn(), QString());
        grid->viewport()->update();
    }
}

void CGeneralBasicGridCtrl::MirrorTick(const std::string& id, bool ticked) {
    if (!m_pGrids || m_pGrids->empty())
        return;
    for (CGeneralBasicGridCtrl* grid : Mirrors(id)) {
        const int row = grid->FindParaRow(id);
        if (row >= 0)
            grid->SetTick(row, ticked);
        grid->viewport()->update();
    }
}

void CGeneralBasicGridCtrl::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && !m_strGroupName.empty() && index.isValid() &&
        cellKind(index.row(), index.column()) == CellKind::Check) {
        const bool was = isChecked(index.row(), index.column());
        MirrorTick(cellText(index.row(), 1).toStdString(), !was);
    }
    GridWidget::mousePressEvent(event);
}

void CGeneralBasicGridCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!CKorvexParaManger::GetInstance())
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) {
        GridWidget::mouseDoubleClickEvent(event);
        return;
    }
    if (cellKind(index.row(), index.column()) == CellKind::Check)
        return;
    EditRow(index.row());
    GridWidget::mouseDoubleClickEvent(event);
}

bool CGeneralBasicGridCtrl::EditRow(int row) {
    CKorvexParaManger* manager = CKorvexParaManger::GetInstance();
    if (!manager || row < 0 || row >= rowCount())
        return false;
    std::string number = cellText(row, 1).toStdString();
    int paraRow = row;
    // A sub-setting row edits the parameter of the nearest parameter row above it.
    for (int above = row - 1; number.find("Pn") == std::string::npos; --above) {
        if (above < 0)
            return false;
        number = cellText(above, 1).toStdString();
        paraRow = above;
    }
    // Its value is unknown: any pop-up would start from a value the drive never gave (the definitions' or
    // an earlier one), and one digit or one arrow would send all the others unchosen. The advice keeps what
    // was edited: a file can bring the value, and a value the link took away is read again by the editor's
    // next Write once it is on its drive.
    if (StateOf(paraRow) == ValueState::NotRead) {
        ShowMessage(
            std::string(Tr("参数", "Parameter ")) + number +
                Tr("未从伺服读取，其值未知，不能修改。请载入含有此参数的参数文件；若读取时通讯中断，"
                   "程序连接到此编辑器的驱动器后，下一次写入将先重新读取驱动器的数值"
                   "（该次不写入任何数据）。",
                   " was not read from the drive; its value is unknown and cannot be changed. Load a "
                   "parameter file that holds it; or, where the link was lost as the editor read, its "
                   "next Write reads the drive's values again first once the program is connected to "
                   "the editor's drive (writing nothing then)."),
            MsgIcon::Warning);
        return false;
    }
    CKorvexPara& record = manager->FindPara(number);
    // The parameter's recorded form decides the pop-up: digits only for a hexadecimal value with
    // sub-settings, so a decimal value never becomes hexadecimal digits.
    if (record.Form == ParaForm::Hex && !record.SubParas.empty()) {
        CUpdateParaDlg dlg(record);
        if (TemplateDialog::RunModal(dlg) != QDialog::Accepted)
            return false;
        long long value = 0;
        if (!ParaText::ParseValueText(dlg.m_strValue + "H", value))
            return false;
        // The digits not chosen are those of the value shown: when that was read from the drive (and not
        // the engineer's own), the edit keeps it as the read it was composed over.
        std::string base = m_pStates->readBase(record.id);
        if (base.empty() && StateOf(paraRow) != ValueState::Edited)
            base = record.InputValue;
        ApplyValue(record, ParaText::ValueText(record, value), true);
        if (!base.empty())
            m_pStates->setReadBase(record.id, base);
        return true;
    }
    CUpdatePara2Dlg dlg;
    dlg.m_para = record;
    dlg.m_bHex = record.Form == ParaForm::Hex ? 1 : 0;
    long long value = 0;
    if (ParaText::ParseValueText(record.InputValue, value))
        dlg.m_nValue = static_cast<int>(static_cast<std::uint32_t>(value));
    if (TemplateDialog::RunModal(dlg) != QDialog::Accepted)
        return false;
    ApplyValue(record, ParaText::FromBits(record, static_cast<std::uint32_t>(dlg.m_nValue)), true);
    return true;
}

void CGeneralBasicGridCtrl::ApplyValue(CKorvexPara& record, const std::string& text, bool subsChanged) {
    record.InputValue = text;
    const std::vector<std::string> subTexts = ParaText::SubSettingTexts(record.SubParas, text);
    for (CGeneralBasicGridCtrl* grid : Mirrors(record.id)) {
        const int row = grid->FindParaRow(record.id);
        if (row < 0)
            continue;
        grid->SetTick(row, true);
        grid->SetParaValue(row, text, subsChanged ? &subTexts : nullptr);
    }
    SetValueState(record.id, ValueState::Edited);
}
