#include "chartctrl/CChartFont.h"

#include "chartctrl/ChartDraw.h"

#include <QPainter>

CChartFont::CChartFont() : m_strFace("Microsoft Sans Serif"), m_nSize(100) {}

CChartFont::CChartFont(const std::string& face, int size) : m_strFace(face), m_nSize(size) {}

CChartFont::CChartFont(const CChartFont& other)
    : m_strFace(other.m_strFace), m_nSize(other.m_nSize), m_bItalic(other.m_bItalic), m_bBold(other.m_bBold),
      m_bUnderline(other.m_bUnderline), m_bVertical(other.m_bVertical) {}

CChartFont& CChartFont::operator=(const CChartFont& other) {
    if (this != &other) {
        m_strFace = other.m_strFace;
        m_nSize = other.m_nSize;
        m_bItalic = other.m_bItalic;
        m_bBold = other.m_bBold;
        m_bUnderline = other.m_bUnderline;
        m_bVertical = other.m_bVertical;
        m_bChanged = true;
    }
    return *this;
}

void CChartFont::SetFont(const std::string& face, int size, bool italic, bool bold, bool underline) {
    m_strFace = face;
    m_nSize = size;
    m_bItalic = italic;
    m_bBold = bold;
    m_bUnderline = underline;
    m_bChanged = true;
}

void CChartFont::SetVertical(bool vertical) {
    m_bVertical = vertical;
    m_bChanged = true;
}

void CChartFont::SelectFont(QPainter* dc, int dpi) {
    if (m_bChanged || !m_Font || dpi != m_nFontDpi) {
        m_Font = ChartPointFont(m_strFace, m_nSize, dpi, m_bBold, m_bItalic, m_bUnderline);
        m_nFontDpi = dpi;
        m_bChanged = false;
    }
    m_PreviousFont = dc->font();
    dc->setFont(*m_Font);
}

void CChartFont::UnselectFont(QPainter* dc) {
    Q_ASSERT(m_PreviousFont.has_value());
    if (!m_PreviousFont)
        return;
    dc->setFont(*m_PreviousFont);
    m_PreviousFont.reset();
}
