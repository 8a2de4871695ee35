#include "motor/MotorParamListPage.h"

#include "link/ModbusLink.h"
#include "motor/MotorLanguage.h"
#include "motor/MotorParamTable.h"
#include "motor/MotorValueText.h"
#include "params/ParaFile.h"
#include "platform/MessageSink.h"
#include "platform/ui/DialogRunner.h"
#include "shell/DriveWindow.h"
#include "shell/Globals.h"
#include "shell/ListGridLines.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>

namespace {
const QColor kChanged(108, 238, 108);
const QColor kUnchanged(255, 255, 255);
} // namespace

MotorParamListPage::MotorParamListPage(const DlgTemplate& tpl, QWidget* parent)
    : MotorWizardPage(tpl, parent) {
    m_list = itemAs<QTreeWidget>(IDC_LIST);
}

void MotorParamListPage::SetupList(bool strictOpen) {
    m_bStrictOpen = strictOpen;
    m_list->setColumnCount(kColumns);
    SetListGridLines(m_list);
    const struct {
        const char *cn, *en;
        int cnWidth, enWidth;
    } columns[kColumns] = {{"编号", "No.", 40, 30},
                           {"参数名称", "Name", 70, 55},
                           {"参数描述", "Describe", 240, 230},
                           {"单位", "Unit", 100, 100},
                           {"变更前值", "Value before change", 80, 100},
                           {"变更后值", "Value after change", 80, 100}};
    QStringList headers;
    for (const auto& c : columns)
        headers << QString::fromUtf8(MotorTr(c.cn, c.en));
    m_list->setHeaderLabels(headers);
    // Each caption shows whole ("Value before change" is wider than its column in some fonts); the room it
    // takes comes from the description, the widest column, as far as that column's own caption allows.
    int extra = 0;
    for (int i = 0; i < kColumns; ++i) {
        const int planned = MotorChinese() ? columns[i].cnWidth : columns[i].enWidth;
        const int width = std::max(planned, m_list->header()->sectionSizeHint(i));
        extra += width - planned;
        m_list->setColumnWidth(i, width);
    }
    constexpr int kDescribe = 2;
    m_list->setColumnWidth(kDescribe, std::max(m_list->header()->sectionSizeHint(kDescribe),
                                               m_list->columnWidth(kDescribe) - extra));
    connect(itemAs<QAbstractButton>(IDC_OPEN), &QAbstractButton::clicked, this, [this] { OnOpen(); });
    connect(itemAs<QAbstractButton>(IDC_SAVE), &QAbstractButton::clicked, this, [this] { OnSave(); });
}

std::vector<MotorListRow> MotorParamListPage::ListRows() const {
    std::vector<MotorListRow> rows;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = m_list->topLevelItem(i);
        rows.push_back({it->text(0).toStdString(), it->text(1).toStdString(),
                        it->text(kBeforeColumn).toStdString(), it->text(kAfterColumn).toStdString()});
    }
    return rows;
}

std::string MotorParamListPage::CellText(int row, int column) const {
    const QTreeWidgetItem* it = m_list->topLevelItem(row);
    return it ? it->text(column).toStdString() : std::string();
}

void MotorParamListPage::SetCellText(int row, int column, const std::string& text) {
    if (QTreeWidgetItem* it = m_list->topLevelItem(row))
        it->setText(column, QString::fromStdString(text));
}

void MotorParamListPage::FillTableRows(const uint16_t* before) {
    m_list->clear();
    m_loadedAfter.clear();
    for (int i = 0; i < kMotorParamCount; ++i) {
        auto* it = new QTreeWidgetItem(m_list);
        it->setText(0, QString::number(i));
        it->setText(1, QString::fromUtf8(g_MotorParamTable[i].m_strNumber));
        it->setText(2, QString::fromUtf8(MotorParamName(i)));
        it->setText(3, QString::fromUtf8(g_MotorParamTable[i].m_strUnit));
        if (before)
            it->setText(kBeforeColumn, QString::fromStdString(MotorText::ValueText(i, before[i])));
    }
    Recolour();
}

