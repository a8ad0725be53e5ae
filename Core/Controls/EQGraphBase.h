#pragma once
// What the parametric, dynamic and graphic EQ graphs share: the list of
// curve records, the scales (units per dB, the 0 dB line, the log frequency
// axis), the cached background, the handle hit test and the editing by
// mouse (select and capture, drag with one undo record, the wheel for Q).
#include <new>
#include <vector>

#include "Core/Controls/BaseControl.h"
#include "Core/Controls/ControlArena.h"
#include "Core/Controls/CurveData.h"
#include "Core/Controls/GraphImage.h"
#include "Core/XPAssert.h"
#include "Core/XPColour.h"

struct SGraphPoint {
  double x, y;
};

// Curves use double-precision logarithms, the grid, handles and mouse
// single-precision ones.
struct SEQGraphScale {
  SEQGraphScale(const CXPRect& rcControl, const CXPRect& rcGraph, LONG32 lMinGain, LONG32 lMaxGain,
                ULONG32 ulMinFreq, ULONG32 ulMaxFreq);
  // Panel x of a frequency in 1/100 Hz, whole units.
  LONG32 lFrequencyX(ULONG32 ulFrequency) const;
  // The handle square: centre x from the frequency, y from the gain in dB.
  CXPRect rcHandle(ULONG32 ulFrequency, double dGainDB) const;
  // Gain (1/100 dB) and frequency (1/100 Hz) under a panel point, limited to the axes.
  void vPointToGainAndFrequency(const CXPPoint& pt, LONG32& lGain, ULONG32& ulFrequency) const;

  CXPRect rcControl, rcGraph;
  LONG32 lMinGain, lMaxGain;
  ULONG32 ulMinFreq, ulMaxFreq;
  LONG32 W, H;
  double U;   // units per dB
  double y0;  // 0 dB, control-local
  float L0f, L1f;
};

// Strokes the polyline of n points.
void vStrokePolyline(CXPGraphicsContext* pcContext, const SGraphPoint* pPoints, ULONG32 n);
// The path between a curve (dB per point times dFactor, limited to the
// axis) and the 0 dB line, closed, shifted by dShift; panel coordinates.
void vAddAreaPath(CXPGraphicsContext* pcContext, const SEQGraphScale& s, const SCurvePoint* pPoints, double dFactor,
                  double dShift);

// The records of a graph, one per filter, owned.
template <class TRecord>
class TCurveRecords : public std::vector<TRecord*> {
 public:
  TCurveRecords() = default;
  TCurveRecords(const TCurveRecords&) = delete;
  TCurveRecords& operator=(const TCurveRecords&) = delete;
  ~TCurveRecords() { vRemoveAll(); }
  template <class... TArgs>
  void vAdd(TArgs*... pArgs) {
    // A graph holds up to ten bands: one block rather than a growth per band.
    if (this->capacity() == 0) this->reserve(10);
    // In the panel's arena when a panel constructor adds the band.
    std::vector<TRecord*>::push_back(new (CControlArena::pvNew(sizeof(TRecord))) TRecord(pArgs...));
  }
  // Records come only through vAdd: they are freed as vAdd made them.
  void push_back(TRecord*) = delete;
  void vInvalidateAll() {
    for (TRecord* p : *this) p->m_bRecalculate = true;
  }
  void vInvalidate(ULONG32 ulIndex) {
    if (ulIndex < this->size()) (*this)[ulIndex]->m_bRecalculate = true;
  }
  void vRemove(ULONG32 ulIndex) {
    XP_ASSERT(ulIndex < (ULONG32)this->size());
    vDelete((*this)[ulIndex]);
    this->erase(this->begin() + ulIndex);
  }
  void vRemoveAll() {
    for (TRecord* p : *this) vDelete(p);
    this->clear();
  }
  // Flags the record whose element index a change of the object on the
  // device and channel names; answers whether one was.
  bool bMark(const CParamRef& c, ULONG32 ulDevice, ULONG32 ulChannel, ULONG32 ulObject) {
    if (c.ulGetDeviceID() != ulDevice || c.ulGetChannel() != ulChannel || c.ulGetObject() != ulObject) return false;
    if (c.ulGetIndex() >= this->size()) return false;
    (*this)[c.ulGetIndex()]->m_bRecalculate = true;
    return true;
  }

