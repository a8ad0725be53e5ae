#pragma once
// A colour: alpha, red, green, blue bytes in that order. Default opaque black.
#include "Core/XPTypes.h"

class CXPArchive;

class CXPColour {
 public:
  CXPColour() = default;
  // From 0xAARRGGBB.
  explicit CXPColour(ULONG32 ulARGB);
  CXPColour(UCHAR ucAlpha, UCHAR ucRed, UCHAR ucGreen, UCHAR ucBlue)
      : m_ucAlpha(ucAlpha), m_ucRed(ucRed), m_ucGreen(ucGreen), m_ucBlue(ucBlue) {}

  void vSetColour(ULONG32 ulARGB);
  ULONG32 ulGetARGB() const;

  UCHAR ucGetAlpha() const { return m_ucAlpha; }
  UCHAR ucGetRed() const { return m_ucRed; }
  UCHAR ucGetGreen() const { return m_ucGreen; }
  UCHAR ucGetBlue() const { return m_ucBlue; }

  // Fractions of 255 for the drawing interface.
  float fGetAlpha() const { return m_ucAlpha / 255.0f; }
  float fGetRed() const { return m_ucRed / 255.0f; }
  float fGetGreen() const { return m_ucGreen / 255.0f; }
  float fGetBlue() const { return m_ucBlue / 255.0f; }

  bool operator==(const CXPColour& c) const {
    return m_ucAlpha == c.m_ucAlpha && m_ucRed == c.m_ucRed && m_ucGreen == c.m_ucGreen && m_ucBlue == c.m_ucBlue;
  }
  bool operator!=(const CXPColour& c) const { return !(*this == c); }

  // Record: version 1, alpha, red, green, blue.
  void vXPSerialise(CXPArchive* pcArchive);

  UCHAR m_ucAlpha = 255;
  UCHAR m_ucRed = 0;
  UCHAR m_ucGreen = 0;
  UCHAR m_ucBlue = 0;
};
