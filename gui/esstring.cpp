#include "gui/esstring.h"

#include "common/guivocab.h"

ESString::ESString(const CString& text, const CString& font, int size, int red, int green, int blue, int alpha,
                   int align, int style, double interLine, int flags)
    : m_strText(text),
      m_strFont(MapControllerFont(font)),
      m_nSize(size),
      m_nRed(red),
      m_nGreen(green),
      m_nBlue(blue),
      m_nAlpha(alpha),
      m_nAlign(align),
      m_nStyle(style),
      m_fInterLine(interLine),
      m_nFlags(flags)
{
    // A single-line text ends at its first line break.
    if (!(flags & 0x4)) {
        for (int i = 0; i < m_strText.GetLength(); ++i) {
            if (m_strText[i] == u'\r' || m_strText[i] == u'\n') {
                m_strText = m_strText.Left(i);
                break;
            }
        }
    }
}

