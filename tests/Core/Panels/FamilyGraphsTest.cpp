// Every processor family's open panel after a change of the whole model (a
// snapshot recall, a preset recall, a preset file load, a reset, a link
// copy, Paste Device) or a channel paste: every graph on every page and view
// is marked for recalculation, whichever page the panel shows; after a PEQ
// reset every equaliser graph and EQ button is.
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
  // The pointers reach into controls found in the panel's list, so an SGraphs is valid only while
  // those controls exist.
  std::vector<TCurveRecords<CCurveData>*> cPEQ;
  std::vector<TCurveRecords<CDEQCurveData>*> cDEQ;
  std::vector<TCurveRecords<CGEQCurveData>*> cGEQ;
  std::vector<CCompGraphControl*> cComp;
  explicit SGraphs(CBaseControlPanel* pcPanel) {
    // The walk ignores which page a control belongs to. EQ buttons go into cPEQ beside the
    // equaliser graphs because both keep the same kind of curve records, and the else-if chain
    // puts a control into one list at most.
    for (CBaseControl* pc : pcPanel->m_cControls) {
      if (auto* p = dynamic_cast<CPEQControl*>(pc)) cPEQ.push_back(&p->m_cCurveData);
      else if (auto* p = dynamic_cast<CEQButtonControl*>(pc)) cPEQ.push_back(&p->m_cCurveData);
      else if (auto* p = dynamic_cast<CDEQControl*>(pc)) cDEQ.push_back(&p->m_cCurveData);
      else if (auto* p = dynamic_cast<CGEQControl*>(pc)) cGEQ.push_back(&p->m_cCurveData);
      else if (auto* p = dynamic_cast<CCompGraphControl*>(pc)) cComp.push_back(p);
    }
  }
  // Counts controls, not curves: a graph with three curves adds 1.
  size_t ulCount() const { return cPEQ.size() + cDEQ.size() + cGEQ.size() + cComp.size(); }
  template <class TRecords>
  static void vMark(std::vector<TRecords*>& c, bool b) {
    for (TRecords* p : c)
      for (auto* r : *p) r->m_bRecalculate = b;
  }
  // Takes away the marks so that a mark seen later must come from the operation under test.
  // Compressor graphs have no flag here, so their points are emptied instead.
  void vSettle() {
    vMark(cPEQ, false);
    vMark(cDEQ, false);
    vMark(cGEQ, false);
    for (CCompGraphControl* p : cComp) p->m_ptCurve.clear();
  }
  // The graphs not marked (a compressor graph is worked out at once).
  size_t ulUnmarked() const {
    // A graph adds 1 when at least one of its curves is unmarked: three curves with two marked
    // still give 1. A graph without curves counts as marked, because bAll starts true.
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
    // Points present again after vSettle() mean that the curve was worked out anew.
    for (const CCompGraphControl* p : cComp)
      if (p->m_ptCurve.empty()) ++n;
    return n;
  }
};

