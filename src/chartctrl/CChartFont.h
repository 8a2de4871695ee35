#pragma once
// The description of a chart font (face, size in tenths of a point, style, vertical writing). The Qt font
// is made from it at its first use after a change and kept for later drawings.

#include <QFont>
#include <optional>
#include <string>

class QPainter;

class CChartFont {
public:
    CChartFont();
    CChartFont(const std::string& face, int size);
    CChartFont(const CChartFont& other);
    CChartFont& operator=(const CChartFont& other);
    ~CChartFont() = default;

    void SetFont(const std::string& face, int size, bool italic, bool bold, bool underline);
    void SetVertical(bool vertical);

    // Makes the painter use this font (sized for dpi dots per inch) and remembers the font it used before;
    // UnselectFont gives that one back. Every select is paired with one unselect on the same painter.
    void SelectFont(QPainter* dc, int dpi);
    void UnselectFont(QPainter* dc);

    const std::string& GetFace() const { return m_strFace; }
    int GetSize() const { return m_nSize; }
    bool IsItalic() const { return m_bItalic; }
    bool IsBold() const { return m_bBold; }
    bool IsUnderline() const { return m_bUnderline; }
    bool IsVertical() const { return m_bVertical; }

private:
    std::string m_strFace;
    int m_nSize;
    bool m_bItalic = false;
    bool m_bBold = false;
    bool m_bUnderline = false;
    bool m_bVertical = false;

    std::optional<QFont> m_Font; // made at the first selection after a change
    int m_nFontDpi = 0;          // resolution m_Font was made for
    bool m_bChanged = true;
    std::optional<QFont> m_PreviousFont;
};
