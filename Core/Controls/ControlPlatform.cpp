/*
 * Forwards the controls' requests to one shared platform pointer, null until
 * pcXPSetControlPlatform installs one. Each forwarder tests it first, so without a platform Shift
 * reads as up, the beep is silent and no editor opens.
 */
#include "Core/Controls/ControlPlatform.h"

namespace {
CControlPlatform* gpcControlPlatform = nullptr;
}

CInPlaceEditDelegate::~CInPlaceEditDelegate() {
  // The derived part is already destroyed here, so the platform may use this pointer only to find
  // the editor, not to call vEditEnded.
  if (gpcControlPlatform) gpcControlPlatform->vCloseInPlaceEditor(this);
}

CControlPlatform* pcXPSetControlPlatform(CControlPlatform* pcPlatform) {
  CControlPlatform* pcOld = gpcControlPlatform;
  gpcControlPlatform = pcPlatform;
  return pcOld;
}

CControlPlatform* pcXPGetControlPlatform() { return gpcControlPlatform; }

bool bIsShiftDown() { return gpcControlPlatform && gpcControlPlatform->bIsShiftDown(); }
bool bIsShiftKeyDown() { return bIsShiftDown(); }

void vXPBeep() {
  if (gpcControlPlatform) gpcControlPlatform->vBeep();
}

// fGetMainScreenBackingScaleFactor lives with the graph images
// (GraphImage.cpp): a source set there wins, else this platform answers.

bool bXPOpenInPlaceEditor(const SInPlaceEdit& sEdit, CInPlaceEditDelegate* pcDelegate) {
  return gpcControlPlatform && gpcControlPlatform->bOpenInPlaceEditor(sEdit, pcDelegate);
}
