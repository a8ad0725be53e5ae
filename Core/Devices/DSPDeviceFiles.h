#pragma once
// The device files of the processor families (Karvo, Brumo, Corvel), over
// the family's settings block TObjs and preset header THeader (the shared
// 256-byte one unless the family has its own). Every file is an archive
// (version word 2) of little-endian records:
//
// library:        int32 1; 100 used bytes; 30 times {header, settings}
//                 (Scarn: 50 used bytes, 25 slots)
// preset:         header; settings
// locked preset:  int32 1 or 2; password field (CXPString); header; settings
// records file:   int32 1; the family's records (an output channel)
//
// A load reads the whole file once into scratch records that the caller has
// given its defaults (and so its reference levels), and checks them; only
// the caller's commit of the scratch changes the device, so a cut, damaged
// or changed file changes nothing. A file larger than the family writes of
// that form (with room, ulDSPFileLimit) is refused from its size before any
// of it is read, and one whose archive version word is not the one the
// program writes gives the version text. The readers answer "" or the text
// the user is shown.
#include <memory>
#include <string>

#include "Core/Devices/DSPDeviceRecords.h"
#include "Core/Devices/DSPSettingsBlock.h"
#include "Core/LockedPresetPassword.h"
#include "Core/XPArchive.h"
#include "Core/XPString.h"
#include "Core/XPTypes.h"

extern const char* const DSP_LOAD_LIBRARY_CORRUPT;     // "Load Failed - Library file corrupt"
extern const char* const DSP_LOAD_SETTINGS_CORRUPT;    // "Load Failed - Settings file corrupt"
extern const char* const DSP_LOAD_UNKNOWN_VERSION;     // "Load Failed - Unrecognised file version"
extern const char* const DSP_LOAD_PASSWORD_INCORRECT;  // "Load Failed - Password incorrect"
extern const char* const DSP_LOAD_LOCKED_FIRMWARE;     // locked settings for a firmware that cannot hold them

enum : ULONG32 { DSP_FILE_VERSION = 1, DSP_FILE_SLOTS = 100, DSP_FILE_SAVED_SLOTS = 30 };

// The largest device file a reader takes, from the largest image the family
// writes of that form (its records are of fixed size): twice that and 64 KiB.
inline size_t ulDSPFileLimit(size_t ulLargestImage) { return 2 * ulLargestImage + (64u << 10); }

// A library file read whole: ulSlots used bytes, the records of the first
// ulSaved slots.
template <class TObjs, class THeader = SDSPPresetHeader, ULONG32 ulSlots = DSP_FILE_SLOTS,
          ULONG32 ulSaved = DSP_FILE_SAVED_SLOTS>
struct TDSPLibraryScratch {
  static constexpr ULONG32 SLOTS = ulSlots;
  static constexpr ULONG32 SAVED_SLOTS = ulSaved;
  UCHAR aucUsed[ulSlots] = {};
  THeader asHeaders[ulSaved];
  TObjs acObjs[ulSaved];
};

// The image of a library: the 100 (ulSlots) used flags and slots 0-29
// (0 .. ulSaved - 1) (TPresets: an array or a slot container indexed like
// one).
template <class THeader, class TPresets>
std::string strDSPLibraryImage(const UCHAR* pucUsed, THeader* psHeaders, TPresets& cPresets,
                               ULONG32 ulSlots = DSP_FILE_SLOTS, ULONG32 ulSaved = DSP_FILE_SAVED_SLOTS) {
  std::string strImage;
  CXPArchive cImage(&strImage);
  cImage << static_cast<LONG32>(DSP_FILE_VERSION);
  cImage.vWrite(pucUsed, ulSlots);
  for (ULONG32 n = 0; n < ulSaved; ++n) {
    psHeaders[n].vXPSerialise(&cImage);
    cPresets[n].vXPSerialise(&cImage);
  }
  return strImage;
}

