// The undo record and the undo and redo stacks.
#include <gtest/gtest.h>

#include <functional>

#include "Core/UndoRedo.h"
#include "SystemFixture.h"

namespace vantor_test {
namespace {

// Drives the core's undo and redo stacks through edits on fake devices and checks what lands on
// each stack, which messages go out and what the devices are told to write. An edit pushes a
// record of the old value and then writes the new one. Undo carries out the top record and leaves
// its inverse on the redo stack, and redo does the same the other way round. The order of push and
// write matters, because a record is only useful if it was taken before the change.
class UndoRedoTest : public CSystemTest {
 protected:
  // What a control does before it changes a value: push the old one.
  void vEdit(const CParamRef& r, LONG32 lGain) {
    // The current value must be copied before vWrite runs. Taken afterwards, the record would hold
    // the new value and an undo would change nothing.
    m_pcCore->vAddUndoObject(new CUndoRedoObject(UNDO_REDO_SET_PARAMETERS, new CParam(m_pcCore->cGetParameter(r))));
    vWrite(CParam::cMakeGain(r, lGain));
  }
  LONG32 lGain(const CParamRef& r) { return m_pcCore->cGetParameter(r).lGetValue(); }
};

TEST_F(UndoRedoTest, RecordOwnership) {
  CFakeDevice* pcA = pcAdd();
  {
    // Clearing a record of an added device leaves the device alone.
    CUndoRedoObject cAdded(UNDO_REDO_DELETE_DEVICE, static_cast<CDevice*>(pcA));
    // A record's type names what undo would do, so DELETE_DEVICE belongs to a device that was
    // added and is still in the system. Clearing may therefore drop only the pointer.
    cAdded.vClear();
    EXPECT_EQ(cAdded.m_pcObject, nullptr);
    EXPECT_EQ(CFakeDevice::lLiveCount(), 1);
  }
  {
    // Clearing a record of a deleted device frees it, once.
    CDevice* pcGone = m_pcCore->pcCreateDevice(FAKE_TYPE_A, 0, "");
    // ADD_DEVICE is the opposite case: undo would put the device back, so until then the record is
    // what holds it.
    CUndoRedoObject cDeleted(UNDO_REDO_ADD_DEVICE, pcGone);
    cDeleted.vClear();
    // The second clear must find nothing left to free. The live count of 1 is pcA alone.
    cDeleted.vClear();
    EXPECT_EQ(CFakeDevice::lLiveCount(), 1);
  }
  {
    // Deleting a record never frees its device.
    CDevice* pcKept = m_pcCore->pcCreateDevice(FAKE_TYPE_A, 0, "");
    { CUndoRedoObject cDeleted(UNDO_REDO_ADD_DEVICE, pcKept); }
    // Two are alive here, pcA and pcKept: going out of scope is not the same as vClear, so the
    // test has to destroy the device itself.
    EXPECT_EQ(CFakeDevice::lLiveCount(), 2);
    CDevice::vDestroy(pcKept);
  }
  // Three parameters are freed with the record (the sanitizer sees a leak).
  CUndoRedoObject* pcParams = new CUndoRedoObject(static_cast<unsigned long long>(UNDO_REDO_SET_PARAMETERS));
  for (int i = 0; i < 3; ++i) pcParams->vAddParam(new CParam(CParam::cMakeGain(cRef(pcA, i, 0, 1), i)));
  delete pcParams;
  // A panel record carries a plain number instead of an object, and vClear sets it back to 0.
  CUndoRedoObject cValue(UNDO_REDO_SHOW_PANEL, 42ull);
  EXPECT_EQ(cValue.m_ulData, 42u);
  cValue.vClear();
  EXPECT_EQ(cValue.m_ulData, 0u);
}

TEST_F(UndoRedoTest, PushUndoRedo) {
  CFakeDevice* pcA = pcAdd();
  const CParamRef r = cRef(pcA, 1, 0, 1);
  vEdit(r, -600);
  // Reading the posts also empties them, so the next check sees only what the undo posts.
  EXPECT_EQ(cPostedAndClear(), (std::vector<ULONG32>{CORE_MSG_REDRAW_TOOLBAR}));

  m_pcCore->vUndo(1);
  EXPECT_EQ(lGain(r), 0);
  EXPECT_TRUE(m_pcCore->bCanRedo());
  EXPECT_FALSE(m_pcCore->bCanUndo());
  // The last three are posted even when there is nothing to undo, as EmptyStacksOnlyPost shows.
  // The toolbar redraw in front of them appears only when a record was carried out.
  EXPECT_EQ(cPostedAndClear(), (std::vector<ULONG32>{CORE_MSG_REDRAW_TOOLBAR, CORE_MSG_REDRAW_RACK,
                                                      CORE_MSG_UPDATE_SYSMON_METERS, CORE_MSG_REDRAW_TOOLBAR}));
  // The undo's write is sent to the unit and passed to links.
  ASSERT_FALSE(pcA->cGetWrites().empty());
  EXPECT_TRUE(pcA->cGetWrites().back().bSend);
  EXPECT_FALSE(pcA->cGetWrites().back().bKeep);

  m_pcCore->vRedo(1);
  EXPECT_EQ(lGain(r), -600);
  EXPECT_EQ(m_pcCore->ulGetRedoCount(), 0u);
  ASSERT_EQ(m_pcCore->ulGetUndoCount(), 1u);
  const CUndoRedoObject* pcRecord = m_pcCore->cGetUndoStack().back();
  EXPECT_EQ(pcRecord->m_ulType, (unsigned long long)UNDO_REDO_SET_PARAMETERS);
  ASSERT_EQ(pcRecord->m_cParams.size(), 1u);
  // Each step saves the present value before writing: the edit saves 0 and writes -600, the undo
  // saves -600 and writes 0, the redo saves 0 and writes -600.
  EXPECT_EQ(pcRecord->m_cParams[0]->lGetValue(), 0) << "the old value";
}

TEST_F(UndoRedoTest, ANewEditEmptiesRedo) {
  CFakeDevice* pcA = pcAdd();
  const CParamRef r = cRef(pcA, 1, 0, 1);
  vEdit(r, -100);
  vEdit(r, -200);
  // The two steps take the gain from -200 to -100 and then to 0, and each leaves one record for
  // redo.
  m_pcCore->vUndo(2);
  EXPECT_EQ(m_pcCore->ulGetRedoCount(), 2u);
  // The redo records lead on from a state this edit replaces, so a push from outside undo and redo
  // empties that stack.
  vEdit(r, -300);
  EXPECT_EQ(m_pcCore->ulGetRedoCount(), 0u);
  EXPECT_EQ(m_pcCore->ulGetUndoCount(), 1u);
  m_pcCore->vUndo(5);  // more steps than records
  EXPECT_EQ(lGain(r), 0);
}

TEST_F(UndoRedoTest, ARecordOfThreeValuesIsWrittenInOrder) {
  CFakeDevice* pcA = pcAdd();
  const CParamRef r[3] = {cRef(pcA, 0, 3, 0, 2), cRef(pcA, 0, 3, 1, 2), cRef(pcA, 0, 3, 2, 2)};
  CUndoRedoObject* pcUndo = new CUndoRedoObject(static_cast<unsigned long long>(UNDO_REDO_SET_PARAMETERS));
  for (int i = 0; i < 3; ++i) {
    // The record holds 10, 20 and 30 while the device holds -1, -2 and -3, so a written value
    // cannot be mistaken for a saved one.
    pcUndo->vAddParam(new CParam(CParam::cMakeGain(r[i], 10 * (i + 1))));
    pcA->vPutValue(CParam::cMakeGain(r[i], -(i + 1)));
  }
  m_pcCore->vAddUndoObject(pcUndo);
  // Only the undo's own writes may be counted below.
  pcA->vClearWrites();
  m_pcCore->vUndo(1);
  const std::vector<SFakeWrite> cWrites = pcA->cGetWrites();
  ASSERT_EQ(cWrites.size(), 3u);
  const CUndoRedoObject* pcInverse = m_pcCore->cGetRedoStack().back();
  ASSERT_EQ(pcInverse->m_cParams.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cWrites[i].cParam.cGetParamRef(), r[i]);
    EXPECT_EQ(cWrites[i].cParam.lGetValue(), 10 * (i + 1));
    // The inverse keeps the order of the record and does not reverse it, so a redo writes the
    // parameters in the same order too.
    EXPECT_EQ(pcInverse->m_cParams[i]->cGetParamRef(), r[i]);
    EXPECT_EQ(pcInverse->m_cParams[i]->lGetValue(), -(i + 1));
  }
}

TEST_F(UndoRedoTest, NoDeviceAdditionIsUndoneOnline) {
  pcAdd(FAKE_TYPE_A, true);
  EXPECT_TRUE(m_pcCore->bCanUndo());
  m_pcCore->m_cAppPreferences.m_ulGoOnlineDefault = 0;
  m_pcCore->vSetOnline(true);
  // Going online only blocks the record. It stays on the stack, which is why the same undo works
  // again once the system is offline.
  EXPECT_FALSE(m_pcCore->bCanUndo());
  // The command sent as a core parameter has to respect the block as well, not just bCanUndo.
  vWriteCore(CORE_PARAM_UNDO);
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 1u);
  m_pcCore->vSetOnline(false);
  vWriteCore(CORE_PARAM_UNDO);
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 0u);
  EXPECT_TRUE(m_pcCore->bCanRedo());
  vWriteCore(CORE_PARAM_REDO);
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 1u);
}

