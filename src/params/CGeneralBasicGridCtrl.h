#pragma once
// The parameter editor's grid: one per parameter group, grid 0 holding every shown parameter. Rows have
// seven cells: tick box, number, name, SetValue, range, value text, read/write flag; a parameter's
// sub-setting rows follow it directly with a plain cell in column 0. Parameter rows are told by the tick box
// in column 0, and the value is read from the column before the last.
//
// A click on a tick box flips the parameter's tick in grid 0 and in its group grid alike. A double-click on a
// parameter or sub-setting row opens the value-entry pop-up that fits the parameter; after OK the new value
// text goes into the definition record and both grids, the parameter is ticked and its value cell turns
// green. A parameter never read from the drive opens no pop-up: its value is unknown, and a digit or an
// arrow chosen from a value nobody read would send the digits nobody chose. The grid never talks to the
// drive.

#include "model/CKorvexPara.h"
#include "params/ParaValueStates.h"
#include "uitext/GridWidget.h"

#include <QColor>
#include <string>
#include <vector>

class CGeneralBasicGridCtrl : public GridWidget {
    Q_OBJECT
public:
    // Cell colours.
    static const QColor kParaRowColor; // every cell of a parameter row
    static const QColor kSubRowColor;  // sub-setting rows
    static const QColor kEditedColor;  // a value changed in the editor and not yet sent
    // A stored value (from a file or the drive) outside its parameter's range: shown, never written.
    static const QColor kOutOfRangeColor;
    // A parameter a read-all that ended early did not read: no value of the drive, nothing to write or save.
    static const QColor kNotReadColor;
    static constexpr int kColumns = 7;
    static constexpr int kReadWriteColumn = 6;

    explicit CGeneralBasicGridCtrl(QWidget* parent = nullptr);
    ~CGeneralBasicGridCtrl() override;

    std::string m_strGroupName;

    // The editor's grids in tab order (grid 0 first), through which ticks and values are mirrored.
    void SetGridList(const std::vector<CGeneralBasicGridCtrl*>* grids) { m_pGrids = grids; }
    // The value states the editor keeps for all its grids; a grid on its own keeps its own.
    void SetStates(ParaValueStates* states) { m_pStates = states ? states : &m_ownStates; }

    // The group grid of a parameter number: the first grid from index 1 whose group name starts with the
    // same three characters; nullptr when there is none.
    static CGeneralBasicGridCtrl* GroupGrid(const std::vector<CGeneralBasicGridCtrl*>& grids,
                                            const std::string& id);

    // Adds columns with empty titles until the grid has the seven the rows need.
    void EnsureColumns();
    int ValueColumn() const { return columnCount() - 2; }
    bool IsParaRow(int row) const;
    // The first parameter row of that number (compared upper-cased when asked), or -1.
    int FindParaRow(const std::string& id, bool upperCase = false) const;

    void AddParaRow(const CKorvexPara& para, const std::string& valueText);
    void AddSubRow(const CKorvexSubPara& sub, const std::string& text);
    // The parameter row with its sub-setting rows.
    void AddParaRows(const CKorvexPara& para, const std::string& valueText);

    bool IsTicked(int row) const { return isChecked(row, 0); }
    // The state of the value of a parameter row (Held for any other row).
    ValueState StateOf(int row) const;
    // Sets a parameter's value state and paints its value cell from it in grid 0 and in its group grid; a
    // value not read or out of range is also unticked, as it is not to be written, and one not read leaves
    // its sub-setting rows empty.
    void SetValueState(const std::string& id, ValueState state);
    static QColor StateColor(ValueState state);
    void SetTick(int row, bool ticked);
    // The value cell of a parameter row and, when subTexts are given, of its sub-setting rows below it.
    void SetParaValue(int row, const std::string& text, const std::vector<std::string>* subTexts = nullptr);

    // The pop-up for the row, as a double-click opens it; after OK applies the new value. Answers whether
    // a value was applied.
    bool EditRow(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Sets a tick in grid 0 and the group grid of the number.
    void MirrorTick(const std::string& id, bool ticked);
    void ApplyValue(CKorvexPara& record, const std::string& text, bool subsChanged);

    // Grid 0 and the group grid of a number, or this grid alone outside an editor.
    std::vector<CGeneralBasicGridCtrl*> Mirrors(const std::string& id);

    const std::vector<CGeneralBasicGridCtrl*>* m_pGrids = nullptr;
    ParaValueStates m_ownStates;
    ParaValueStates* m_pStates = &m_ownStates;
};
