#pragma once
// Draws one image in its rectangle and does nothing else.
#include "Core/Controls/BaseControl.h"

class CXPImage;

class CImageControl : public CBaseControl {
 public:
  // The image must be given; the panel keeps it alive.
  CImageControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, CXPImage* pcImage,
                ULONG32 ulStyle);

  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  void vOnMouse(ULONG32, const CXPPoint&, ULONG32, std::vector<CXPRect>&, LONG32) override {}
  CXPRect rcOnParamChanged(const CParam&) override { return rcGetUpdateRect(); }
  CXPString strGetClassName() override { return "CImageControl"; }
  CXPRect rcOnMouseLeave() override { return CXPRect(); }
  CXPRect rcOnMouseEnter() override { return CXPRect(); }

  CXPImage* m_pcImage;
};
