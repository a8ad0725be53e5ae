/*
 * Defines the file extension strings that the Tarvex open and save panels use.
 */
#include "Core/Devices/Tarvex/TarvexFiles.h"

const char* const TARVEX_LIBRARY_EXTENSION = "tarvexlib";
const char* const TARVEX_PRESET_EXTENSION = "tarvexpre";
const char* const TARVEX_LOCKED_PRESET_EXTENSION = "tarvexlpre";