// The test parameter is an index into the family table. Two devices of that family are made: the
// first has the open panel and receives the changes, the second is the source they are taken from.
class FamilyGraphsTest : public TFamilySystemTest<::testing::TestWithParam<size_t>> {
 protected:
  void SetUp() override {
    const SProcessorFamily& f = sProcessorFamily(GetParam());
    // Registration comes first, because the devices are then created by the family's type number.
    f.pfnRegister();
    f.pfnRegisterPanel();
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pcDevice = m_pcCore->pcCreateAndAddDevice(f.ulType, "");
    m_pcOther = m_pcCore->pcCreateAndAddDevice(f.ulType, "");
    ASSERT_TRUE(m_pcDevice && m_pcOther);
    // Work queued by adding the devices is finished here, before the panel is fetched and opened.
    m_cPlatform.ulDrain();
    m_pcPanel = CDevicePanelBase::pcPanelOf(m_pcDevice);
    ASSERT_TRUE(m_pcPanel);
    // No real window holds the panel in the test, so the flag is set by hand.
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
  // Guards against a hollow pass: with no graphs found, ulUnmarked() would be 0 whatever the
  // operations did.
  ASSERT_GE(cGraphs.ulCount(), 10u);
  const std::wstring wstrPreset = m_cPlatform.cGetTempDir().wstrFile("p.preset");
  // Preset file and snapshot are both made from the other device once, before the loop, and serve
  // both page passes.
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
           // Slot 0 is flagged as used under the device mutex, and the inner braces release the
           // mutex before fnRecall runs.
           std::lock_guard<std::mutex> cLock(p->m_cMutex);
           f.fnUsed(p, 0) = 1;
         }
         f.fnRecall(p, 0);
       }},
      {"preset file load", [&](CDevice* p) { EXPECT_TRUE(f.fnLoadPreset(p, wstrPreset)); }},
      {"link copy", [this](CDevice* p) { p->vCopySettingsFromDevice(m_pcOther, 0); }},
  };
  if (f.bReset) cOperations.push_back({"reset", [](CDevice* p) { p->vResetCurrentSettings(); }});
  // A zero paste tag means that the family has no Paste Device, so the case is left out.
  if (f.ulPasteDevice != 0)
    cOperations.push_back({"Paste Device", [&](CDevice* p) {
                             // The copy is repeated on each run, so the paste does not depend on
                             // what an earlier operation copied.
                             m_pcOther->vHandleChannelMenuSelection(f.ulCopyDevice, 0);
                             p->vHandleChannelMenuSelection(f.ulPasteDevice, 0);
                           }});
  for (const SOperation& s : cOperations) {
    SCOPED_TRACE(s.pchName);
    for (ULONG32 ulPage : {0u, 1u}) {
      SCOPED_TRACE(ulPage);
      m_pcPanel->m_ulActivePage = ulPage;
      // The order matters: settle, change, drain, then count. Without settling again, page 1 would
      // inherit the marks made for page 0, and without the drain, marks set by queued work would
      // be missed.
      cGraphs.vSettle();
      s.fn(m_pcDevice);
      m_cPlatform.ulDrain();
      EXPECT_EQ(cGraphs.ulUnmarked(), 0u) << "of " << cGraphs.ulCount();
    }
  }
}

// A family's channel-menu pastes (copy tag, paste tag, channel) and the
// channel of its PEQ reset (none: the family has no reset).
struct SChannelPaste {
  // One channel number serves both the copy on the source device and the paste on the target.
  const char* pchName;
  ULONG32 ulCopy, ulPaste, ulChannel;
};
struct SFamilyEdits {
  std::vector<SChannelPaste> cPastes;
  ULONG32 ulPEQResetChannel = 0xFFFFFFFF;
};
SFamilyEdits sFamilyEdits(const std::string& strFamily) {
  // The pastes three families have in common. Inputs use channel 0, and ulOutput is the channel
  // number for the output entries. The EQ and DEQ entries paste a part of what a full channel copy
  // took.
  auto cShared = [](ULONG32 ulOutput) {
    return std::vector<SChannelPaste>{
        {"input", DSP_MENU_COPY_INPUT, DSP_MENU_PASTE_INPUT, 0},
        {"input EQ", DSP_MENU_COPY_INPUT, DSP_MENU_PASTE_INPUT_EQ, 0},
        {"input DEQ", DSP_MENU_COPY_INPUT, DSP_MENU_PASTE_INPUT_DEQ, 0},
        {"output", DSP_MENU_COPY_OUTPUT, DSP_MENU_PASTE_OUTPUT, ulOutput},
        {"output EQ", DSP_MENU_COPY_OUTPUT, DSP_MENU_PASTE_OUTPUT_EQ, ulOutput},
    };
  };
  SFamilyEdits s;
  if (strFamily == "Karvo") {
    s.cPastes = cShared(KARVO_MAX_INPUTS);
    s.cPastes.push_back({"output DEQ", KARVO_MENU_COPY_OUTPUT, KARVO_MENU_PASTE_OUTPUT_DEQ, KARVO_MAX_INPUTS});
    // One channel beyond the one used for the output pastes.
    s.ulPEQResetChannel = KARVO_MAX_INPUTS + 1;
  } else if (strFamily == "Brumo") {
    s.cPastes = cShared(BRUMO_MAX_INPUTS);
    s.cPastes.push_back({"input GEQ", BRUMO_MENU_COPY_INPUT, BRUMO_MENU_PASTE_INPUT_GEQ, 1});
    s.ulPEQResetChannel = BRUMO_MAX_INPUTS + 1;
  } else if (strFamily == "Corvel") {
    s.cPastes = cShared(CORVEL_FIRST_OUTPUT);
    s.ulPEQResetChannel = CORVEL_FIRST_OUTPUT + 1;
  } else if (strFamily == "Tarvex") {
    // No input pastes for this family, and its output channel is given directly as 1, not as an
    // offset past the inputs.
    s.cPastes = {{"output", TARVEX_MENU_COPY_OUTPUT, TARVEX_MENU_PASTE_OUTPUT, 1},
                 {"output EQ", TARVEX_MENU_COPY_OUTPUT, TARVEX_MENU_PASTE_OUTPUT_EQ, 1}};
    s.ulPEQResetChannel = 1;
  }
  // A family without a branch above gets no pastes and keeps 0xFFFFFFFF, so the paste loop runs
  // zero times and the PEQ reset test returns early. A new family needs its own branch to be
  // covered.
  return s;
}