// A panel that, like a control, pushes a record when it hears of a change.
class CPushingPanel : public CFakePanel {
 public:
  void vOnParamChanged(const CParam& cParam, std::vector<CXPRect>& cRects) override {
    // The base class logs the change in m_cChanged, which the test counts at its end.
    CFakePanel::vOnParamChanged(cParam, cRects);
    if (m_fnOnChange) m_fnOnChange(cParam);
  }
  std::function<void(const CParam&)> m_fnOnChange;
};

TEST_F(UndoRedoTest, ARecordPushedDuringUndoOrRedoIsDropped) {
  CFakeDevice* pcA = pcAdd();
  const CParamRef r = cRef(pcA, 1, 0, 1);
  vEdit(r, -100);
  CPushingPanel cPanel;
  // This runs inside vUndo and vRedo. If the record were kept during the undo, the undo count
  // would be 1 instead of 0 and the redo stack could be emptied under the running step.
  cPanel.m_fnOnChange = [this](const CParam& c) {
    m_pcCore->vAddUndoObject(new CUndoRedoObject(UNDO_REDO_SET_PARAMETERS, new CParam(c)));
  };
  m_pcCore->ulAddOpenPanel(&cPanel);
  m_pcCore->vUndo(1);
  EXPECT_EQ(m_pcCore->ulGetUndoCount(), 0u);
  EXPECT_EQ(m_pcCore->ulGetRedoCount(), 1u);
  m_pcCore->vRedo(1);
  EXPECT_EQ(m_pcCore->ulGetUndoCount(), 1u);
  EXPECT_EQ(m_pcCore->ulGetRedoCount(), 0u);
  EXPECT_EQ(cPanel.m_cChanged.size(), 2u);
  // The panel is a local object, so it must leave the core's list before it goes out of scope.
  m_pcCore->vRemoveOpenPanel(&cPanel);
}

