#pragma once
// The motor data area of the encoder EEPROM: read through the drive when the dialog opens (and on Upload),
// shown word by word beside the words an installation wants to store, and written with a serial number and a
// motor model on Download. The exchange lock is held over each transfer, its waits included (up to about 2 s
// for a read, 50 s for a write); the bar shows a write's progress.
//
// The dialog belongs to the drive it was opened for (shell/DriveWindow.h): on another drive it reads and
// writes nothing; after the link came back it reads the encoder again before Download writes. It is modal,
// so with the link down Upload and Download open the link again to its drive themselves, read the encoder
// and wait for the next click (shell/LinkBack.h).
//
// How the motor installation wizard runs it:
//   CMotorEeromAccessDlg dlg(page);       // over the wizard's page
//   std::copy(words, words + 40, dlg.m_wSetImage);
//   dlg.m_strSerialSet.clear();           // replaced by the serial number read from the encoder
//   dlg.m_strModelSet = modelText;
//   TemplateDialog::RunModal(dlg);           // the result carries nothing
// Run it on the GUI thread without holding the exchange lock. What the engineer types into the two set
// edits is what Download writes. Download is offered only after a read that succeeded, so an unknown
// encoder's serial number is never overwritten blindly; after a read without the motor data marker it asks
// first.

#include "platform/ui/DialogTemplate.h"
#include "shell/DriveOwner.h"

#include <QString>
#include <array>
#include <cstdint>

class DriveWindow;
class QLineEdit;
class QProgressBar;
class QTreeWidget;

// The last image read from the encoder (the dialog's only user).
extern uint16_t g_wEepromImage[64];

class CMotorEeromAccessDlg : public TemplateDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 435;
    static constexpr int kRows = 20;
    explicit CMotorEeromAccessDlg(QWidget* parent = nullptr);

    // Reads the 64 words into image and shows them; 1, or 0 after a failure that has been reported.
    int UploadImage(uint16_t* image);
    // Writes the set image, serial number and model; 1, or 0 after a failure that has been reported.
    int DownloadImage();
    void OnUpload();
    void OnDownload();

    QTreeWidget* m_listData;
    uint16_t m_wSetImage[40] = {};
    QString m_strSerialSet;
    QString m_strModelSet;
    QProgressBar* m_progress;
    QString m_strSerialCur;
    QString m_strModelCur;

    // What the last read found.
    enum class ReadState { None, Failed, NoMarker, Marked };
    ReadState m_readState = ReadState::None;

protected:
    // Not opened while another feature keeps the drive in its function (the wizard's own detection may):
    // neither transfer could run.
    bool MayRun() override;
    bool OnInitDialog() override;

private:
    // The encoder read again after the link came back (the binding's reload); true when it was read.
    bool ReadAgain();
    // The link is up, or it was opened again (or not) and that was said: LinkBack::UpOrSaid.
    bool LinkUp();
    // Leaves the EEPROM function after a transfer, whatever its outcome, and gives the drive back.
    void LeaveFunction();
    // The drive's function register for a transfer, or the refusal shown while another feature has it.
    bool TakeDrive();
    // The pen of the hold the transfer runs under (the wizard's when it holds the drive).
    static DrivePen HeldPen();
    void ShowWords(const uint16_t* image);
    // A set cell is green where the write would change the word shown beside it.
    void Recolour();
    void SetReadState(ReadState state);

    QLineEdit* m_editSerialCur;
    QLineEdit* m_editSerialSet;
    QLineEdit* m_editModelCur;
    QLineEdit* m_editModelSet;
    DriveWindow* m_drive = nullptr;
};
