#pragma once
// The linking manager: create device and channel links, pick one, choose
// what it carries, and move devices or channels into and out of it. The
// links live in the system object; the panel only decides which devices and
// channels may join the selected link and rebuilds its lists from the links.
//
// Members whose device has left the system (kept in the file) are skipped:
// the in-link rows remember which member each one shows, and the master is
// the first member whose device is present.
#include <vector>

#include "Core/CorePanels.h"

class CButtonControl;
class CCheckBoxControl;
class CChannelListControl;
class CDeviceListControl;
class CLinkListControl;
class CLinkObject;

class CLinkingPanelImpl : public CLinkingPanel {
 public:
  enum { LINK_CHECK_BOXES = 14 };

  explicit CLinkingPanelImpl(CCore* pcCore);
  ~CLinkingPanelImpl() override;

  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  void vOnSize(const CXPRect& rcView) override;
  CXPString strGetPanelName() override { return "Linking Panel"; }

  void vRebuildLists() override;
  void vAddSelectedDeviceToLink(const CParam& cParam) override;
  void vRemoveSelectedDeviceFromLink() override;
  void vAddSelectedChannelToLink(const CParam& cParam, std::vector<CXPRect>& cUpdateRects) override;
  void vRemoveSelectedChannelFromLink() override;
  void vCopySettingsFromLinkedDeviceAndLink() override;
  void vCopySettingsFromLinkedChannelAndLink() override;

  bool bDeviceIsLinked(CDevice* pcDevice);
  bool bDeviceIsCompatibleWithLink(CDevice* pcDevice, CLinkObject* pcLink);
  bool bChannelIsLinked(CDevice* pcDevice, ULONG32 ulChannel);
  bool bChannelIsCompatibleWithLink(CDevice* pcDevice, ULONG32 ulChannel, CLinkObject* pcLink);

  CButtonControl* m_pcAddDeviceLink = nullptr;
  CButtonControl* m_pcAddChannelLink = nullptr;
  CButtonControl* m_pcDeleteLink = nullptr;
  CLinkListControl* m_pcLinkList = nullptr;
  CCheckBoxControl* m_apcCheckBoxes[LINK_CHECK_BOXES] = {};
  CDeviceListControl* m_pcDevicesInLink = nullptr;
  CDeviceListControl* m_pcAvailableDevices = nullptr;
  CChannelListControl* m_pcChannelsInLink = nullptr;
  CChannelListControl* m_pcAvailableChannels = nullptr;
  CButtonControl* m_pcDeviceAdd = nullptr;
  CButtonControl* m_pcDeviceRemove = nullptr;
  CButtonControl* m_pcChannelAdd = nullptr;
  CButtonControl* m_pcChannelRemove = nullptr;

 private:
  CLinkObject* pcSelectedLink();
  // The first member whose device is in the system, and that device.
  bool bGetMaster(CLinkObject* pcLink, CParamRef& cMaster, CDevice*& pcMaster);
  void vSetListsVisible(bool bDevices, bool bChannels);
  // The join steps shared by devices and channels: the lock test, an empty
  // link joined at once, else the copy question.
  void vJoin(CDevice* pcDevice, const CParamRef& cMember, bool bChannel);
  void vRemoveRow(ULONG32 ulRow, bool bRowValid, const std::vector<ULONG32>& cMemberOfRow);

  // Member index of each in-link row.
  std::vector<ULONG32> m_cDeviceRowMembers;
  std::vector<ULONG32> m_cChannelRowMembers;
};
