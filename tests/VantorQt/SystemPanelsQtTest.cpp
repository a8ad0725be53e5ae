// The system panels in Qt views: the toolbar's own images and its red
// background, the system monitor's meter-only rectangles painted through the
// view, and renaming a rack and a link in the Qt in-place editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QRegion>
#include <QThread>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QScrollBar>
#include <QWheelEvent>
#include <functional>
#include <memory>

#include "Core/Controls/LinkListControl.h"
#include "Core/Controls/LinkingPanel.h"
#include "Core/Controls/SidebarView.h"
#include "Core/Controls/SysMonPanel.h"
#include "Core/Controls/SystemPanelFactory.h"
#include "Core/Controls/ToolbarView.h"
#include "Core/Core.h"
#include "Core/RackObject.h"
#include "Core/XPImage.h"
#include "VantorQt/QtControlPlatform.h"
#include "VantorQt/QtGraphics.h"
#include "VantorQt/QtImageLoader.h"
#include "VantorQt/QtPanelView.h"
#include "support/FakeFamily.h"
#include "support/RecordingPlatform.h"

using namespace vantor_test;

namespace {

// The fixture runs a CCore on a recording platform, with its panels built by the system panel
// factory and their pictures read by the Qt image loader. A test fetches a panel from the core,
// puts it in a Qt view and drives it through parameters, Qt events or the panel's own mouse
// handler. It then reads the result back as pixels, painted regions, editor text, scroll positions
// or names stored in the core. The image loader is global state, so SetUp swaps it in before the
// core exists and TearDown puts the old one back last.
class CSystemPanelsQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pcOldLoader = pcXPSetImageLoader(&m_cLoader);
    m_pcCore = std::make_unique<CCore>(&m_cPlatform, &m_cFactory);
    m_cPlatform.ulDrain();
  }
  void TearDown() override {
    // The view holds a panel obtained from the core, so it goes before the core does. Deferred
    // deletions then run while the test's image loader is still installed.
    m_pcView.reset();
    m_pcCore.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pcXPSetImageLoader(m_pcOldLoader);
  }
  // Each call destroys the view of the call before, so a reference returned earlier is dead after
  // the next cShow.
  CQtPanelView& cShow(CBaseControlPanel* pcPanel, int iW, int iH) {
    m_pcView = std::make_unique<CQtPanelView>();
    m_pcView->resize(iW, iH);
    m_pcView->vSetPanel(pcPanel);
    m_pcView->show();
    return *m_pcView;
  }
  // The limit is 200 passes, not a fixed time: a pass with no pending events returns at once. The
  // condition is called repeatedly and once more at the end, so it must be free of side effects.
  static bool bProcessUntil(const std::function<bool()>& fn) {
    for (int i = 0; i < 200 && !fn(); ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      // processEvents leaves deferred deletions alone when called outside a running event loop, so
      // they are delivered by hand.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return fn();
  }
  static void vEnter(QLineEdit* pc, const QString& str) {
    pc->setText(str);
    QKeyEvent cPress(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The key goes straight to the editor, so the test does not depend on which window is active
    // or has the focus.
    QApplication::sendEvent(pc, &cPress);
  }
  // Calls the panel's handler directly, in panel coordinates, without passing through the view.
  // The rectangles the handler collects are returned and not repainted.
  std::vector<CXPRect> cMouse(CBaseControlPanel* pc, ULONG32 ulKind, LONG32 lX, LONG32 lY) {
    std::vector<CXPRect> c;
    pc->vOnMouse(ulKind, CXPPoint(lX, lY), 0, c, 0);
    return c;
  }

  // Members are destroyed in reverse order, so the loader, family, platforms and factory declared
  // here outlive the core that was given pointers to the platform and the factory.
  CQtImageLoader m_cLoader{VANTOR_RESOURCE_DIR};
  IXPImageLoader* m_pcOldLoader = nullptr;
  CFakeFamilyRegistration m_cFamily;
  CRecordingPlatform m_cPlatform;
  CQtControlPlatform m_cControlPlatform;
  CSystemPanelFactory m_cFactory;
  std::unique_ptr<CCore> m_pcCore;
  std::unique_ptr<CQtPanelView> m_pcView;
};

TEST_F(CSystemPanelsQtTest, ToolbarShowsItsOwnImagesAndTurnsRedWhileMuted) {
  auto* pcToolbar = static_cast<CToolbarViewImpl*>(m_pcCore->pcGetToolbar());
  for (CXPImage* pc : pcToolbar->m_apcImages) {
    ASSERT_TRUE(pc->bIsLoaded()) << pc->strGetName().strRef();
    EXPECT_EQ(pc->GetWidth(), 32);
  }
  CQtPanelView& cView = cShow(pcToolbar, 1000, 44);
  QImage img = cView.grab().toImage();
  // A sample of the bare background, left of the first icon and halfway down the 44 pixel view.
  // The same point is read again after muting.
  QColor c = img.pixelColor(5, 22);
  EXPECT_EQ(c.red(), c.green());
  EXPECT_NEAR(c.red(), 72, 6);
  EXPECT_NE(img.pixelColor(36, 22), c);  // the preferences icon is drawn there

  CParam cMute(CParamRef(CORE_DEVICE_ID, 0, 0, CORE_PARAM_GLOBAL_MUTE, 0, 0), 1, PARAM_BOOL);
  std::vector<CXPRect> cRects;
  // The changed rectangles are not handed to the view; the grab below paints the whole widget
  // afresh and so shows the panel's new state.
  m_pcCore->vSetParameter(&cMute, cRects, nullptr, true, false, true);
  img = cView.grab().toImage();
  c = img.pixelColor(5, 22);
  EXPECT_NEAR(c.red(), 175, 6);
  EXPECT_EQ(c.green(), 0);
}

TEST_F(CSystemPanelsQtTest, MeterRectanglesArePaintedThroughTheView) {
  CDevice* pc = m_pcCore->pcCreateDevice(FAKE_TYPE_A, 0, "");
  m_pcCore->vAddDevice(pc, 0, false);
  m_cPlatform.ulDrain();
  CBaseControlPanel* pcSysMon = m_pcCore->pcGetSysMonPanel();
  cShow(pcSysMon, 400, 300);
  const CXPRect rcMeters = pcSysMon->rcGetDeviceMeterRect(pc, false);
  ASSERT_FALSE(rcMeters.bIsEmpty());
  // What the view does for a rectangle queued as meter-only: clip, then the
  // panel's meter drawing. The bars are repainted there and nothing outside.
  QImage img(400, 300, QImage::Format_ARGB32_Premultiplied);
  // Black marks what was never painted: the last check finds it still there just outside the
  // meters, while the gap between bars must have become a lighter grey.
  img.fill(Qt::black);
  {
    QPainter cPainter(&img);
    CQtGraphicsContext cContext(&cPainter);
    cContext.vSaveState();
    cContext.vClipToRect(rcMeters);
    pcSysMon->vDrawMetersQuartzMac(&cContext, rcMeters);
    cContext.vRestoreState();
  }
  // Bars and gaps alternate within a few pixels: left + 1 falls on a green bar and left + 3 on the
  // background beside it.
  const QColor cBar = img.pixelColor(rcMeters.left + 1, rcMeters.top + 50);
  EXPECT_GT(cBar.green(), 150);
  EXPECT_LT(cBar.red(), 40);
  const QColor cGap = img.pixelColor(rcMeters.left + 3, rcMeters.top + 50);  // the background between bars
  EXPECT_TRUE(cGap.red() == cGap.green() && cGap.green() == cGap.blue() && cGap.red() > 40);
  EXPECT_EQ(img.pixelColor(rcMeters.right + 2, rcMeters.top + 50), QColor(Qt::black));
}

// Meter updates that arrive device by device are repainted together, once a
// frame, and every one of them is repainted.
TEST_F(CSystemPanelsQtTest, SystemMonitorMeterUpdatesShareAFrame) {
  std::vector<CDevice*> vec;
  for (int i = 0; i < 40; ++i) {
    vec.push_back(m_pcCore->pcCreateDevice(FAKE_TYPE_A, 0, ""));
    m_pcCore->vAddDevice(vec.back(), 0, false);
  }
  m_cPlatform.ulDrain();
  CBaseControlPanel* pcSysMon = m_pcCore->pcGetSysMonPanel();
  CQtPanelView& cView = cShow(pcSysMon, 1280, 400);
  // Counts the view's paint events and adds up their regions. Returning false lets each event go
  // on to the view, so painting itself is unchanged.
  struct CPaints : QObject {
    int iCount = 0;
    QRegion cPainted;
    bool eventFilter(QObject*, QEvent* pcEvent) override {
      if (pcEvent->type() == QEvent::Paint) {
        ++iCount;
        cPainted += static_cast<QPaintEvent*>(pcEvent)->region();
      }
      return false;
    }
  } cPaints;
  cView.installEventFilter(&cPaints);
  // Events for a while of the clock (the frame timer needs time to pass).
  auto vRunFor = [](qint64 llMs, const std::function<bool()>& fnDone) {
    QElapsedTimer c;
    c.start();
    // Without a condition (nullptr) the loop lasts the full time; with one it ends as soon as the
    // condition holds.
    while (c.elapsed() < llMs && !(fnDone && fnDone())) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QThread::msleep(1);
    }
  };
  // Showing the view causes paints of its own. They are waited for and given 30 ms to settle, then
  // the counters are cleared so that only meter paints count below.
  vRunFor(20000, [&] { return cPaints.iCount > 0; });
  ASSERT_GT(cPaints.iCount, 0);
  vRunFor(30, nullptr);
  cPaints.iCount = 0;
  cPaints.cPainted = QRegion();

  QElapsedTimer cClock;
  cClock.start();
  for (CDevice* pc : vec) {
    cView.vHandleSysMonMeterUpdate(pc, false);
    QCoreApplication::processEvents();  // each update in its own pass, as posts from the link arrive
  }
  // Read before the waiting below, so that idle time does not loosen the limit on paints.
  const qint64 llElapsed = cClock.elapsed();
  vRunFor(20000, [&] { return cPaints.iCount > 0; });
  vRunFor(40, nullptr);
  EXPECT_GT(cPaints.iCount, 0);
  // One paint, plus one for each full 15 ms the updates took: 30 ms allows 1 + 2 = 3 paints,
  // whereas a paint for each of the 40 updates would fail.
  EXPECT_LE(cPaints.iCount, 1 + llElapsed / 15) << llElapsed << " ms";
  for (CDevice* pc : vec) {
    const CXPRect rc = pcSysMon->rcGetDeviceMeterRect(pc, false);
    // Strips wholly below the 400 pixel view cannot be painted and are skipped. One that crosses
    // the edge is cut: with top 320 and height 160, only 80 rows are required.
    if (rc.top >= 400) continue;
    EXPECT_TRUE(cPaints.cPainted.contains(QRect(rc.left, rc.top, rc.lGetWidth(), std::min<LONG32>(rc.lGetHeight(), 400 - rc.top))));
  }
  cView.removeEventFilter(&cPaints);
}

