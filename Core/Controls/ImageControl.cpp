/*
 * Passes each paint of a visible control on to its image, which draws into the control's full
 * rectangle, whatever area is dirty.
 */
#include "Core/Controls/ImageControl.h"

#include "Core/XPAssert.h"
#include "Core/XPGraphics.h"
#include "Core/XPImage.h"

CImageControl::CImageControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef,
                             CXPImage* pcImage, ULONG32 ulStyle)
    : CBaseControl(pcParent, rc, cParamRef, ulStyle), m_pcImage(pcImage) {
  // A precondition: vDrawQuartzMac uses the pointer without testing it.
  XP_ASSERT(pcImage);
}

void CImageControl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect&) {
  if (bIsVisible()) m_pcImage->vDraw(pcContext, m_rcControl);
}
