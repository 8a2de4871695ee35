#include "monitor/CMonitorFormView.h"

#include "shell/ExchangeLock.h"
#include "link/ModbusLink.h"
#include "model/CMainSampleDataManager.h"
#include "model/SampleValue.h"
#include "platform/ui/DialogTemplate.h"
#include "uitext/DlgTexts.h"

#include <QSignalBlocker>
#include <QTreeWidget>

namespace {
constexpr const char* kNoManager = "主参数管理器指针为空!";
constexpr const char* kRowOverflow = "配置参数错误溢出，请查看配置文件!";
constexpr const char* kNoValue = "-";
// The tick state a row had at its last change.
constexpr int kTickedRole = Qt::UserRole + 1;
} // namespace

CMonitorFormView::CMonitorFormView(const MonitorViewSpec& spec, QWidget* parent)
    : QWidget(parent), m_spec(spec) {
    const std::vector<CtlTemplate> controls{
        {spec.labelId, CtlKind::Static, spec.labelX, spec.labelY, spec.labelCx, spec.labelCy, spec.title},
        {spec.listId, CtlKind::ListCtrl, spec.listX, spec.listY, spec.listCx, spec.listCy},
    };
    QFont dlgFont;
    CreateDefaultDlgFont(&dlgFont);
    BuildFromTemplate(this, controls, 0, 0, dlgFont);
    const QRect full = DluToPixels(QRect(0, 0, spec.cx, spec.cy), dlgFont);
    resize(full.size());
    m_list = qobject_cast<QTreeWidget*>(GetDlgItem(this, spec.listId));
    m_listMargins = QMargins(0, 0, full.width() - m_list->geometry().right(),
                             full.height() - m_list->geometry().bottom());
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAllColumnsShowFocus(true);
    connect(m_list, &QTreeWidget::itemChanged, this, &CMonitorFormView::OnItemChanged);
}

CMonitorFormView::~CMonitorFormView() = default;

int CMonitorFormView::valueColumn() const {
    return m_spec.second == MonitorViewSpec::SecondColumn::None ? 2 : 3;
}

void CMonitorFormView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The list keeps its top-left corner and grows and shrinks with the view.
    const QPoint topLeft = m_list->geometry().topLeft();
    m_list->setGeometry(
        QRect(topLeft, QPoint(width() - m_listMargins.right(), height() - m_listMargins.bottom())));
}

const CSampleDataToControlBMap* CMonitorFormView::itemSet() const {
    const CMainSampleDataManager* manager = CMainSampleDataManager::GetInstance();
    if (!manager)
        return nullptr;
    switch (m_spec.set) {
    case MonitorItemSet::Status:
        return &manager->m_status;
    case MonitorItemSet::Motion:
        return &manager->m_motion;
    case MonitorItemSet::Input:
        return &manager->m_input;
    case MonitorItemSet::Output:
        return &manager->m_output;
    }
    return nullptr;
}

void CMonitorFormView::OnInitialUpdate() {
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    std::string err;
    if (!SetDlgCaptionFromXml(this, m_spec.dialogId, err))
        ShowMessage(err, MsgIcon::Error);
    SetDlgTextsFromXml(this, m_spec.dialogId, err); // a view without its column texts still works
    if (m_list->columnCount() <= valueColumn())
        m_list->setColumnCount(valueColumn() + 1);
    FillRows();
}

void CMonitorFormView::FillRows() {
    const CSampleDataToControlBMap* set = itemSet();
    if (!set) {
        ShowMessage(kNoManager, MsgIcon::Error);
        return;
    }
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    std::vector<int> addresses;
    for (const CMainSampleData& item : set->m_vecItems) {
        auto* row = new QTreeWidgetItem(m_list);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Unchecked);
        row->setText(1, QString::fromStdString(item.Name));
        if (m_spec.second == MonitorViewSpec::SecondColumn::Unit)
            row->setText(2, QString::fromStdString(item.Unit));
        else if (m_spec.second == MonitorViewSpec::SecondColumn::SignalName)
            row->setText(2, QString::fromStdString(item.SignalName));
        row->setText(valueColumn(), kNoValue);
        addresses.push_back(item.Address);
    }
    m_ticks.reset(addresses);
}

void CMonitorFormView::OnItemChanged(QTreeWidgetItem* item, int column) {
    if (column != 0)
        return;
    // Only a change of the tick box counts (not texts, selection or focus); an item without a tick box
    // counts as unticked.
    const QVariant state = item->data(0, Qt::CheckStateRole);
    const bool ticked = state.isValid() && state.toInt() == Qt::Checked;
    if (ticked == item->data(0, kTickedRole).toBool())
        return;
    const QSignalBlocker blocker(m_list);
    item->setData(0, kTickedRole, ticked);
    if (!ticked)
        item->setText(valueColumn(), kNoValue);
    if (!m_ticks.setTicked(m_list->indexOfTopLevelItem(item), ticked))
        ShowMessage(kRowOverflow, MsgIcon::Error);
}

void CMonitorFormView::PollValues() {
    const CSampleDataToControlBMap* set = itemSet();
    if (!set) {
        ShowMessageUnlocked(kNoManager, MsgIcon::Error);
        return;
    }
    const MonitorTickList::Snapshot ticks = m_ticks.snapshot();
    for (int address : ticks.addresses) {
        const auto entry = set->m_mapAddress.find(address);
        if (entry == set->m_mapAddress.end())
            continue;
        const CSampleData& how = entry->second;
        uint16_t regs[2] = {0, 0};
        const int count = std::clamp(how.DataLen / 2, 1, 2);
        const int rc = ReadRegisters(address, count, regs);
        if (rc != 0) {
            // A failed read ends this poll without a message; a dead link is reported to the frame.
            if (LosesLink(rc))
                NotifyLinkLost();
            return;
        }
        const std::int64_t value = CombineSampleRegisters(how.DataLen, how.DataType, regs);
        std::vector<std::pair<int, QString>> texts;
        for (auto [row, rowAddress] : ticks.rows) {
            if (rowAddress != address || row >= static_cast<int>(set->m_vecItems.size()))
                continue;
            const CMainSampleData& item = set->m_vecItems[row];
            const std::int64_t field = ExtractBitField(value, how.DataLen, item.StartBit, item.BitLen);
            texts.emplace_back(row,
                               QString::fromStdString(MonitorValueText(field, item.ShowType, item.BitLen,
                                                                       how.DataLen, row, m_spec.hexForm)));
        }
        CallGuiUnlocked([this, &texts] {
            const QSignalBlocker blocker(m_list);
            for (const auto& [row, text] : texts)
                if (m_ticks.isTicked(row)) // unticked meanwhile: it shows "-" again
                    if (QTreeWidgetItem* item = m_list->topLevelItem(row))
                        item->setText(valueColumn(), text);
        });
    }
}
