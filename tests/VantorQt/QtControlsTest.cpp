// The controls on Qt: a small panel with one control of each kind rendered
// through the panel widget and checked at a few pixels, and the in-place
// editor committing, cancelling and tabbing in an offscreen widget.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cstdlib>
#include <memory>

#include "Core/Controls/FaderControl.h"
#include "Core/Controls/KnobControl.h"
#include "Core/Controls/MeterControl.h"
#include "Core/Controls/TextControl.h"
#include "Core/Core.h"
#include "Core/XPGraphics.h"
#include "VantorQt/QtControlPlatform.h"
#include "VantorQt/QtPanelView.h"
#include "support/ControlRig.h"

namespace vantor_test {
namespace {

// A panel with a black background, as the device panels paint theirs.
class CBlackPanel : public CBaseControlPanel {
 public:
  using CBaseControlPanel::CBaseControlPanel;
  CXPString strGetPanelName() override { return "Controls"; }
  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override {
    // The fill has to come before the base class paints, or it would cover what the base class
    // draws.
    pcContext->vSetFillColour(CXPContextColour(0, 0, 0, 1));
    pcContext->vFillRect(rcDirty);
    CBaseControlPanel::vDrawQuartzMac(pcContext, rcDirty);
  }
};

// Joins the control rig, which supplies the core, device and panel, with a real CQtPanelView
// showing that panel. The tests add controls to the panel, send Qt events to the view or to the
// editor field, and read the outcome from the core.
class CQtControlsTest : public ::testing::Test, public TControlRig<CBlackPanel> {
 protected:
  void SetUp() override {
    // The rig comes first because the view is given a plain pointer to the rig's panel.
    vMakeRig();
    m_pcView = std::make_unique<CQtPanelView>();
    m_pcView->resize(220, 150);
    m_pcView->vSetPanel(m_pcPanel.get());
    m_cPlatform.ulDrain();
  }
  void TearDown() override {
    // The view goes before the rig frees the panel it points to. The last call then carries out
    // deletions requested with deleteLater, which would otherwise stay queued after the test.
    m_pcView.reset();
    vFreeRig();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Runs the event queue until the condition holds (or a second has passed).
  static bool bProcessUntil(const std::function<bool()>& fn) {
    // At most 200 rounds of up to 5 ms each, which makes the second. The condition is tested
    // before each round, so one that already holds costs no waiting.
    for (int i = 0; i < 200 && !fn(); ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      // Calling processEvents outside a running event loop does not carry out deleteLater
      // requests. Without this line, waits for the editor field to disappear from the view would
      // run out.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return fn();
  }
  // Delivers a key press directly, without the event queue, so the widget has handled it when this
  // returns. No release follows.
  static void vType(QWidget* pc, int iKey, const QString& strText = QString(),
                    Qt::KeyboardModifiers eMods = Qt::NoModifier) {
    QKeyEvent cPress(QEvent::KeyPress, iKey, eMods, strText);
    QApplication::sendEvent(pc, &cPress);
  }
  static void vTypeText(QWidget* pc, const QString& str) {
    // Key code 0 with a text is enough for a line edit, which inserts the event's text. One event
    // per character lets the field accept or drop each separately.
    for (QChar ch : str) vType(pc, 0, QString(ch));
  }

  CQtControlPlatform m_cControlPlatform;
  std::unique_ptr<CQtPanelView> m_pcView;
};

// The tolerance applies to each channel and leaves room for antialiasing and colour rounding: an
// expected 170 passes from 158 to 182. Alpha is not compared.
bool bNear(const QColor& c, int r, int g, int b, int iTolerance = 12) {
  return std::abs(c.red() - r) <= iTolerance && std::abs(c.green() - g) <= iTolerance &&
         std::abs(c.blue() - b) <= iTolerance;
}

std::string strColour(const QColor& c) {
  return std::to_string(c.red()) + "," + std::to_string(c.green()) + "," + std::to_string(c.blue());
}

TEST_F(CQtControlsTest, PanelWithOneControlOfEachKindRendersThroughThePanelWidget) {
  // Gains are in hundredths of a decibel, so -2250 is -22.5 dB, the middle of the knob's range
  // from -4500 to 0.
  m_pcDevice->vPutValue(CParam::cMakeGain(cRef(0, 0, 0), -2250));  // knob half way: the arc ends at the top
  m_pcDevice->vPutValue(CParam::cMakeGain(cRef(0, 2, 0), 0));      // fader at 0 dB
  m_pcDevice->vPutValue(CParam::cMakeGain(cRef(0, 3, 2), -350));
  m_pcDevice->vPutValue(CParam::cMakeGain(cRef(0, 5, 1), 0));      // the meter's maximum
  m_pcDevice->vPutValue(CParam::cMakeGain(cRef(0, 5, 0), -1500));  // half lit
  m_pcDevice->vPutValue(CParam::cMakeGain(cRef(0, 6, 0), -500));   // half a reduction
  pcAdd(new CKnobControl(m_pcPanel.get(), CXPRect(10, 10, 60, 60), nullptr, cRef(0, 0, 0), KNOB_STYLE_NO_SCALE,
                         -4500, 0));
  // 0 dB lies 1500 below the top of a range of 4500, a third of the way down. That is why the cap
  // is looked for around y 47 on a fader that runs from 10 to 110.
  pcAdd(new CFaderControl(m_pcPanel.get(), CXPRect(80, 10, 90, 110), nullptr, cRef(0, 2, 0), 0, 1500, -3000));
  pcAdd(new CTextControl(m_pcPanel.get(), CXPRect(10, 120, 70, 138), cRef(0, 3, 2), -4500, 1500, nullptr,
                         TEXT_STYLE_GAIN_ONE_DECIMAL | TEXT_STYLE_UNITS | TEXT_STYLE_FILL | TEXT_STYLE_FRAME),
        true);
  // The level of -1500 is half of the 3000 range, and this meter fills from the bottom: y 128 must
  // be lit and y 20 must not.
  CMeterControl* pcMeter = pcAdd(new CMeterControl(m_pcPanel.get(), CXPRect(150, 10, 162, 131), cRef(0, 5, 0), 0, 3000));
  m_pcPanel->m_cMeterControls.push_back(pcMeter);
  // The reduction meter fills from the top instead, so with -500 of 1000 its lit and unlit samples
  // are the other way round.
  pcAdd(new CGRMeterControl(m_pcPanel.get(), CXPRect(180, 10, 192, 131), cRef(0, 6, 0), 0, 1000));

  // Grabbing renders the widget without showing it. The table below uses panel coordinates as
  // image pixels, which match at a device pixel ratio of 1.
  const QImage img = m_pcView->grab().toImage();
  // To look at it: VANTOR_SAVE_RENDER=/some/file.png (saved three times the size).
  if (const char* pch = std::getenv("VANTOR_SAVE_RENDER")) img.scaled(img.size() * 3).save(pch);
  struct SPixel {
    const char* pchWhat;
    int x, y, r, g, b;
  };
  // The samples sit where a wrong value would change the colour. The knob's centre is 35, 35 and
  // its value arc ends at the top, so x 12 on the left lies on the arc while x 58 on the right
  // does not.
  const SPixel asPixels[] = {
      {"knob value arc at 9 o'clock", 12, 35, 170, 204, 255},
      {"knob track only at 3 o'clock", 58, 35, 0, 0, 0},
      {"fader cap middle", 85, 47, 128, 0, 0},
      {"fader cap edge", 85, 38, 198, 70, 70},
      {"level meter lit, bottom", 156, 128, 0, 229, 0},
      {"level meter unlit, top", 156, 20, 51, 51, 51},
      {"level meter scale beside the bar", 151, 11, 255, 255, 255},
      {"reduction meter lit, top", 186, 12, 229, 229, 0},
      {"reduction meter unlit, bottom", 186, 125, 51, 51, 51},
      {"text box frame", 40, 120, 255, 255, 255},
      {"background", 120, 60, 0, 0, 0},
  };
  for (const SPixel& s : asPixels) {
    const QColor c = img.pixelColor(s.x, s.y);
    EXPECT_TRUE(bNear(c, s.r, s.g, s.b)) << s.pchWhat << ": " << strColour(c);
  }
  // Some white text inside the box.
  int iWhite = 0;
  // The scan stays inside the box, 10 to 70 by 120 to 138, so its white frame is not counted as
  // text. The wider tolerance of 40 takes in softened glyph edges, and the low threshold avoids
  // tying the test to one font.
  for (int y = 121; y < 137; ++y)
    for (int x = 12; x < 68; ++x)
      if (bNear(img.pixelColor(x, y), 255, 255, 255, 40)) ++iWhite;
  EXPECT_GT(iWhite, 20);
}

// Runs one editing session after another on two boxes. Since a commit is applied from the event
// queue, each step waits for its effect before checking the rest, and later steps build on the
// values left by earlier ones.
TEST_F(CQtControlsTest, InPlaceEditorCommitsCancelsAndTabs) {
  const CParamRef cA = cRef(0, 3, 2), cB = cRef(1, 3, 2);
  m_pcDevice->vPutValue(CParam::cMakeGain(cA, -350));
  m_pcDevice->vPutValue(CParam::cMakeGain(cB, 0));
  const ULONG32 ulStyle = TEXT_STYLE_GAIN_ONE_DECIMAL | TEXT_STYLE_UNITS;
  CTextControl* pcA =
      pcAdd(new CTextControl(m_pcPanel.get(), CXPRect(10, 10, 70, 28), cA, -4500, 1500, nullptr, ulStyle), true);
  CTextControl* pcB =
      pcAdd(new CTextControl(m_pcPanel.get(), CXPRect(10, 40, 70, 58), cB, -4500, 1500, nullptr, ulStyle), true);
  m_pcView->show();
  m_pcPanel->m_pcFocusControl = pcA;

  pcA->vEditControlData();
  QLineEdit* pcEdit = m_cControlPlatform.pcGetEditor();
  ASSERT_NE(pcEdit, nullptr);
  EXPECT_EQ(pcEdit->parentWidget(), m_pcView.get());
  // The control's rectangle gives edges and QRect gives sizes: 70 - 10 is 60 wide and 28 - 10 is
  // 18 high.
  EXPECT_EQ(pcEdit->geometry(), QRect(10, 10, 60, 18));
  EXPECT_EQ(pcEdit->text(), "-3.5 dB");
  EXPECT_EQ(pcEdit->selectedText(), "-3.5 dB");

  // Typing replaces the selection; letters a gain does not take are dropped.
  vTypeText(pcEdit, "-6x");
  EXPECT_EQ(pcEdit->text(), "-6");
  vType(pcEdit, Qt::Key_Return);
  EXPECT_EQ(m_pcCore->cGetParameter(cA).lGetValue(), -350);  // applied from the queue, not at once
  ASSERT_TRUE(bProcessUntil([&] { return m_pcCore->cGetParameter(cA).lGetValue() == -600; }));
  EXPECT_EQ(m_cControlPlatform.pcGetEditor(), nullptr);
  EXPECT_EQ(m_pcView->findChildren<QLineEdit*>().size(), 0);
  EXPECT_EQ(m_pcCore->ulGetUndoCount(), 1u);

  // Escape keeps the old value.
  pcA->vEditControlData();
  // The editor is fetched again for each session, because the field pcEdit points to was deleted
  // after the first commit.
  vTypeText(m_cControlPlatform.pcGetEditor(), "-12");
  vType(m_cControlPlatform.pcGetEditor(), Qt::Key_Escape);
  // Escape leaves no new value to wait for, so the wait is for the field itself to be deleted.
  ASSERT_TRUE(bProcessUntil([&] { return m_pcView->findChildren<QLineEdit*>().empty(); }));
  EXPECT_EQ(m_pcCore->cGetParameter(cA).lGetValue(), -600);

  // Tab applies and goes on editing the next box; Shift-Tab comes back.
  pcA->vEditControlData();
  vTypeText(m_cControlPlatform.pcGetEditor(), "-9");
  vType(m_cControlPlatform.pcGetEditor(), Qt::Key_Tab);
  // The two boxes differ in their top edge, 10 and 40, which tells whose editor is open. The null
  // test comes first because there can be no editor while one session ends and the next begins.
  ASSERT_TRUE(bProcessUntil([&] {
    return m_cControlPlatform.pcGetEditor() && m_cControlPlatform.pcGetEditor()->geometry().top() == 40;
  }));
  EXPECT_EQ(m_pcCore->cGetParameter(cA).lGetValue(), -900);
  EXPECT_EQ(m_pcPanel->m_pcFocusControl, pcB);
  EXPECT_EQ(m_cControlPlatform.pcGetEditor()->text(), "0.0 dB");
  vTypeText(m_cControlPlatform.pcGetEditor(), "3");
  vType(m_cControlPlatform.pcGetEditor(), Qt::Key_Backtab, QString(), Qt::ShiftModifier);
  ASSERT_TRUE(bProcessUntil([&] {
    return m_cControlPlatform.pcGetEditor() && m_cControlPlatform.pcGetEditor()->geometry().top() == 10;
  }));
  // The typed 3 means 3 dB and is stored as 300, which shows that going backwards applies the text
  // just as Tab does.
  EXPECT_EQ(m_pcCore->cGetParameter(cB).lGetValue(), 300);
  EXPECT_EQ(m_pcPanel->m_pcFocusControl, pcA);

  // The box goes away while it is edited: the field goes with it, and nothing is called.
  m_pcPanel->m_cControls.erase(m_pcPanel->m_cControls.begin());
  m_pcPanel->m_cFocusControls.erase(m_pcPanel->m_cFocusControls.begin());
  // Both panel lists must have dropped the pointer before this, or the panel would keep a dangling
  // one. pcA was added first, so it was the first entry in each.
  delete pcA;
  EXPECT_EQ(m_cControlPlatform.pcGetEditor(), nullptr);
  ASSERT_TRUE(bProcessUntil([&] { return m_pcView->findChildren<QLineEdit*>().empty(); }));
}

// Notes the mouse kinds it is given.
class CKindProbe : public CBaseControl {
 public:
  CKindProbe(CBaseControlPanel* pcParent, const CXPRect& rc) : CBaseControl(pcParent, rc, CParamRef(), 0) {}
  void vDrawQuartzMac(CXPGraphicsContext*, const CXPRect&) override {}
  void vOnMouse(ULONG32 ulKind, const CXPPoint&, ULONG32, std::vector<CXPRect>&, LONG32 lDelta) override {
    m_cKinds.push_back(ulKind);
    // Only the wheel stores its delta, so other mouse events cannot overwrite the value under
    // test.
    if (ulKind == XP_MOUSE_WHEEL) m_lDelta = lDelta;
  }
  CXPRect rcOnParamChanged(const CParam&) override { return CXPRect(); }
  std::vector<ULONG32> m_cKinds;
  LONG32 m_lDelta = 0;
};

TEST_F(CQtControlsTest, MouseEventsBecomeThePanelsKinds) {
  // Covers 0 to 100 both ways, so that events sent at 10, 10 fall on it.
  CKindProbe* pc = pcAdd(new CKindProbe(m_pcPanel.get(), CXPRect(0, 0, 100, 100)));
  auto vSend = [&](QEvent::Type e, Qt::MouseButton b) {
    // The fifth argument lists the buttons still held after the event. On a release the button is
    // already up, so it is none.
    QMouseEvent c(e, QPointF(10, 10), QPointF(10, 10), b, e == QEvent::MouseButtonRelease ? Qt::NoButton : b,
                  Qt::NoModifier);
    QApplication::sendEvent(m_pcView.get(), &c);
  };
  vSend(QEvent::MouseButtonPress, Qt::LeftButton);
  vSend(QEvent::MouseMove, Qt::NoButton);
  vSend(QEvent::MouseButtonRelease, Qt::LeftButton);
  vSend(QEvent::MouseButtonDblClick, Qt::LeftButton);
  vSend(QEvent::MouseButtonRelease, Qt::LeftButton);  // the second release of a double click is not passed
  vSend(QEvent::MouseButtonPress, Qt::RightButton);
  vSend(QEvent::MouseButtonRelease, Qt::RightButton);
  // Angle deltas are in eighths of a degree and a usual notch is 15 degrees, so -120 is one notch
  // towards the user.
  QWheelEvent cWheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
  QApplication::sendEvent(m_pcView.get(), &cWheel);
  // Eight events went in and seven kinds come out, the release after the double click being the
  // one left out.
  EXPECT_EQ(pc->m_cKinds, (std::vector<ULONG32>{XP_MOUSE_LBUTTONDOWN, XP_MOUSE_MOVE, XP_MOUSE_LBUTTONUP,
                                                XP_MOUSE_LBUTTONDBLCLK, XP_MOUSE_RBUTTONDOWN, XP_MOUSE_RBUTTONUP,
                                                XP_MOUSE_WHEEL}));
  // One notch is one line; a fine wheel's eighths add up to whole lines.
  EXPECT_EQ(pc->m_lDelta, -1);
  auto vWheel = [&](int iEighths) {
    QWheelEvent c(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, iEighths), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_pcView.get(), &c);
  };
  pc->m_cKinds.clear();
  // The remainder is carried between events: 50 and 100 are short of 120, so nothing is passed.
  // The third makes 150, which gives one line and leaves 30. The 360 that follows makes 390, which
  // gives three lines and leaves 30 again.
  vWheel(50);
  vWheel(50);
  EXPECT_TRUE(pc->m_cKinds.empty());
  vWheel(50);
  EXPECT_EQ(pc->m_cKinds, std::vector<ULONG32>{XP_MOUSE_WHEEL});
  EXPECT_EQ(pc->m_lDelta, 1);
  vWheel(360);
  EXPECT_EQ(pc->m_lDelta, 3);
  EXPECT_GE(fGetMainScreenBackingScaleFactor(), 1.0f);
}

TEST_F(CQtControlsTest, AClickElsewhereInThePanelAppliesTheTypedText) {
  const CParamRef cA = cRef(0, 3, 2);
  m_pcDevice->vPutValue(CParam::cMakeGain(cA, -350));
  CTextControl* pcA = pcAdd(new CTextControl(m_pcPanel.get(), CXPRect(10, 10, 70, 28), cA, -4500, 1500, nullptr,
                                             TEXT_STYLE_GAIN_ONE_DECIMAL),
                            true);
  m_pcView->show();
  m_pcView->activateWindow();
  QApplication::setActiveWindow(m_pcView.get());
  pcA->vEditControlData();
  QLineEdit* pcEdit = m_cControlPlatform.pcGetEditor();
  ASSERT_NE(pcEdit, nullptr);
  // The press is sent only once the field has the focus, which may take a few rounds of events
  // after the window is activated.
  ASSERT_TRUE(bProcessUntil([&] { return pcEdit->hasFocus(); }));
  vTypeText(pcEdit, "-6");
  // The point 150, 100 lies outside the box, and no control is there. The press goes to the view,
  // not to the field, and no Return is typed.
  QMouseEvent cPress(QEvent::MouseButtonPress, QPointF(150, 100), QPointF(150, 100), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
  QApplication::sendEvent(m_pcView.get(), &cPress);
  ASSERT_TRUE(bProcessUntil([&] { return m_pcCore->cGetParameter(cA).lGetValue() == -600; }));
  EXPECT_EQ(m_cControlPlatform.pcGetEditor(), nullptr);
}

TEST_F(CQtControlsTest, PanelKeysAndTheShiftState) {
  // Tab and Backtab give the same panel key, so the direction has to come from the Shift state
  // checked below.
  EXPECT_EQ(CQtPanelView::ulPanelKey(Qt::Key_Tab), XP_KEY_TAB);
  EXPECT_EQ(CQtPanelView::ulPanelKey(Qt::Key_Backtab), XP_KEY_TAB);
  EXPECT_EQ(CQtPanelView::ulPanelKey(Qt::Key_Enter), XP_KEY_RETURN);
  EXPECT_EQ(CQtPanelView::ulPanelKey(Qt::Key_Up), XP_KEY_UP);
  EXPECT_EQ(CQtPanelView::ulPanelKey(Qt::Key_A), 0u);  // never passed with a raw code
  EXPECT_EQ(CQtPanelView::ulPanelKey(Qt::Key_9), 0u);
  // The Shift state is that of the key event being handled.
  vType(m_pcView.get(), Qt::Key_A, "A", Qt::ShiftModifier);
  EXPECT_TRUE(bIsShiftKeyDown());
  vType(m_pcView.get(), Qt::Key_A, "a");
  EXPECT_FALSE(bIsShiftDown());

  // Up on the focus box of a device window steps it; Return opens the editor.
  const CParamRef cA = cRef(0, 3, 2);
  m_pcDevice->vPutValue(CParam(cA, 1000, PARAM_DELAY));
  CTextControl* pcA = pcAdd(new CTextControl(m_pcPanel.get(), CXPRect(10, 10, 70, 28), cA, 0, 100000, nullptr, 0), true);
  m_pcPanel->m_pcFocusControl = pcA;
  // Lets the view hand its keys to the panel, as a device window does; the Up and Return below
  // depend on it.
  m_pcView->vSetPassesKeys(true);
  vType(m_pcView.get(), Qt::Key_Up);
  // One press moves the value by a step of 100, from 1000 to 1100.
  EXPECT_EQ(m_pcCore->cGetParameter(cA).ulGetValue(), 1100u);
  vType(m_pcView.get(), Qt::Key_Return);
  ASSERT_NE(m_cControlPlatform.pcGetEditor(), nullptr);
  // Closes the editor opened by Return, so no field is left open when the fixture is taken down.
  vType(m_cControlPlatform.pcGetEditor(), Qt::Key_Escape);
  ASSERT_TRUE(bProcessUntil([&] { return m_pcView->findChildren<QLineEdit*>().empty(); }));
}

}  // namespace
}  // namespace vantor_test
