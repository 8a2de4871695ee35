#include "monitor/CProductInfoDlg.h"

#include "shell/ExchangeLock.h"
#include "shell/Globals.h"
#include "link/ModbusLink.h"
#include "monitor/DialogLook.h"
#include "monitor/ProductInfoReader.h"
#include "uitext/DlgTexts.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

const DlgTemplate kProductInfoTemplate{
    CProductInfoDlg::IDD,
    330,
    201,
    "Product Information",
    {
        {CProductInfoDlg::IDC_PICTURE_FRAME, CtlKind::Picture, 7, 7, 80, 104},
        {CProductInfoDlg::IDC_DRIVE_GROUP, CtlKind::GroupBox, 95, 7, 228, 80, "Zodavivov"},
        {1150, CtlKind::Static, 103, 20, 95, 8, "Model:"},
        {kFieldDriveModel, CtlKind::Static, 200, 20, 118, 8},
        {1152, CtlKind::Static, 103, 32, 95, 8, "Software Version:"},
        {kFieldSoftwareVersion, CtlKind::Static, 200, 32, 118, 8},
        {1154, CtlKind::Static, 103, 44, 95, 8, "Special Specification:"},
        {kFieldSpecialSpec, CtlKind::Static, 200, 44, 118, 8},
        {1156, CtlKind::Static, 103, 56, 95, 8, "FPGA Version:"},
        {kFieldFpgaVersion, CtlKind::Static, 200, 56, 118, 8},
        {1158, CtlKind::Static, 103, 68, 95, 8, "Serial Number:"},
        {kFieldDriveSerial, CtlKind::Static, 200, 68, 118, 8},
        {CProductInfoDlg::IDC_MOTOR_GROUP, CtlKind::GroupBox, 95, 93, 228, 80, "ServoMotor"},
        {1160, CtlKind::Static, 103, 106, 95, 8, "Model:"},
        {kFieldMotorModel, CtlKind::Static, 200, 106, 118, 8},
        {1162, CtlKind::Static, 103, 118, 95, 8, "Encoder Type:"},
        {kFieldEncoderType, CtlKind::Static, 200, 118, 118, 8},
        {1164, CtlKind::Static, 103, 130, 95, 8, "Encoder Resolution:"},
        {kFieldResolution, CtlKind::Static, 200, 130, 118, 8},
        {1166, CtlKind::Static, 103, 142, 95, 8, "Encoder Software Version:"},
        {kFieldEncoderVersion, CtlKind::Static, 200, 142, 118, 8},
        {1168, CtlKind::Static, 103, 154, 95, 8, "Serial Number:"},
        {kFieldMotorSerial, CtlKind::Static, 200, 154, 118, 8},
        {CProductInfoDlg::IDC_OK, CtlKind::DefButton, 273, 180, 50, 14, "OK"},
    },
};

// A servo drive (front panel with its display and connectors) above a servo motor with its shaft, in
// greys and one accent colour on white, so that drawing it with AND leaves the dialog's background alone.
QImage DrawProductPicture() {
    QImage image(120, 156, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor outline(60, 60, 60);

    // Drive: body with a darker side, a display, two rows of connectors and a name band.
    p.setPen(QPen(outline, 1.2));
    p.setBrush(QColor(120, 124, 130));
    p.drawPolygon(QPolygonF{{66, 8}, {76, 3}, {76, 79}, {66, 86}});
    QLinearGradient front(26, 0, 66, 0);
    front.setColorAt(0, QColor(205, 208, 212));
    front.setColorAt(1, QColor(165, 170, 176));
    p.setBrush(front);
    p.drawRect(QRectF(26, 8, 40, 78));
    p.setBrush(QColor(150, 154, 160));
    p.drawPolygon(QPolygonF{{26, 8}, {36, 3}, {76, 3}, {66, 8}});
    p.setBrush(QColor(30, 40, 35));
    p.drawRect(QRectF(31, 14, 30, 10));
    p.setPen(QPen(QColor(220, 60, 40), 1.4));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(34 + 7 * i, 19), QPointF(38 + 7 * i, 19));
    p.setPen(QPen(outline, 1));
    p.setBrush(QColor(80, 84, 90));
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(31 + 10 * i, 32 + 12 * row, 7, 8));
    p.setBrush(QColor(40, 110, 190));
    p.drawRect(QRectF(31, 60, 30, 5));
    p.setBrush(QColor(95, 98, 104));
    p.drawRect(QRectF(31, 70, 30, 11));

    // Cable from the drive to the motor.
    p.setPen(QPen(QColor(70, 70, 70), 2.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath cable(QPointF(46, 86));
    cable.cubicTo(QPointF(46, 100), QPointF(20, 96), QPointF(24, 116));
    p.drawPath(cable);

    // Motor: flange, body with cooling ribs, rear cover and the shaft.
    p.setPen(QPen(outline, 1.2));
    QLinearGradient body(0, 106, 0, 146);
    body.setColorAt(0, QColor(190, 194, 198));
    body.setColorAt(0.5, QColor(120, 124, 130));
    body.setColorAt(1, QColor(85, 88, 94));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(16, 108, 58, 38), 4, 4);
    p.setPen(QPen(QColor(70, 72, 78), 1));
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(26 + 9 * i, 110), QPointF(26 + 9 * i, 144));
    p.setPen(QPen(outline, 1.2));
    p.setBrush(QColor(150, 154, 160));
    p.drawRect(QRectF(74, 104, 10, 46));
    p.setBrush(QColor(205, 208, 212));
    p.drawRect(QRectF(84, 122, 18, 9));
    p.setBrush(QColor(40, 110, 190));
    p.drawRect(QRectF(20, 112, 10, 5));
    return image;
}

} // namespace

const QImage& CProductInfoDlg::ProductPicture() {
    static const QImage picture = DrawProductPicture();
    return picture;
}

CProductInfoDlg::CProductInfoDlg(QWidget* parent) : TemplateDialog(kProductInfoTemplate, parent, DialogFont()) {
    item(IDC_PICTURE_FRAME)->hide();
    connect(itemAs<QPushButton>(IDC_OK), &QPushButton::clicked, this, &QDialog::accept);
}

bool CProductInfoDlg::OnInitDialog() {
    CommLock::Guard guard(*g_hCommMutex);
    std::string err;
    if (!SetDlgCaptionFromXml(this, IDD, err) || !SetDlgTextsFromXml(this, IDD, err)) {
        ShowMessageUnlocked(err, MsgIcon::Error);
        return false;
    }
    return ReadProductInfo(IsEnglish(), [this](ProductInfoField field, const std::string& text) {
        if (auto* label = itemAs<QLabel>(field))
            label->setText(QString::fromStdString(text));
    });
}

void CProductInfoDlg::paintEvent(QPaintEvent* event) {
    TemplateDialog::paintEvent(event);
    QPainter p(this);
    // AND with what is there: the picture's white leaves the background as it is.
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.drawImage(item(IDC_PICTURE_FRAME)->geometry().topLeft(), ProductPicture());
}