// A channel paste changes objects that graphs of other pages and views show
// (EQ buttons, the DEQ page's dynamics graphs), as a whole-model change does.
TEST_P(FamilyGraphsTest, EveryChannelPasteMarksEveryGraphOnEveryPage) {
  const SProcessorFamily& f = sProcessorFamily(GetParam());
  SGraphs cGraphs(m_pcPanel);
  for (const SChannelPaste& s : sFamilyEdits(f.pchName).cPastes) {
    SCOPED_TRACE(s.pchName);
    // Copied once and pasted for both pages, so the second paste brings the same data again and
    // must still mark everything.
    m_pcOther->vHandleChannelMenuSelection(s.ulCopy, s.ulChannel);
    for (ULONG32 ulPage : {0u, 1u}) {
      SCOPED_TRACE(ulPage);
      m_pcPanel->m_ulActivePage = ulPage;
      cGraphs.vSettle();
      m_pcDevice->vHandleChannelMenuSelection(s.ulPaste, s.ulChannel);
      m_cPlatform.ulDrain();
      EXPECT_EQ(cGraphs.ulUnmarked(), 0u) << "of " << cGraphs.ulCount();
    }
  }
}

TEST_P(FamilyGraphsTest, APEQResetMarksEveryEqualiserGraph) {
  const SProcessorFamily& f = sProcessorFamily(GetParam());
  const ULONG32 c = sFamilyEdits(f.pchName).ulPEQResetChannel;
  if (c == 0xFFFFFFFF) return;  // no PEQ reset in the family
  SGraphs cGraphs(m_pcPanel);
  ASSERT_FALSE(cGraphs.cPEQ.empty());
  // The channel the panel shows, kept by the device in some families.
  m_pcPanel->m_ulActiveChannel = c;
  // The casts give null for the other families, where setting the panel's channel is enough.
  if (auto* p = dynamic_cast<CKarvoDevice*>(m_pcDevice)) p->m_ulActiveChannel = c;
  if (auto* p = dynamic_cast<CBrumoDevice*>(m_pcDevice)) p->m_ulActiveChannel = c;
  cGraphs.vSettle();
  m_pcDevice->vResetPEQ();
  m_cPlatform.ulDrain();
  // Counts single curves here, not graphs. Dynamic, graphic and compressor graphs are left out,
  // since a PEQ reset is held to cPEQ alone.
  size_t ulUnmarked = 0;
  for (const auto* p : cGraphs.cPEQ)
    for (const auto* r : *p)
      if (!r->m_bRecalculate) ++ulUnmarked;
  EXPECT_EQ(ulUnmarked, 0u);
}

// Range excludes its end, so the indices run from 0 to PROCESSOR_FAMILIES - 1, the values
// sProcessorFamily() is called with.
INSTANTIATE_TEST_SUITE_P(Families, FamilyGraphsTest, ::testing::Range<size_t>(0, PROCESSOR_FAMILIES),
                         strProcessorFamilyName);

}  // namespace
}  // namespace vantor_test
