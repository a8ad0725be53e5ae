#pragma once
// The Brumo settings sections: what the unit stores of one settings block,
// cut in five sections plus the header, and their payloads in the messages
// SET_PRESET_DATA (126), SET_PRESET_HEADER (125) and the GET_PRESET_DATA
// reply (120), which shares the data payload's layout.
#include "Core/Devices/Brumo/BrumoDeviceHelper.h"
#include "Core/Devices/DSPSections.h"

enum : ULONG32 {
  BRUMO_SECTION_INPUT_DYNAMICS = 0,  // per input: gain, compressor, 3 DEQ bands
  BRUMO_SECTION_INPUT_EQ = 1,        // per input: 8 PEQ bands, high-pass, GEQ
  BRUMO_SECTION_MATRIX_DELAYS = 2,   // per output: crosspoints of inputs 0-3; then 12 delays
  BRUMO_SECTION_OUTPUTS_1_4 = 3,     // per output: 16 PEQ bands, high-pass, low-pass, gain, limiter
  BRUMO_SECTION_OUTPUTS_5_8 = 4,
  BRUMO_NUM_SECTIONS = 5,
  BRUMO_SECTION_HEADER = 125,
  BRUMO_SECTION_PREFIX_SIZE = DSP_SECTION_PREFIX_SIZE,
  BRUMO_HEADER_PAYLOAD_SIZE = 264,  // preset, 256, the header record
  BRUMO_SECTION_BUFFER_SIZE = DSP_SECTION_BUFFER_SIZE
};

// The data bytes of a section (0 for any other id).
ULONG32 ulBrumoSectionLength(ULONG32 ulSection);

// The section's device blocks: writing fills at most ulSpace bytes and
// answers the bytes written; reading answers false, changing nothing, when
// the data does not hold the whole section or the id is none.
ULONG32 ulWriteBrumoSection(const CBrumoProcObjs& cObjs, ULONG32 ulSection, UCHAR* puc, ULONG32 ulSpace);
bool bReadBrumoSection(CBrumoProcObjs& cObjs, ULONG32 ulSection, const UCHAR* puc, ULONG32 ulLength);

// The SET_PRESET_DATA payload: preset word (0 current, 1-30 slot), section
// id, data length, the section. Answers the payload bytes, or 0 when the id
// is none or the whole payload does not fit in ulSpace.
ULONG32 ulWriteBrumoSectionPayload(const CBrumoProcObjs& cObjs, ULONG32 ulPreset, ULONG32 ulSection, UCHAR* puc,
                                   ULONG32 ulSpace);

using SBrumoSectionPayload = SDSPSectionPayload;
// False, filling nothing, unless the payload holds the prefix, names a
// section 0-4, and its length word covers the whole section and stays
// inside the payload.
bool bParseBrumoSectionPayload(const UCHAR* puc, ULONG32 ulLength, SBrumoSectionPayload& s);

// The SET_PRESET_HEADER payload: preset word, 256, the header record.
ULONG32 ulWriteBrumoHeaderPayload(const BrumoDeviceMemoryInfo& sHeader, ULONG32 ulPreset, UCHAR* puc,
                                  ULONG32 ulSpace);
// False, changing nothing, unless the payload holds all 264 bytes and its
// length word is 256.
bool bReadBrumoHeaderPayload(const UCHAR* puc, ULONG32 ulLength, ULONG32& ulPreset, BrumoDeviceMemoryInfo& sHeader);
