#pragma once
// The parameter editor's tab window: tab i shows grid i for as long as the editor is open; tabs are hidden,
// never removed, so the indexes never shift. A tab that offers a close button is removed when it is used.

#include <QTabWidget>

class CDemoTab : public QTabWidget {
    Q_OBJECT
public:
    explicit CDemoTab(QWidget* parent = nullptr);
    ~CDemoTab() override;

    void OnClickCloseButton(int index);
};
