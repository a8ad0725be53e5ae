#pragma once
// What the Corvel device files hold besides the shared layouts
// (Core/Devices/DSPDeviceFiles.h): the file types, the validity test of a
// settings block, the header's name field for the shared slot steps, and
// the conversion of the Karvo files a Corvel device imports.
//
// library "morvanelib":     282,828 bytes (archive word, version, 100 used
//                           bytes, 30 x {516-byte header, 8,908-byte block})
// preset "morvanepre":      9,428 bytes (archive word, header, block)
// locked "morvanelpre":     version 1, the password field, header, block
// output "morvaneopc":      464 bytes (archive word, version, gain, delay,
//                           limiter, 16 PEQ bands, high-pass, low-pass)
#include "Core/Devices/Corvel/CorvelDeviceHelper.h"
#include "Core/Devices/Trelis/KarvoDeviceHelper.h"

extern const char* const CORVEL_LIBRARY_EXTENSION;         // "morvanelib"
extern const char* const CORVEL_PRESET_EXTENSION;          // "morvanepre"
extern const char* const CORVEL_LOCKED_PRESET_EXTENSION;   // "morvanelpre"
extern const char* const CORVEL_OUTPUT_CHANNEL_EXTENSION;  // "morvaneopc"

// The name field of the shared slot steps (DSPPresetSlots.h).
inline UCHAR* pucDSPSlotName(CorvelDeviceMemoryInfo& s) { return reinterpret_cast<UCHAR*>(s.szName); }

// A Karvo preset (its header and settings, read into a scratch given the
// Corvel reference levels) over a Corvel header and block that hold the
// family's defaults. The Karvo name, the four words from the sample rate
// on and the four bytes from the memory version on; inputs 0-3 take the
// Karvo inputs' PEQ bands 0-5, high-pass, DEQ bands and compressor and
// their crosspoints to every output; outputs take PEQ bands 0-7, the
// crossover filters and the limiter. Karvo channels 0-3 (inputs) and 4-11
// (outputs) give Corvel channels 0-3 and 8-15 their gain, delay, name and
// link mask (the bits of the Karvo side). Inputs 4-7, the extra bands, the
// network matrix and the band gains keep their defaults; thresholds are
// fitted to the Corvel reference levels.
void vConvertKarvoPreset(const KarvoDeviceMemoryInfo& sFrom, const CKarvoProcObjs& cFrom, CorvelDeviceMemoryInfo& sTo,
                         CCorvelProcObjs& cTo);