 private:
  static void vDelete(TRecord* p) {
    p->~TRecord();
    CControlArena::vFree(p, sizeof(TRecord));
  }
};

class CEQGraphBase : public CBaseControl {
 public:
  // ulBandObject: the object kind of the bands the graph edits; the graph
  // area keeps 40 units on the left, 10 on top, 30 at the bottom and
  // lRightMargin on the right.
  CEQGraphBase(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, ULONG32 ulStyle,
               LONG32 lMinGain, LONG32 lMaxGain, ULONG32 ulMinFreq, ULONG32 ulMaxFreq, ULONG32 ulBandObject,
               ULONG32 ulRightMargin);

  void vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                LONG32 lWheelDelta) override;
  void vSetRect(const CXPRect& rc) override;
  CXPRect rcOnMouseLeave() override;

  bool bIsDisabled() { return !bParamEnabled(); }
  SEQGraphScale sGetScale() const;
  // The graph area in panel coordinates.
  CXPRect rcGetGraphRect() const;
  // Null for a record without a handle.
  virtual CXPRect rcGetHandleRect(ULONG32 ulIndex) const = 0;
  virtual ULONG32 ulGetNumRecords() const = 0;
  LONG32 lHitHandle(const CXPPoint& pt) const;
  // A band with a handle: a band locked (or turned into a crossover) while
  // it is held takes no more drags or wheel turns.
  bool bIsBandEditable(LONG32 lBand) const;
  void vPointToGainAndFrequency(const CXPPoint& pt, LONG32& lGain, ULONG32& ulFrequency) const {
    sGetScale().vPointToGainAndFrequency(pt, lGain, ulFrequency);
  }

  LONG32 m_lMaxGain;
  LONG32 m_lMinGain;
  ULONG32 m_ulMaxFreq;
  ULONG32 m_ulMinFreq;
  CXPRect m_rcGraph;
  LONG32 m_lSelectedBand = -1;
  bool m_bDragging = false;
  CXPColour m_cGradientColour{255, 75, 90, 75};
  CXPColour m_cCurveColour{255, 175, 255, 205};
  CXPColour m_cMarginColour{255, 0, 0, 0};
  CXPRect m_rcImage;
  bool m_bUndoRecorded = false;
  CGraphImage m_cImage;

 protected:
  // A curve of the graph area: a polyline (a second one when pSecond has
  // points), three units wide, in its colour. Curves change only with the
  // bands, so they are stroked once into a layer over the graph area and
  // copied at every paint; the layer is painted again when any point or
  // colour changes.
  struct SCurveStroke {
    const SGraphPoint* p;
    ULONG32 n;
    CXPColour cColour;
  };
  void vStrokeCurves(CXPGraphicsContext* pcContext, const SCurveStroke& sFirst, const SCurveStroke& sSecond = {});
  // The gain a drag to gain g writes (the dynamic graph's range rule).
  virtual LONG32 lDragGain(LONG32 lGain) const { return lGain; }
  virtual void vOnDoubleClick(const CXPPoint&, std::vector<CXPRect>&) {}
  // When the control rectangle changed (or the image was dropped): a new
  // background with grid, scales and labels, answered for additions; else null.
  CXPGraphicsContext* pcRebuildBackground(CXPGraphicsContext* pcContext);
  // The axis of W + 1 points over the graph width (asserts it is below nMax).
  SCurveAxis cGraphAxis(ULONG32 nMax) const;
  CParamRef cBandRef(ULONG32 ulParameter) const;
  // Summed magnitude of one point limited to the axis, as a panel y.
  double dMagnitudeY(const SEQGraphScale& s, double dMagnitude) const;
  // The selected record's translucent area between its curve and 0 dB.
  void vFillSelectedArea(CXPGraphicsContext* pcContext, const SEQGraphScale& s, const SCurvePoint* pPoints);
  // The numbered circle of every handle; the selected one filled.
  void vDrawHandleCircles(CXPGraphicsContext* pcContext);

 private:
  CLayerImage m_cCurveLayer;
  ULONG32 m_ulBandObject;
  ULONG32 m_ulRightMargin;
};
