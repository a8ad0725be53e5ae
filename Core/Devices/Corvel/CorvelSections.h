#pragma once
// The Corvel settings sections: what the unit stores of one settings block,
// cut in seven sections plus the 512-byte header, and their payloads in the
// messages SET_PRESET_DATA (126), SET_PRESET_HEADER (125), the
// GET_PRESET_DATA reply (120, the same layout) and the
// GET_CURRENT_SETTINGS_SECTION reply (140: no preset word).
#include <vector>

#include "Core/Devices/Corvel/CorvelDeviceHelper.h"
#include "Core/Devices/DSPSections.h"
#include "Core/Parameter.h"

enum : ULONG32 {
  CORVEL_SECTION_INPUTS_1_4 = 0,  // per input: gain, 8 PEQ bands, high-pass, compressor, 2 DEQ bands
  CORVEL_SECTION_INPUTS_5_8 = 1,
  CORVEL_SECTION_DELAYS = 2,          // the 16 delays
  CORVEL_SECTION_LOCAL_MATRIX = 3,    // per output: the crosspoints of inputs 0-7
  CORVEL_SECTION_NETWORK_MATRIX = 4,  // likewise
  CORVEL_SECTION_OUTPUTS_1_4 = 5,     // per output: 16 PEQ bands, HPF, LPF, band gain, gain, limiter
  CORVEL_SECTION_OUTPUTS_5_8 = 6,
  CORVEL_NUM_SECTIONS = 7,
  CORVEL_SECTION_HEADER = 125,
  CORVEL_HEADER_PAYLOAD_SIZE = 8 + CORVEL_MEMORY_INFO_SIZE,  // preset, 512, the header
  CORVEL_CURRENT_SECTION_PREFIX_SIZE = 8                     // section id, data length
};

// The data bytes of a section (0 for any other id).
ULONG32 ulCorvelSectionLength(ULONG32 ulSection);

// The section's device blocks: writing fills at most ulSpace bytes and
// answers the bytes written; reading answers false, changing nothing, when
// the data does not hold the whole section or the id is none. With
// bKeepBandGains the band-gain blocks of sections 5 and 6 are passed over.
ULONG32 ulWriteCorvelSection(const CCorvelProcObjs& cObjs, ULONG32 ulSection, UCHAR* puc, ULONG32 ulSpace);
bool bReadCorvelSection(CCorvelProcObjs& cObjs, ULONG32 ulSection, const UCHAR* puc, ULONG32 ulLength,
                        bool bKeepBandGains);

// The SET_PRESET_DATA payload (preset 0 current, 1-30 slot): answers its
// bytes, or 0 for an unknown section or when it does not fit in ulSpace.
ULONG32 ulWriteCorvelSectionPayload(const CCorvelProcObjs& cObjs, ULONG32 ulPreset, ULONG32 ulSection, UCHAR* puc,
                                    ULONG32 ulSpace);
// A SET_PRESET_DATA or GET_PRESET_DATA payload: false unless it holds the
// prefix, names a section 0-6 and its length word covers the whole section
// and stays inside the payload.
bool bParseCorvelSectionPayload(const UCHAR* puc, ULONG32 ulLength, SDSPSectionPayload& s);
// A GET_CURRENT_SETTINGS_SECTION reply (section, length, data) likewise;
// ulPreset is 0.
bool bParseCorvelCurrentSectionPayload(const UCHAR* puc, ULONG32 ulLength, SDSPSectionPayload& s);

// The SET_PRESET_HEADER payload and the GET_PRESET_INFO reply: preset word,
// 512, the header (520 bytes). Reading is false, changing nothing, unless
// the payload holds all 520 bytes and its size word is 512.
ULONG32 ulWriteCorvelHeaderPayload(const CorvelDeviceMemoryInfo& sHeader, ULONG32 ulPreset, UCHAR* puc,
                                   ULONG32 ulSpace);
bool bReadCorvelHeaderPayload(const UCHAR* puc, ULONG32 ulLength, ULONG32& ulPreset, CorvelDeviceMemoryInfo& sHeader);

// What a current-settings section read into cObjs reports, as the values of
// device ulDeviceID's parameters, in the section's order: channel gain,
// mute and polarity; PEQ and crossover filters; compressor; DEQ bands;
// delays; crosspoints (gain, and mute when the flag byte is not 0); the
// limiter with its lock byte. Band gains report nothing.
void vCorvelSectionValues(const CCorvelProcObjs& cObjs, ULONG32 ulSection, ULONG32 ulDeviceID,
                          std::vector<CParam>& cValues);
