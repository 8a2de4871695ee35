#pragma once
// The shared design of the four monitor views: a title and a report list with one row per monitor item of
// the view's item set and a tick box in front of every row. Every 50 ticks the scheduler calls PollValues,
// which reads each distinct register address of the ticked rows once and shows each ticked row's field.

#include "monitor/MonitorTickList.h"
#include "monitor/MonitorValueText.h"

#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;
class CSampleDataToControlBMap;

enum class MonitorItemSet { Status, Motion, Input, Output };

// What tells the four views apart: dialog id, template (dialog units), item set, columns, hexadecimal form.
struct MonitorViewSpec {
    int dialogId;
    int cx, cy;
    int labelId;
    int labelX, labelY, labelCx, labelCy;
    const char* title;
    int listId;
    int listX, listY, listCx, listCy;
    MonitorItemSet set;
    enum class SecondColumn { None, Unit, SignalName } second;
    MonitorHexForm hexForm;
};

class CMonitorFormView : public QWidget {
    Q_OBJECT
public:
    ~CMonitorFormView() override;

    int dialogId() const { return m_spec.dialogId; }
    QTreeWidget* list() const { return m_list; }
    // The column that shows the values.
    int valueColumn() const;

    // Applies the interface texts and fills the rows; only the first call does anything. GUI thread.
    void OnInitialUpdate();
    // Poll thread, exchange lock held on entry and on return.
    void PollValues();

protected:
    CMonitorFormView(const MonitorViewSpec& spec, QWidget* parent);
    void resizeEvent(QResizeEvent* event) override;

private:
    const CSampleDataToControlBMap* itemSet() const;
    void FillRows();
    void OnItemChanged(QTreeWidgetItem* item, int column);

    const MonitorViewSpec m_spec;
    QTreeWidget* m_list = nullptr;
    QMargins m_listMargins; // the list keeps its distance to the right and bottom edges
    MonitorTickList m_ticks;
    bool m_bInitialised = false;
};