TEST_F(CSystemPanelsQtTest, RackAndLinkNamesAreEditedInPlace) {
  auto* pcSidebar = static_cast<CSidebarViewImpl*>(m_pcCore->pcGetSidebar());
  cShow(pcSidebar, 220, 400);
  // The double click opens the editor with the old name selected.
  cMouse(pcSidebar, XP_MOUSE_LBUTTONDBLCLK, 20, 10);  // the main rack's name
  QLineEdit* pcEdit = m_cControlPlatform.pcGetEditor();
  ASSERT_NE(pcEdit, nullptr);
  EXPECT_EQ(pcEdit->text(), "Main Rack");
  EXPECT_EQ(pcEdit->selectedText(), "Main Rack");
  vEnter(pcEdit, "Front of house");
  // The new name is awaited while events run, not expected as soon as the key returns.
  ASSERT_TRUE(bProcessUntil([&] { return m_pcCore->pcGetRack(0)->m_strName == "Front of house"; }));

  CParam cAdd(CParamRef(CORE_DEVICE_ID, 0, 0, CORE_PARAM_ADD_DEVICE_LINK, 0, 0), 1, PARAM_BOOL);
  std::vector<CXPRect> cRects;
  m_pcCore->vSetParameter(&cAdd, cRects, nullptr, true, false, true);
  m_cPlatform.ulDrain();
  auto* pcLinking = static_cast<CLinkingPanelImpl*>(m_pcCore->pcGetLinkingPanel());
  cShow(pcLinking, 900, 600);
  const CXPRect& rcList = pcLinking->m_pcLinkList->rcGetRect();
  // A point 8 pixels below the list's top lies in its first row, which is the link read back below
  // as number 0.
  cMouse(pcLinking, XP_MOUSE_LBUTTONDBLCLK, rcList.left + 20, rcList.top + 8);
  pcEdit = m_cControlPlatform.pcGetEditor();
  ASSERT_NE(pcEdit, nullptr);
  vEnter(pcEdit, "Delays");
  ASSERT_TRUE(bProcessUntil([&] { return m_pcCore->strGetLinkName(0) == "Delays"; }));
}

