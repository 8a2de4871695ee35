#pragma once
// The axis name: a text of up to 32 bytes that the drive keeps in the 16 registers from 0x3000 and the bus
// scan shows beside each drive. The dialog shows the drive's identity and current name in a one-row list;
// a double click edits the name, and the write button writes it once the row's check box is ticked.

#include "platform/ui/DialogTemplate.h"

#include <QFont>

class DriveWindow;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CAxisNameSetUp : public TemplateDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 218;
    explicit CAxisNameSetUp(QWidget* parent = nullptr);

    void OnDblClkList();
    void OnItemChangedList(QTreeWidgetItem* item, int column);
    void OnWrite();
    void RefreshList();

    QPushButton* m_btnWrite;
    QTreeWidget* m_list;
    QString m_strAxisLabel;
    QString m_strAxisName;
    int m_nSelectedRow = -1;
    QFont m_font;

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* Row();
    // The window's reload: the drive's identity and name (a name typed stays). False while the name is
    // neither read nor typed, or the link went.
    bool ReadNames();
    Qt::CheckState m_lastCheck = Qt::Unchecked;
    // The name shown is the drive's or one typed (not "not read"); one typed is written as typed.
    bool m_bNameKnown = false;
    bool m_bNameTyped = false;
    DriveWindow* m_drive;
};
