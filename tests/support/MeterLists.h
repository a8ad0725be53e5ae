#pragma once
// The meter lists a recording platform is handed
// (CORE_MSG_METER_UPDATE_PARAMETER), copied as they are delivered, and the
// value of one meter in a list. While it lives it is the platform's
// message hook.
#include <mutex>
#include <vector>

#include "Core/Core.h"
#include "Core/Parameter.h"
#include "support/RecordingPlatform.h"

namespace vantor_test {

class CMeterLists {
 public:
  explicit CMeterLists(CRecordingPlatform& cPlatform) : m_cPlatform(cPlatform) {
    m_cPlatform.m_fnOnMessage = [this](const SCoreMessage& s) {
      if (s.ulCode != CORE_MSG_METER_UPDATE_PARAMETER) return;
      std::vector<CParam> c;
      for (const CParam* p : *reinterpret_cast<CParamList*>(s.ulData1)) c.push_back(*p);
      std::lock_guard<std::mutex> cLock(m_cMutex);
      m_cLists.push_back(c);
    };
  }
  ~CMeterLists() { m_cPlatform.m_fnOnMessage = nullptr; }
  CMeterLists(const CMeterLists&) = delete;
  CMeterLists& operator=(const CMeterLists&) = delete;

  size_t ulCount() {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    return m_cLists.size();
  }
  void vClear() {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_cLists.clear();
  }
  // The value of the meter cRef in list n (0 when the list has none).
  LONG32 lValue(size_t n, const CParamRef& cRef) {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    if (n >= m_cLists.size()) return 0;
    for (const CParam& p : m_cLists[n])
      if (p.cGetParamRef() == cRef) return p.lGetValue();
    return 0;
  }

 private:
  CRecordingPlatform& m_cPlatform;
  std::mutex m_cMutex;
  std::vector<std::vector<CParam>> m_cLists;
};

}  // namespace vantor_test
