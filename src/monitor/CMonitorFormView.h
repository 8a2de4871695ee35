#pragma once
// The shared design of the four monitor views: a title and a report list with one row per monitor item of
// the view's item set and a tick box in front of every row. Every 50 ticks the scheduler calls PollValues,
// which reads each distinct register address of the ticked rows once and shows each row's field of it.

#include <QWidget>

enum class MonitorItemSet { Status, Motion, Input, Output };

class CMonitorFormView : public QWidget {
    Q_OBJECT
public:
    ~CMonitorFormView() override;

    int dialogId() const { return m_dialogId; }

    // Applies the interface texts and fills the rows, once. GUI thread.
    void OnInitialUpdate();
    // Poll thread, exchange lock held on entry and on return.
    void PollValues();

protected:
    CMonitorFormView(int dialogId, MonitorItemSet set, QWidget* parent);

private:
    int m_dialogId;
    MonitorItemSet m_set;
};