void MotorParamListPage::Recolour() {
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = m_list->topLevelItem(i);
        for (int c = 0; c < kColumns; ++c)
            it->setBackground(c, kUnchanged);
        if (it->text(kAfterColumn) != it->text(kBeforeColumn))
            it->setBackground(kAfterColumn, kChanged);
    }
}

void MotorParamListPage::OnSave() {
    if (MotorParaFile::CollectRows(ListRows(), true).empty()) {
        ShowMessage(MotorTr("电机参数备份失败!", "Motor parameters backup failed."), MsgIcon::Error);
        return;
    }
    // A model such as "KM/04" would point the dialog into another folder.
    const QString name =
        QString::fromStdString(MotorParaFile::FileNameOf(m_strMotorModel) + " " + MotorParaFile::DateStamp());
    QFileDialog dlg(nullptr, QString(), name, QStringLiteral("VOZI File(*.vozi)"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("vozi"));
    dlg.selectFile(name);
    if (DialogRunner::run(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    SaveTo(dlg.selectedFiles().front().toStdString());
}

bool MotorParamListPage::SaveTo(const std::string& path) {
    const std::vector<MotorListRow> rows = MotorParaFile::CollectRows(ListRows(), true);
    std::vector<MotorFileEntry> entries;
    for (const MotorListRow& r : rows)
        entries.push_back({r.number, r.after});
    MotorParaFile::Header header;
    header.stamp = MotorParaFile::DateStamp();
    header.online = g_bOnlineMode != 0;
    header.servoType = g_strServoTypeText;
    header.servoId = g_nServoId;
    header.servoSoft = static_cast<unsigned>(g_nServoSoftVersion);
    // The program may have connected meanwhile to another drive (a twin of another firmware, after the link
    // came back by itself): the file names the drive the list is of, as it said it was, and not the
    // software of the drive connected now, which it does not know.
    if (const DriveWindow* drive = DriveWindow::Of(this); header.online && drive && drive->OnAnotherDrive()) {
        if (!drive->Id().model.empty())
            header.servoType = drive->Id().model;
        if (drive->Id().modelCode != 0)
            header.servoId = drive->Id().modelCode;
        header.servoSoft = 0;
    }
    header.model = m_strMotorModel;
    std::string err;
    if (!ParaFile::WriteFileAtomically(path, MotorParaFile::Format(header, entries), err)) {
        ShowMessage(ParaFile::NotSavedText(err), MsgIcon::Error);
        return false;
    }
    return true;
}

void MotorParamListPage::OnOpen() {
    QFileDialog dlg(nullptr, QString(), QString(), QStringLiteral("vozi File(*.vozi)"));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(QStringLiteral("vozi"));
    if (DialogRunner::run(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    OpenFrom(dlg.selectedFiles().front().toStdString());
}

void MotorParamListPage::OpenFrom(const std::string& path) {
    MotorParaFile::Content content;
    std::string bytes, err;
    if (!ParaFile::ReadWholeFile(path, bytes, err)) {
        ShowMessage(ParaFile::NotOpenedText(err), MsgIcon::Error);
        return;
    }
    if (!MotorParaFile::Parse(bytes, path, content, err)) {
        ShowMessage(ParaFile::DamagedText(err), MsgIcon::Error);
        return;
    }
    if (!MotorParaFile::AcceptsDriveId(m_bStrictOpen, content.servoId, g_nServoId)) {
        ShowMessage(MotorTr("文件与伺服不匹配!", "File does not match servo."), MsgIcon::Warning);
        return;
    }
    std::vector<MotorListRow> rows = ListRows();
    std::vector<size_t> merged;
    const std::vector<std::string> unknown = MotorParaFile::Merge(rows, content.entries, &merged);
    for (size_t i = 0; i < rows.size(); ++i)
        SetCellText(static_cast<int>(i), kAfterColumn, rows[i].after);
    for (size_t i : merged)
        m_loadedAfter[static_cast<int>(i)] = rows[i].after;
    Recolour();
    if (!unknown.empty()) {
        std::string list;
        for (const std::string& n : unknown)
            list += (list.empty() ? "" : ", ") + n;
        ShowMessage(std::string(MotorTr("文件中以下参数不是电机参数,已忽略: ",
                                        "These parameters of the file are not motor parameters and were left "
                                        "out: ")) +
                        list,
                    MsgIcon::Warning);
    }
}
