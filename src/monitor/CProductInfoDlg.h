#pragma once
// The product information: what the connected drive reports about itself, its motor and its encoder, read
// once while the dialog opens (the whole opening under the exchange lock), with a picture of a drive and its
// motor beside the fields.

#include "platform/ui/DialogTemplate.h"

#include <QImage>

class CProductInfoDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 199 };
    enum ControlId {
        IDC_OK = 1147,
        IDC_DRIVE_GROUP = 1148,
        IDC_MOTOR_GROUP = 1149,
        IDC_PICTURE_FRAME = 1170,
    };

    explicit CProductInfoDlg(QWidget* parent = nullptr);

    // Texts, then the ten reads; false when the texts failed or a read failed (its message has been shown;
    // the fields filled so far stay).
    bool OnInitDialog() override;

    // The picture drawn at the top-left corner of the frame.
    static const QImage& ProductPicture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
};
