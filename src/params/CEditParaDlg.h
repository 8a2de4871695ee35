#pragma once
// The parameter editor: every parameter of the drive type in use, one tab per parameter group plus a first
// tab with all of them. Online it reads the values from the drive while it opens (merged block requests);
// offline it shows the definitions' value texts and cannot write. A stored value (read from the drive or
// loaded from a file) outside its range is shown with a mark and named; Write and Save pass over what a
// read-all that ended early did not read, and say so. The engineer ticks parameters, edits
// values with the pop-ups, writes the ticked ones, saves and loads parameter files, initialises the drive's
// parameters and chooses the descriptive columns. Run modally, one fresh dialog per Edit Parameter command.
//
// Opened online, it belongs to the drive it read (shell/DriveWindow.h): on another drive (an adapter that
// came back on another drive at the same address) Write, Open, Save and Initialise are not offered and
// nothing is exchanged. After the link came back, Write first reads everything again: a value read before is
// written from the new read, digits chosen in the pop-up over a read value are put over the new read, and
// a whole value the engineer typed or loaded from a file is kept.

#include "params/CGeneralBasicGridCtrl.h"
#include "platform/ui/DialogTemplate.h"

#include <cstdint>
#include <string>
#include <vector>

class CDemoTab;
class DriveWindow;
class QCheckBox;
class QProgressBar;
class QPushButton;

class CEditParaDlg : public TemplateDialog {
    Q_OBJECT
public:
    enum { IDD = 172 };
    enum ControlId {
        IDC_OPEN = 1067,
        IDC_SAVE = 1073,
        IDC_WRITE = 1074,
        IDC_TAB_AREA = 1075,
        IDC_SELECT_ALL = 1076,
        IDC_VISIBILITY = 1114,
        IDC_PROGRESS = 2215,
        IDC_INIT = 2218,
        IDC_TAB = 309,
        IDC_FIRST_GRID = 310,
    };
    // The column choice and the grids' column numbers.
    enum { COL_NAME = 2, COL_SETVALUE = 3, COL_MINMAX = 4 };

    explicit CEditParaDlg(QWidget* parent = nullptr);
    ~CEditParaDlg() override;

    // Handlers, public so tests drive them as a user would.
    void OnOpenParaFile();
    void OnSaveParaFile();
    void OnWriteParameters();
    void OnSelectAll();
    void OnColumnVisibility();
    void OnInitializeParameters();
    void OnChangeActiveTab(int index);
    // Reads every shown parameter from the drive: the rows are made as the editor opens, and set again when
    // it reads again after the link came back (an edit kept as the class comment says). True when the read
    // went to its end; a parameter it could not read is shown as not read and is never written.
    bool ReadAllParameters();
    // A step that needs the drive: true while the link is up; otherwise the link is opened again to the
    // editor's drive and that is said (shell/LinkBack.h), the edits kept.
    bool LinkUpOrSaid();

    // The file steps behind the Save and Open buttons, after the file dialog.
    void SaveParaFileTo(const std::string& path);
    void OpenParaFileFrom(const std::string& path);

    // Sets a parameter's value cell in grid 0 and in its group grid when there is one (and its sub-setting
    // rows below it), as a value read from the drive: marked and unticked when outside its range, any earlier
    // not-read or out-of-range mark cleared otherwise. Answers false when no group grid takes the number;
    // grid 0 is set all the same.
    bool ShowParaValue(const CKorvexPara& para, const std::string& text);
    // Shows a parameter as not read (a read-back that ended before it): no value, nothing to edit, write
    // or save until a value of the drive or a file replaces it.
    void ShowNotRead(const CKorvexPara& para);
    ValueState StateOf(const std::string& id) const;

    CDemoTab* m_wndTab = nullptr;
    std::vector<CGeneralBasicGridCtrl*> m_vecGrids;
    std::vector<int> m_vecSelectAll;
    QProgressBar* m_progress;
    QCheckBox* m_btnSelectAll;
    QPushButton* m_btnWrite;
    // What is known of each shown value; the grids paint from it.
    ParaValueStates m_states;
    // The drive the editor belongs to.
    DriveWindow* m_drive = nullptr;

protected:
    bool OnInitDialog() override;

private:
    bool CreateGroupGrids();
    void HideEmptyGroupTabs();
    void FillGridsOffline();
    void RelayoutTabs();
    void SetSelectAllCaption(int tab);
    // A parameter's rows in grid 0 and its group grid.
    void AddRows(const CKorvexPara& para, const std::string& valueText);
    // A shown parameter's value read from its registers: its rows made or set. Appends to outOfRange the
    // message of a value outside its range, and to rebased the digits chosen that were put over it.
    void PutRead(CKorvexPara& para, const std::uint16_t* words, std::string& outOfRange,
                 std::vector<std::string>& rebased);
    // A shown parameter the read did not reach: shown as not read, unless its row holds a whole value the
    // engineer chose. Answers whether it was shown as not read.
    bool PutNotRead(const CKorvexPara& para);
    // Online, when not one shown parameter was read from the drive.
    bool ReadNothing() const;
    // Whether a parameter gets rows at the current user level.
    static bool IsShown(const CKorvexPara& para);
};
