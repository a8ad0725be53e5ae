#pragma once
// A font: colour, face name, style word and size in hundredths of a point.
#include "Core/XPColour.h"
#include "Core/XPString.h"
#include "Core/XPTypes.h"

class CXPArchive;

class CXPFont {
 public:
  // Opaque black "Arial", style 0, 10 points.
  CXPFont();
  CXPFont(const char* pchFace, const CXPColour& cColour, float fPointSize);
  CXPFont(const CXPFont& cFont);
  CXPFont& operator=(const CXPFont& cFont);
  ~CXPFont();

  // Face and colour; style 0; size = points x 100 truncated toward zero.
  void vSetFont(const char* pchFace, const CXPColour& cColour, float fPointSize);
  void vSetFont(const CXPString& strFace, const CXPColour& cColour, float fPointSize);

  bool operator!=(const CXPFont& cFont) const;
  bool operator==(const CXPFont& cFont) const { return !(*this != cFont); }

  const CXPColour& cGetColour() const { return m_cColour; }
  const CXPString& strGetFace() const { return m_strFace; }
  ULONG32 ulGetStyle() const { return m_ulStyle; }
  LONG32 lGetSize() const { return m_lSize; }          // hundredths of a point
  float fGetPointSize() const { return m_lSize / 100.0f; }

  // Record: version 1, face string record, style, size, then the colour record.
  void vXPSerialise(CXPArchive* pcArchive);

  CXPColour m_cColour;
  CXPString m_strFace;
  ULONG32 m_ulStyle = 0;  // stored and compared; no drawing reads it
  LONG32 m_lSize = 1000;
};