// Reads every record of a library (no validity test: that is the family's,
// by the used bytes). A file too short for its version word gives
// pchNoVersion.
template <class TObjs, class THeader, ULONG32 ulSlots, ULONG32 ulSaved>
std::string strReadDSPLibrary(const std::wstring& strPath, TDSPLibraryScratch<TObjs, THeader, ulSlots, ulSaved>& s,
                              const char* pchNoVersion = DSP_LOAD_LIBRARY_CORRUPT) {
  // The records are of fixed size: one image gives the form's size.
  static const size_t s_ulLimit =
      ulDSPFileLimit(strDSPLibraryImage(s.aucUsed, s.asHeaders, s.acObjs, ulSlots, ulSaved).size());
  CXPArchive cArchive(strPath, CXPArchive::load, s_ulLimit);
  if (cArchive.bHasUnknownVersion()) return DSP_LOAD_UNKNOWN_VERSION;
  LONG32 lVersion = 0;
  cArchive >> lVersion;
  if (cArchive.bFailed()) return pchNoVersion;
  if (lVersion != static_cast<LONG32>(DSP_FILE_VERSION)) return DSP_LOAD_UNKNOWN_VERSION;
  cArchive.vRead(s.aucUsed, ulSlots);
  for (ULONG32 n = 0; n < ulSaved && !cArchive.bFailed(); ++n) {
    s.asHeaders[n].vXPSerialise(&cArchive);
    s.acObjs[n].vXPSerialise(&cArchive);
  }
  return cArchive.bFailed() ? DSP_LOAD_LIBRARY_CORRUPT : "";
}

// How many of the library's saved slots the file marks used (any byte but
// 0) hold settings that fail their range test; an unused slot's record is
// not checked.
template <class TObjs, class THeader, ULONG32 ulSlots, ULONG32 ulSaved>
ULONG32 ulDSPLibraryFailures(const TDSPLibraryScratch<TObjs, THeader, ulSlots, ulSaved>& s) {
  ULONG32 ulFailures = 0;
  for (ULONG32 n = 0; n < ulSaved; ++n)
    if (s.aucUsed[n] != 0 && !s.acObjs[n].bIsValid()) ++ulFailures;
  return ulFailures;
}

// The password field of a locked preset and the file version it came with.
struct SDSPLockedField {
  LONG32 lVersion = 0;
  std::string strField;
  // Whether the password (the bytes of strPasswordBytes) opens the file.
  bool bAccepts(const std::string& strPassword) const {
    return bCheckLockedPresetPassword(static_cast<ULONG32>(lVersion), strField, strPassword);
  }
};

// The image of a preset.
template <class THeader, class TObjs>
std::string strDSPPresetImage(THeader sHeader, TObjs& cObjs) {
  std::string strImage;
  CXPArchive cImage(&strImage);
  sHeader.vXPSerialise(&cImage);
  cObjs.vXPSerialise(&cImage);
  return strImage;
}

// Reads a preset (psLocked null) or a locked preset (its field into
// *psLocked) into scratch and tests the settings. A locked preset's version
// lies in 1 .. ulNewestLockedVersion.
template <class TObjs, class THeader>
std::string strReadDSPPresetFile(const std::wstring& strPath, THeader& sHeader, TObjs& cObjs,
                                 SDSPLockedField* psLocked,
                                 ULONG32 ulNewestLockedVersion = LOCKED_PRESET_FILE_VERSION_DIGEST) {
  // A locked preset: its version, the field's version and length words, the field.
  static const size_t s_ulPreset = strDSPPresetImage(sHeader, cObjs).size();  // records of fixed size
  const size_t ulLocked = psLocked ? 12 + LOCKED_PRESET_MAX_FIELD_BYTES : 0;
  CXPArchive cArchive(strPath, CXPArchive::load, ulDSPFileLimit(s_ulPreset + ulLocked));
  if (cArchive.bHasUnknownVersion()) return DSP_LOAD_UNKNOWN_VERSION;
  if (psLocked) {
    LONG32 lVersion = 0;
    cArchive >> lVersion;
    if (!cArchive.bFailed() && (lVersion < static_cast<LONG32>(LOCKED_PRESET_FILE_VERSION_BASE64) ||
                                lVersion > static_cast<LONG32>(ulNewestLockedVersion)))
      return DSP_LOAD_UNKNOWN_VERSION;
    CXPString strField;
    strField.vXPSerialise(&cArchive);
    // A version 1 field that is not Base64 would open with an empty password.
    if (!cArchive.bFailed() &&
        !bIsWellFormedLockedPresetPasswordField(static_cast<ULONG32>(lVersion), strField.strGetString()))
      return DSP_LOAD_SETTINGS_CORRUPT;
    psLocked->lVersion = lVersion;
    psLocked->strField = strField.strGetString();
  }
  sHeader.vXPSerialise(&cArchive);
  cObjs.vXPSerialise(&cArchive);
  if (cArchive.bFailed() || !cObjs.bIsValid()) return DSP_LOAD_SETTINGS_CORRUPT;
  return "";
}

