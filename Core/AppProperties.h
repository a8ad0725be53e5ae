#pragma once
// The user's application preferences ("AppPrefs.dat" in the application-data
// folder), and the few numeric and path helpers of the core.
#include <cstdint>
#include <functional>
#include <string>

#include "Core/XPString.h"
#include "Core/XPTypes.h"
#include "Core/XPWinPos.h"

class CXPArchive;

#define APP_PREFS_VERSION 5

#define APP_PREFS_FILENAME "AppPrefs.dat"

// Shown when the preferences file cannot be taken.
#define APP_PREFS_LOAD_FAILED_TEXT "Cannot open file (probably created in a more recent version)"

class CAppPreferences {
 public:
  CAppPreferences() = default;
  virtual ~CAppPreferences() = default;
  CAppPreferences(const CAppPreferences&) = default;
  // Every field except m_cWinPos: the preferences sheet never moves the window.
  CAppPreferences& operator=(const CAppPreferences& cPrefs);

  // Store: the record (true unless the archive failed). Load: versions 1 to 5,
  // fields a version lacks get their defaults. Any other version, or a record
  // cut short, shows the message box, changes nothing and answers false.
  bool bXPSerialise(CXPArchive* pArchive);

  ULONG32 m_ulAutosaveTime = 0;  // minutes; 0 = no autosave
  ULONG32 m_ulLoadLastFileOnStartup = 0;
  ULONG32 m_ulCheckForUpdates = 1;
  bool m_bDisplayQasBandwidth = false;
  CXPWindowPosition m_cWinPos;
  ULONG32 m_ulGoOnlineDefault = 2;  // 0 get from units, 1 send to units, 2 ask
  ULONG32 m_ulDelayUnits = 0;       // 0 ms, 1 metres, 2 feet
  bool m_bTextBoxesWorkAsFaders = true;
};

// How the preferences reach the user: the system object's warning alert
// (text, mode 0 = "OK" only). Returns the previous handler. Without one the
// text goes to the trace.
typedef std::function<bool(const CXPString& strText, ULONG32 ulMode)> XPMessageBoxHandler;
XPMessageBoxHandler cXPSetPrefsMessageBox(XPMessageBoxHandler cHandler);

// The byte with its bit order reversed (bit 0 becomes bit 7).
UCHAR ucReverseBits(UCHAR uc);
// Ceiling when the fraction is above one half, else floor (halves round
// down). Meant for values that are not negative; those give 0.
uint64_t ulRoundFloat(float f);
// The same rule; every half rounds toward minus infinity (-2.5 gives -3).
LONG32 lRoundFloat(float f);
// The resource folder followed by the name.
CXPString strGetResourcePath(const char* pchName);
// The file-system form of a wide path, in a buffer shared by every call of
// the calling thread (valid until the next call).
const char* pchGetFileSystemPath(const std::wstring& wstrPath);