TEST_F(UndoRedoTest, PanelRecordsSendTheirMessagesAndSwapKinds) {
  m_pcCore->vAddUndoObject(new CUndoRedoObject(UNDO_REDO_CLOSE_PANEL, 0x1234ull));
  // Undoing CLOSE_PANEL sends the close message and leaves the opposite kind for redo. The redo
  // sends the reopen message and leaves CLOSE_PANEL again, with the panel's number carried along
  // both times.
  m_pcCore->vUndo(1);
  m_pcCore->vRedo(1);
  EXPECT_EQ(m_cPlatform.cSentCodes(),
            (std::vector<ULONG32>{CORE_MSG_CLOSE_PROC_OBJ_CONTROL_PANEL, CORE_MSG_REOPEN_CONTROL_PANEL}));
  for (const SCoreMessage& s : m_cPlatform.cMessages()) {
    if (s.bSent) {
      EXPECT_EQ(s.ulData1, 0x1234u);
    }
  }
  EXPECT_EQ(m_pcCore->cGetUndoStack().back()->m_ulType, (unsigned long long)UNDO_REDO_CLOSE_PANEL);

  // No record kind has the number 9, so undo must stop on an assertion. The death test runs the
  // statement in a child process, and this process keeps its stacks.
  m_pcCore->vAddUndoObject(new CUndoRedoObject(9ull, 0ull));
  EXPECT_DEATH(m_pcCore->vUndo(1), "false");
}

TEST_F(UndoRedoTest, EmptyStacksOnlyPost) {
  m_pcCore->vUndo(1);
  m_pcCore->vRedo(1);
  EXPECT_EQ(cPostedAndClear(), (std::vector<ULONG32>{CORE_MSG_REDRAW_RACK, CORE_MSG_UPDATE_SYSMON_METERS,
                                                      CORE_MSG_REDRAW_TOOLBAR, CORE_MSG_REDRAW_RACK,
                                                      CORE_MSG_UPDATE_SYSMON_METERS, CORE_MSG_REDRAW_TOOLBAR}));
}

TEST_F(UndoRedoTest, AValueOfADeviceThatLeftTheSystemIsSkipped) {
  CFakeDevice* pcA = pcAdd();
  CFakeDevice* pcB = pcAdd();
  vEdit(cRef(pcA, 0, 0, 1), -100);
  vEdit(cRef(pcB, 0, 0, 1), -200);
  m_pcCore->vDeleteDevice(pcA->ulGetDeviceID(), false);  // no record: gone for good
  // Deleting without a record leaves the device to the caller, so it is destroyed here, after it
  // has left the system.
  CDevice::vDestroy(pcA);
  m_pcCore->vUndo(2);
  EXPECT_EQ(lGain(cRef(pcB, 0, 0, 1)), 0);
  // The record of the missing device writes nothing but still counts as a step and moves to the
  // redo stack.
  EXPECT_EQ(m_pcCore->ulGetRedoCount(), 2u);
}

TEST_F(UndoRedoTest, DepthLimitDropsTheOldest) {
  CFakeDevice* pcA = pcAdd();
  // The five records hold the old values 0, -100, -200, -300 and -400. A limit of 2 trims the
  // stack at once and keeps the last two, so the oldest one left is -300.
  for (int i = 1; i <= 5; ++i) vEdit(cRef(pcA, 0, 0, 1), -100 * i);
  m_pcCore->vSetMaxUndoLevels(2);
  ASSERT_EQ(m_pcCore->ulGetUndoCount(), 2u);
  EXPECT_EQ(m_pcCore->cGetUndoStack().front()->m_cParams[0]->lGetValue(), -300);
}

}  // namespace
}  // namespace vantor_test
