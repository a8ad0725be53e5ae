#pragma once
// The Tarvex device files over the shared layouts (Core/Devices/DSPDeviceFiles.h).
// Every file is an archive (version word 2) of little-endian records; a
// header record is 516 bytes, a settings-block record 12,484:
//
// library "tarvexlib":     390,108 bytes (archive word, version 1, 100 used
//                          bytes, 30 x {header, block}); slots 1-30
// preset "tarvexpre":      13,004 bytes (archive word, header, block)
// locked "tarvexlpre":     version 1, the password field (Base64, or the
//                          marked digest), header, block; read, never written
// output "morvaneopc":     the Corvel family's output-channel file, 464 bytes
//                          (archive word, version 1, gain, delay, limiter,
//                          16 PEQ bands, high-pass, low-pass), so files pass
//                          between the two families
#include "Core/Devices/Corvel/CorvelFiles.h"

extern const char* const TARVEX_LIBRARY_EXTENSION;         // "tarvexlib"
extern const char* const TARVEX_PRESET_EXTENSION;          // "tarvexpre"
extern const char* const TARVEX_LOCKED_PRESET_EXTENSION;   // "tarvexlpre"
inline const char* const& TARVEX_OUTPUT_CHANNEL_EXTENSION = CORVEL_OUTPUT_CHANNEL_EXTENSION;

enum : ULONG32 {
  TARVEX_LIBRARY_FILE_SIZE = 390108,
  TARVEX_PRESET_FILE_SIZE = 13004,
  TARVEX_OUTPUT_CHANNEL_FILE_SIZE = 464,
  // Settings-section replies a used library slot (flag 1) brings.
  TARVEX_LIBRARY_REPLIES_PER_SLOT = 10
};
