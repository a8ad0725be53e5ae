#pragma once
// A system-monitor panel that does nothing: with it as the main view's
// panel, devices report the meters the monitor shows.
#include <vector>

#include "Core/CorePanels.h"
#include "Core/XPPoint.h"
#include "Core/XPRect.h"

namespace vantor_test {

class CStubSysMon : public CSysMonPanel {
 public:
  void vOnMouse(ULONG32, const CXPPoint&, ULONG32, std::vector<CXPRect>&, LONG32) override {}
  void vOnParamChanged(const CParam&, std::vector<CXPRect>&) override {}
  void vOnMeterParamChanged(const CParam&, std::vector<CXPRect>&) override {}
  void vCloseParentWindow() override {}
};

}  // namespace vantor_test
