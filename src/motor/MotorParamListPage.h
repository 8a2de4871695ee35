#pragma once
// What wizard pages 4 and 7 share: the motor parameter list (number, parameter, name, unit, value before
// and after the change, one row per table row), the cell colouring that marks a changed after value, and
// the motor parameter file behind the Save and Open buttons.

#include "motor/MotorParaFile.h"
#include "motor/MotorWizardPage.h"

#include <map>
#include <string>
#include <vector>

class QTreeWidget;

class MotorParamListPage : public MotorWizardPage {
    Q_OBJECT
public:
    enum ControlId {
        IDC_LIST = 2346,
        IDC_GROUP = 2313,
        IDC_OPEN = 2350,
        IDC_SAVE = 2351,
        IDC_DOWNLOAD = 2352,
        IDC_UPLOAD = 2353,
        IDC_PROGRESS = 2374,
        IDC_ENCODER_ROM = 2397,
    };
    static constexpr int kColumns = 6;
    static constexpr int kBeforeColumn = 4;
    static constexpr int kAfterColumn = 5;

    MotorParamListPage(const DlgTemplate& tpl, QWidget* parent);

    QTreeWidget* List() const { return m_list; }
    // The rows as the list holds them (columns 0, 1, 4, 5), and the cell texts by row and column.
    std::vector<MotorListRow> ListRows() const;
    std::string CellText(int row, int column) const;
    void SetCellText(int row, int column, const std::string& text);
    // Empties the list and adds one row per table row: index, number, name, unit and the before value (empty
    // without one).
    void FillTableRows(const uint16_t* before);
    // A changed after value is drawn on light green, every other cell on white.
    void Recolour();

    // Save: the list's numbers and after values to a motor parameter file chosen in a file dialog.
    void OnSave();
    bool SaveTo(const std::string& path);
    // Open: a file chosen in a file dialog into the after column; strict pages take only the drive's own id.
    void OnOpen();
    void OpenFrom(const std::string& path);
    // The after values a file brought (by row) since the list was last filled or forgotten: the engineer's,
    // kept over a value computed again from the drive's.
    const std::map<int, std::string>& LoadedAfter() const { return m_loadedAfter; }
    void ForgetLoaded() { m_loadedAfter.clear(); }

    std::string m_strMotorModel; // UTF-8

protected:
    void SetupList(bool strictOpen);

private:
    QTreeWidget* m_list;
    bool m_bStrictOpen = false;
    std::map<int, std::string> m_loadedAfter;
};
