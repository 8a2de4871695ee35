#pragma once
// The JOG speed entry: an edit with up-down buttons that step the number in it within 1..10000. OK takes
// only a whole number in that range and otherwise says why and stays open. The caller sets m_strValue
// before running it and reads it after OK.

#include "platform/ui/DialogTemplate.h"

class QLineEdit;
class UpDownButtons;

class CEditAxisDlg : public TemplateDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 274;
    static constexpr int kMin = 1;
    static constexpr int kMax = 10000;
    explicit CEditAxisDlg(QWidget* parent = nullptr);

    // The up-down buttons' proposed step: -1 and +1 move the number in the edit within the range; other
    // steps change nothing.
    void OnDeltaPosSpin(int delta);

    QString m_strValue;
    UpDownButtons* m_spin;
    QLineEdit* m_edit;

    // OK: the edit's text becomes the value, or the refusal is shown and the dialog stays.
    void accept() override;

    // The speed in the text, or false when it is no whole number within kMin..kMax.
    static bool ParseSpeed(const QString& text, int* speed);
    // What the engineer is told about a refused speed.
    static std::string RefusalText();

protected:
    bool OnInitDialog() override;
};
