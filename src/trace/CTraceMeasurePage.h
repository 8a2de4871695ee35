#pragma once
// One page of the measurement window: a header with the colours of cursors A and B and a B-A picture, and
// three rows (CH1..CH3) of A, B and B-A readouts with a unit. The time page and the level page differ only
// in their resource, control ids and picture.

#include "platform/ui/DialogTemplate.h"

#include <string>

class ColorButton;
class QLabel;

class CTraceMeasurePage : public QWidget {
    Q_OBJECT
public:
    struct Ids {
        int dialog;
        int colorA, colorB, image;
        int rows[3][3]; // A, B, B-A of CH1..CH3
        int units[3];
        int bitmap;
    };

    bool OnInitDialog();
    // Row 1..3.
    void ShowReadouts(int row, double a, double b);
    void SetUnit(int row, const std::string& unit);
    QLabel* readout(int row, int column) const;

    static constexpr uint32_t kColorA = 0x00FFFF;
    static constexpr uint32_t kColorB = 0xFFFF00;

protected:
    CTraceMeasurePage(const Ids& ids, const char* unit);

private:
    const Ids& m_ids;
};
