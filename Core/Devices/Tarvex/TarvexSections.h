#pragma once
// The Tarvex settings sections: what the unit stores of one settings block,
// cut in ten sections plus the 512-byte header, and their payloads in the
// messages SET_PRESET_DATA (126), SET_PRESET_HEADER (125), the
// GET_PRESET_DATA reply (120: slot index, section, length, data) and the
// GET_CURRENT_SETTINGS_SECTION reply (140: no set word).
#include "Core/Devices/DSPSections.h"
#include "Core/Devices/Tarvex/TarvexDeviceHelper.h"

enum : ULONG32 {
  TARVEX_SECTION_DELAYS = 0,          // the 16 delays
  TARVEX_SECTION_NETWORK_INPUTS = 1,  // the 16 network input gains
  TARVEX_SECTION_MATRIX_1_4 = 2,      // per output 0-3: the crosspoints of inputs 0-15
  TARVEX_SECTION_MATRIX_5_8 = 3,
  TARVEX_SECTION_MATRIX_9_12 = 4,
  TARVEX_SECTION_MATRIX_13_16 = 5,
  TARVEX_SECTION_OUTPUTS_1_4 = 6,  // per output 0-3: 16 PEQ bands, HPF, LPF, EQ gain, gain, limiter
  TARVEX_SECTION_OUTPUTS_5_8 = 7,
  TARVEX_SECTION_OUTPUTS_9_12 = 8,
  TARVEX_SECTION_OUTPUTS_13_16 = 9,
  TARVEX_NUM_SECTIONS = 10,
  TARVEX_SECTION_HEADER = 125,
  TARVEX_HEADER_PAYLOAD_SIZE = 8 + TARVEX_MEMORY_INFO_SIZE,  // set, 512, the header
  TARVEX_OUTPUT_GROUP_SIZE = 332,                            // one output of sections 6-9
  TARVEX_DEVICE_NAME_PAYLOAD_SIZE = 4 + TARVEX_DEVICE_NAME_SIZE
};

// The data bytes of a section (0 for any other id): 192, 256, 1024 (2-5),
// 1328 (6-9).
ULONG32 ulTarvexSectionLength(ULONG32 ulSection);

// The section's device blocks: writing fills at most ulSpace bytes and
// answers the bytes written; reading answers false, changing nothing, when
// the data does not hold the whole section or the id is none.
ULONG32 ulWriteTarvexSection(const CTarvexProcObjs& cObjs, ULONG32 ulSection, UCHAR* puc, ULONG32 ulSpace);
bool bReadTarvexSection(CTarvexProcObjs& cObjs, ULONG32 ulSection, const UCHAR* puc, ULONG32 ulLength);

// The SET_PRESET_DATA payload (set 0 current, 1-30 slot): answers its
// bytes, or 0 for an unknown section or when it does not fit in ulSpace.
ULONG32 ulWriteTarvexSectionPayload(const CTarvexProcObjs& cObjs, ULONG32 ulSet, ULONG32 ulSection, UCHAR* puc,
                                    ULONG32 ulSpace);
// A SET_PRESET_DATA or GET_PRESET_DATA payload: false unless it holds the
// prefix, names a section 0-9 and its length word covers the whole section
// and stays inside the payload. ulPreset is the payload's first word as it
// stands (a set number in 126, a 0-based slot index in 120).
bool bParseTarvexSectionPayload(const UCHAR* puc, ULONG32 ulLength, SDSPSectionPayload& s);
// A GET_CURRENT_SETTINGS_SECTION reply (section, length, data) likewise;
// ulPreset is 0.
bool bParseTarvexCurrentSectionPayload(const UCHAR* puc, ULONG32 ulLength, SDSPSectionPayload& s);

// The SET_PRESET_HEADER payload and the GET_PRESET_INFO reply: set word,
// 512, the header (520 bytes). Reading is false, changing nothing, unless
// the payload holds all 520 bytes and its size word is 512.
ULONG32 ulWriteTarvexHeaderPayload(const TarvexDeviceMemoryInfo& sHeader, ULONG32 ulSet, UCHAR* puc, ULONG32 ulSpace);
bool bReadTarvexHeaderPayload(const UCHAR* puc, ULONG32 ulLength, ULONG32& ulSet, TarvexDeviceMemoryInfo& sHeader);
