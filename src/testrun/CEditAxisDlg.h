#pragma once
// The JOG speed entry: an edit with up-down buttons that step the number in it within the speed parameter's
// range. OK takes only a whole number within that range and otherwise says why and stays open. The caller
// sets m_strValue (and m_strParaId for a linear motor) before running it and reads m_strValue after OK.

#include "params/ParaValueText.h"
#include "platform/ui/DialogTemplate.h"

#include <string>

class QLineEdit;
class UpDownButtons;

class CEditAxisDlg : public TemplateDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 274;
    // A JOG at speed 0 does not move: the entry starts at 1 whatever the parameter's range allows.
    static constexpr int kMin = 1;
    explicit CEditAxisDlg(QWidget* parent = nullptr);

    // The up-down buttons' proposed step: -1 and +1 move the number in the edit within the range; other
    // steps change nothing.
    void OnDeltaPosSpin(int delta);

    QString m_strValue;
    std::string m_strParaId = "Pn304"; // the JOG speed parameter the value goes to (Pn383 for a linear motor)
    UpDownButtons* m_spin;
    QLineEdit* m_edit;

    // OK: the edit's text becomes the value, or the refusal is shown and the dialog stays.
    void accept() override;

    // The speeds the entry takes: the range of m_strParaId's definition, from kMin.
    ParaText::Limits SpeedLimits() const;
    // The speed in the text, or false with the message when it is no whole number within SpeedLimits().
    bool CheckSpeed(const QString& text, int* speed, std::string& message) const;

protected:
    bool OnInitDialog() override;
};
