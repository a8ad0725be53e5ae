#pragma once
// Fixed-width names used by every record and message of the core.
#include <cstdint>

typedef uint32_t ULONG32;
typedef int32_t LONG32;
typedef uint8_t UCHAR;
typedef uint16_t USHORT16;
typedef int16_t SHORT16;
