#pragma once
// The entry of a new axis name. The caller sets m_strName before running it and reads it after OK. OK takes
// only a name the drive's field holds whole (32 bytes) and otherwise says why and stays open.

#include "platform/ui/DialogTemplate.h"

class QLineEdit;

class CAxisNameUpdDlg : public TemplateDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 220;
    static constexpr size_t kMaxBytes = 32; // the drive's 16 registers from 0x3000
    explicit CAxisNameUpdDlg(QWidget* parent = nullptr);

    QString m_strName;
    QLineEdit* m_edit;

    // OK: the edit's text becomes the name, or the refusal is shown and the dialog stays.
    void accept() override;

protected:
    bool OnInitDialog() override;
};