// More devices than fit: both views scroll to the selected device, and a
// wheel the panel does not use scrolls the view (later rows for a notch down).
TEST_F(CSystemPanelsQtTest, TheSidebarAndTheSystemMonitorScrollToTheSelectedDevice) {
  for (int i = 0; i < 30; ++i) m_pcCore->pcCreateAndAddDevice(FAKE_TYPE_A, "");
  m_cPlatform.ulDrain();
  auto* pcSidebar = static_cast<CSidebarViewImpl*>(m_pcCore->pcGetSidebar());
  CQtPanelView* pcSideView = new CQtPanelView;
  CQtPanelView* pcMonView = new CQtPanelView;
  // The scroll areas are locals, so they are gone before TearDown destroys the core whose panels
  // they show.
  CQtPanelScrollArea cSide(pcSideView), cMon(pcMonView);
  cSide.resize(320, 400);
  cMon.resize(400, 300);
  pcSideView->vSetPanel(pcSidebar);
  pcMonView->vSetPanel(m_pcCore->pcGetSysMonPanel());
  cSide.show();
  cMon.show();
  QCoreApplication::processEvents();
  // At least 1200 pixels of rows in an area 400 high, and below at least 640 in one 300 high, so
  // both have something to scroll.
  EXPECT_GE(pcSideView->height(), 30 * 40) << "the view is as high as its rows";
  EXPECT_EQ(pcSideView->width(), cSide.viewport()->width());
  EXPECT_GE(pcMonView->height(), 4 * 160);
  ASSERT_TRUE(cSide.verticalScrollBar()->isVisible());

  CDevice* pcLast = m_pcCore->pcGetDevice(29);
  // The selection is made in the sidebar only, yet the loop below expects the monitor to report
  // and show the same device.
  pcSidebar->vSelectDevice(pcLast);
  for (CQtPanelScrollArea* pc : {&cSide, &cMon}) {
    pc->vFollowSelection();
    QCoreApplication::processEvents();
    const void* pv = nullptr;
    const CXPRect rc = pc->pcView()->pcGetPanel()->rcGetSelectedItemRect(pv);
    EXPECT_EQ(pv, pcLast);
    // The scroll value is the first view row on screen, so this is the visible part in panel
    // coordinates. The selected item must lie wholly inside it.
    const QRect rcShown(0, pc->verticalScrollBar()->value(), pc->viewport()->width(), pc->viewport()->height());
    EXPECT_TRUE(rcShown.contains(QRect(rc.left, rc.top, rc.lGetWidth(), rc.lGetHeight())))
        << pc->verticalScrollBar()->value();
  }
  // The monitor is told what its viewport shows: only those strips post meters.
  auto* pcSysMon = static_cast<CSysMonPanelImpl*>(m_pcCore->pcGetSysMonPanel());
  const LONG32 lTop = cMon.verticalScrollBar()->value();
  // CXPRect takes right and bottom edges where QRect takes a width and height: a viewport 300 high
  // scrolled to 340 shows 340 to 640.
  EXPECT_EQ(pcSysMon->rcShownArea(), CXPRect(0, lTop, cMon.viewport()->width(), lTop + cMon.viewport()->height()));
  EXPECT_TRUE(pcSysMon->bShowsDevice(pcLast));
  EXPECT_FALSE(pcSysMon->bShowsDevice(m_pcCore->pcGetDevice(0)));
  // No events are processed before the checks, so the shown area must be up to date as soon as
  // setValue returns.
  cMon.verticalScrollBar()->setValue(0);
  EXPECT_TRUE(pcSysMon->bShowsDevice(m_pcCore->pcGetDevice(0)));
  EXPECT_FALSE(pcSysMon->bShowsDevice(pcLast));
  // A redraw does not take the user's place away; a wheel notch up shows earlier rows.
  cSide.verticalScrollBar()->setValue(200);
  pcSideView->vRedrawView();
  EXPECT_EQ(cSide.verticalScrollBar()->value(), 200);
  // An angle delta of 120 is one notch up. With the view scrolled by 200, its row 300 is row 100
  // of the area, so the local and global positions name the same point.
  QWheelEvent cUp(QPointF(10, 300), cSide.mapToGlobal(QPointF(10, 100)), QPoint(), QPoint(0, 120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(pcSideView, &cUp);
  EXPECT_LT(cSide.verticalScrollBar()->value(), 200);
}

TEST_F(CSystemPanelsQtTest, ToolbarButtonsShowTheirToolTips) {
  CBaseControlPanel* pcToolbar = m_pcCore->pcGetToolbar();
  CQtPanelView& cView = cShow(pcToolbar, 1180, 48);
  CControlList* pcList = pcToolbar->pcGetActiveControls();
  ASSERT_TRUE(pcList && !pcList->empty());
  unsigned uShown = 0;
  for (CBaseControl* pc : *pcList) {
    const QPoint pt(pc->m_rcControl.left + 2, pc->m_rcControl.top + 2);
    // Sending the help event directly avoids the hover delay, and the tip can be checked at once.
    QHelpEvent cHelp(QEvent::ToolTip, pt, cView.mapToGlobal(pt));
    QApplication::sendEvent(&cView, &cHelp);
    const QString str = QString::fromStdString(pc->m_strToolTip.strGetString());
    if (str.isEmpty()) {
      // A QEvent starts out accepted, so the view has to ignore the event explicitly for this to
      // hold.
      EXPECT_FALSE(cHelp.isAccepted()) << "a button without a tip shows none";
    } else {
      EXPECT_TRUE(QToolTip::isVisible());
      // The tip of the button before may still be visible, so it is the text that proves this
      // button's own tip was shown.
      EXPECT_EQ(QToolTip::text(), str) << str.toStdString();
      ++uShown;
    }
  }
  // Without the count the loop would also pass if every tip were empty.
  EXPECT_EQ(uShown, 12u) << "every button but online and global mute";
}

}  // namespace