// The image of a locked preset with a fresh verifier of the password:
// version 2, or version 1 with the marked digest field; empty when no random
// salt could be had (nothing may be written).
template <class THeader, class TObjs>
std::string strDSPLockedPresetImage(const std::string& strPassword, THeader sHeader, TObjs cObjs,
                                    ULONG32 ulFileVersion = LOCKED_PRESET_FILE_VERSION_DIGEST) {
  const std::string strField = ulFileVersion == LOCKED_PRESET_FILE_VERSION_BASE64
                                   ? strMakeMarkedLockedPresetPasswordField(strPassword)
                                   : strMakeLockedPresetPasswordField(strPassword);
  if (strField.empty()) return std::string();
  std::string strImage;
  CXPArchive cImage(&strImage);
  cImage << static_cast<LONG32>(ulFileVersion);
  CXPString(strField).vXPSerialise(&cImage);
  sHeader.vXPSerialise(&cImage);
  cObjs.vXPSerialise(&cImage);
  return strImage;
}

template <class FRecords>
std::string strDSPRecordsImage(FRecords fnRecords) {
  std::string strImage;
  CXPArchive cImage(&strImage);
  cImage << static_cast<LONG32>(DSP_FILE_VERSION);
  fnRecords(&cImage);
  return strImage;
}

// Reads a records file: version 1, then fnRecords(archive) reads the
// records into scratch and answers whether they pass their tests (and
// stores them from it on a storing archive, as bArchiveDSPRecords does: the
// size limit is the scratch's image). Another version gives the version
// text; records cut, damaged or failing their tests give pchRecordFailure.
// The file may go on past the records.
template <class FRecords>
std::string strReadDSPRecordsFile(const std::wstring& strPath, FRecords fnRecords, const char* pchRecordFailure) {
  CXPArchive cArchive(strPath, CXPArchive::load, ulDSPFileLimit(strDSPRecordsImage(fnRecords).size()));
  if (cArchive.bHasUnknownVersion()) return DSP_LOAD_UNKNOWN_VERSION;
  LONG32 lVersion = 0;
  cArchive >> lVersion;
  if (!cArchive.bFailed() && lVersion != static_cast<LONG32>(DSP_FILE_VERSION)) return DSP_LOAD_UNKNOWN_VERSION;
  const bool bValid = fnRecords(&cArchive);
  return cArchive.bFailed() || !bValid ? pchRecordFailure : "";
}

// Each record of a walk (fnWalk(f) calls f on every object) stored or
// loaded; on loading, whether every record passes its own range test. A
// failed archive stops the reading.
template <class FWalk>
bool bArchiveDSPRecords(CXPArchive* pcArchive, FWalk fnWalk) {
  bool bValid = true;
  fnWalk([pcArchive, &bValid](auto& c) {
    if (pcArchive->bFailed()) return;
    c.vXPSerialise(pcArchive);
    if (pcArchive->bIsLoading()) bValid = bValid && c.bIsValid();
  });
  return bValid;
}

// An output-channel file of output o (0-7): version 1, its gain, delay,
// limiter, first ulBands PEQ bands, high-pass and low-pass records
// (vForDSPOutputRecords). The reader fills output o of a scratch block.
template <class TObjs>
std::string strReadDSPOutputChannel(const std::wstring& strPath, TObjs& cScratch, ULONG32 o, ULONG32 ulBands,
                                    const char* pchRecordFailure) {
  return strReadDSPRecordsFile(
      strPath,
      [&cScratch, o, ulBands](CXPArchive* pc) {
        return bArchiveDSPRecords(pc, [&](auto f) { vForDSPOutputRecords(cScratch, o, ulBands, f); });
      },
      pchRecordFailure);
}

template <class TObjs>
std::string strDSPOutputChannelImage(TObjs& cObjs, ULONG32 o, ULONG32 ulBands) {
  return strDSPRecordsImage([&cObjs, o, ulBands](CXPArchive* pc) {
    bArchiveDSPRecords(pc, [&](auto f) { vForDSPOutputRecords(cObjs, o, ulBands, f); });
  });
}
