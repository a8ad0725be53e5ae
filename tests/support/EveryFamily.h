#pragma once
// Every device family registered as the application registers it: the
// model with the device factory and the control panel its devices get.
#include <memory>

#include "Core/Core.h"
#include "support/RecordingPlatform.h"

namespace vantor_test {

void vRegisterEveryFamily();
void vRegisterEveryFamilyWithPanels();
// Every family's hooks back to none (no panels, no glue).
void vResetEveryFamilyHooks();

// The device registry and every family's hooks and command glue as they
// were when it was made, put back when it ends: a test that registers
// families, panels or glue leaves none behind for the tests after it in the
// same process.
class CFamilyHooksGuard {
 public:
  CFamilyHooksGuard();
  ~CFamilyHooksGuard();
  CFamilyHooksGuard(const CFamilyHooksGuard&) = delete;
  CFamilyHooksGuard& operator=(const CFamilyHooksGuard&) = delete;

 private:
  struct SSaved;
  std::unique_ptr<SSaved> m_psSaved;
};

// A system object over the recording platform with every family registered,
// with their panels or without; ended as the fixtures end theirs (what was
// posted run, the system object gone, its last posts run, the hooks reset).
class CEveryFamilySystem {
 public:
  void vStart(bool bPanels) {
    if (bPanels)
      vRegisterEveryFamilyWithPanels();
    else
      vRegisterEveryFamily();
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
  }
  void vEnd() {
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
    vResetEveryFamilyHooks();
  }
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
};

}  // namespace vantor_test
