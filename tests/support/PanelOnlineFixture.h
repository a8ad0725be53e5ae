#pragma once
// The frame of a processor family's online panel tests over its comms
// fixture: the test pictures (pfnImages, when the family's layout reads
// any) and the panel maker go in before the fixture starts, and the
// device's hooks are cleared after it ends.
#include "Core/XPRect.h"
#include "support/TestImages.h"

namespace vantor_test {

template <class TFixture, class TDevice, class TPanel, void (*pfnRegisterPanel)(),
          void (*pfnImages)(CTestImageLoader&) = nullptr>
class CPanelOnlineFixture : public TFixture {
 protected:
  void SetUp() override {
    if (pfnImages) pfnImages(m_cImages);
    pfnRegisterPanel();
    TFixture::SetUp();
  }
  void TearDown() override {
    TFixture::TearDown();
    TDevice::sHooks() = typename TDevice::SHooks();
  }
  // The device's panel among the open panels, laid out at 840 x 700; null
  // when it has none.
  TPanel* pcOpenPanel(TDevice* pc) {
    auto* pcPanel = static_cast<TPanel*>(pc->pcGetControlPanel());
    if (!pcPanel) return nullptr;
    this->m_pcCore->ulAddOpenPanel(pcPanel);
    pcPanel->vOnSize(CXPRect(0, 0, 840, 700));
    return pcPanel;
  }

  CTestImageLoader m_cImages{true};
};

}  // namespace vantor_test
