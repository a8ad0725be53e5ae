// Every processor family's open panel after a change of the whole model (a
// snapshot recall, a preset recall, a preset file load, a reset, a link
// copy, Paste Device): every graph on every page and view is marked for
// recalculation, whichever page the panel shows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Controls/CompGraphControl.h"
#include "Core/Controls/DEQControl.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Controls/EQButtonControl.h"
#include "Core/Controls/GEQControl.h"
#include "Core/Controls/PEQControl.h"
#include "Core/Core.h"
#include "Core/SystemSnapshot.h"
#include "support/ProcessorFamilies.h"

namespace vantor_test {
namespace {

using FDevice = std::function<void(CDevice*)>;

// Every graph control of the panel, any page.
struct SGraphs {
  std::vector<TCurveRecords<CCurveData>*> cPEQ;
  std::vector<TCurveRecords<CDEQCurveData>*> cDEQ;
  std::vector<TCurveRecords<CGEQCurveData>*> cGEQ;
  std::vector<CCompGraphControl*> cComp;
  explicit SGraphs(CBaseControlPanel* pcPanel) {
    for (CBaseControl* pc : pcPanel->m_cControls) {
      if (auto* p = dynamic_cast<CPEQControl*>(pc)) cPEQ.push_back(&p->m_cCurveData);
      else if (auto* p = dynamic_cast<CEQButtonControl*>(pc)) cPEQ.push_back(&p->m_cCurveData);
      else if (auto* p = dynamic_cast<CDEQControl*>(pc)) cDEQ.push_back(&p->m_cCurveData);
      else if (auto* p = dynamic_cast<CGEQControl*>(pc)) cGEQ.push_back(&p->m_cCurveData);
      else if (auto* p = dynamic_cast<CCompGraphControl*>(pc)) cComp.push_back(p);
    }
  }
  size_t ulCount() const { return cPEQ.size() + cDEQ.size() + cGEQ.size() + cComp.size(); }
  template <class TRecords>
  static void vMark(std::vector<TRecords*>& c, bool b) {
    for (TRecords* p : c)
      for (auto* r : *p) r->m_bRecalculate = b;
  }
  void vSettle() {
    vMark(cPEQ, false);
    vMark(cDEQ, false);
    vMark(cGEQ, false);
    for (CCompGraphControl* p : cComp) p->m_ptCurve.clear();
  }
  // The graphs not marked (a compressor graph is worked out at once).
  size_t ulUnmarked() const {
    size_t n = 0;
    auto vCount = [&n](const auto& c) {
      for (const auto* p : c) {
        bool bAll = true;
        for (const auto* r : *p) bAll &= r->m_bRecalculate;
        if (!bAll) ++n;
      }
    };
    vCount(cPEQ);
    vCount(cDEQ);
    vCount(cGEQ);
    for (const CCompGraphControl* p : cComp)
      if (p->m_ptCurve.empty()) ++n;
    return n;
  }
};

class FamilyGraphsTest : public TFamilySystemTest<::testing::TestWithParam<size_t>> {
 protected:
  void SetUp() override {
    const SProcessorFamily& f = sProcessorFamily(GetParam());
    f.pfnRegister();
    f.pfnRegisterPanel();
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pcDevice = m_pcCore->pcCreateAndAddDevice(f.ulType, "");
    m_pcOther = m_pcCore->pcCreateAndAddDevice(f.ulType, "");
    ASSERT_TRUE(m_pcDevice && m_pcOther);
    m_cPlatform.ulDrain();
    m_pcPanel = CDevicePanelBase::pcPanelOf(m_pcDevice);
    ASSERT_TRUE(m_pcPanel);
    m_pcPanel->m_bInWindow = true;
    m_pcPanel->vSetOpen(true);
  }

  CDevice* m_pcDevice = nullptr;
  CDevice* m_pcOther = nullptr;
  CDevicePanelBase* m_pcPanel = nullptr;
};

TEST_P(FamilyGraphsTest, EveryWholeModelChangeMarksEveryGraphOnEveryPage) {
  const SProcessorFamily& f = sProcessorFamily(GetParam());
  SGraphs cGraphs(m_pcPanel);
  ASSERT_GE(cGraphs.ulCount(), 10u);
  const std::wstring wstrPreset = m_cPlatform.cGetTempDir().wstrFile("p.preset");
  ASSERT_TRUE(f.fnSavePreset(m_pcOther, wstrPreset));
  std::unique_ptr<CDeviceSnapshotData> pcSnapshot(m_pcOther->pcCreateSnapshotData());
  ASSERT_TRUE(pcSnapshot);

  struct SOperation {
    const char* pchName;
    FDevice fn;
  };
  std::vector<SOperation> cOperations = {
      {"snapshot recall", [&](CDevice* p) { p->vRecallSnapshot(pcSnapshot.get()); }},
      {"preset recall",
       [&](CDevice* p) {
         {
           std::lock_guard<std::mutex> cLock(p->m_cMutex);
           f.fnUsed(p, 0) = 1;
         }
         f.fnRecall(p, 0);
       }},
      {"preset file load", [&](CDevice* p) { EXPECT_TRUE(f.fnLoadPreset(p, wstrPreset)); }},
      {"link copy", [this](CDevice* p) { p->vCopySettingsFromDevice(m_pcOther, 0); }},
  };
  if (f.bReset) cOperations.push_back({"reset", [](CDevice* p) { p->vResetCurrentSettings(); }});
  if (f.ulPasteDevice != 0)
    cOperations.push_back({"Paste Device", [&](CDevice* p) {
                             m_pcOther->vHandleChannelMenuSelection(f.ulCopyDevice, 0);
                             p->vHandleChannelMenuSelection(f.ulPasteDevice, 0);
                           }});
  for (const SOperation& s : cOperations) {
    SCOPED_TRACE(s.pchName);
    for (ULONG32 ulPage : {0u, 1u}) {
      SCOPED_TRACE(ulPage);
      m_pcPanel->m_ulActivePage = ulPage;
      cGraphs.vSettle();
      s.fn(m_pcDevice);
      m_cPlatform.ulDrain();
      EXPECT_EQ(cGraphs.ulUnmarked(), 0u) << "of " << cGraphs.ulCount();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyGraphsTest, ::testing::Range<size_t>(0, PROCESSOR_FAMILIES),
                         strProcessorFamilyName);

}  // namespace
}  // namespace vantor_test
