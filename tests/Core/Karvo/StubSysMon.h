#pragma once
// A system-monitor panel that does nothing: with it as the main view's
// panel, devices report the meters the monitor shows.
#include "Core/CorePanels.h"

namespace vantor_test {

class CStubSysMon : public CSysMonPanel {
 public:
  CXPString strGetPanelName() override { return CXPString("Stub System Monitor"); }
};

}  // namespace vantor_test
