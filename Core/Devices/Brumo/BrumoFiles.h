#pragma once
// What the Brumo device files hold besides the shared layouts
// (Core/Devices/DSPDeviceFiles.h): the file types, and the conversion of
// Karvo settings, which a Brumo device imports from the Karvo library,
// preset and output-channel files.
#include "Core/Devices/Brumo/BrumoDeviceHelper.h"
#include "Core/Devices/Trelis/KarvoDeviceHelper.h"

// File types of the family's panels and those it imports.
extern const char* const BRUMO_LIBRARY_EXTENSION;         // "brumolib"
extern const char* const BRUMO_PRESET_EXTENSION;          // "brumopre"
extern const char* const BRUMO_LOCKED_PRESET_EXTENSION;   // "brumolpre"
extern const char* const BRUMO_OUTPUT_CHANNEL_EXTENSION;  // "brumoopc"

// A Karvo block to read a Karvo file into: the defaults, with the Brumo
// reference levels (the records fit their thresholds to them on reading).
void vPrepareKarvoScratch(CKarvoProcObjs& c);

// Writes Karvo settings over a Brumo block that holds the Brumo defaults:
// gains, delays, crosspoints, filters and the first PEQ and DEQ bands taken;
// dynamics keep the Brumo reference levels (thresholds fitted to them); the
// extra Brumo bands, the graphic EQs and the meters stay at their defaults;
// the Karvo output DEQs are dropped.
void vConvertKarvoSettings(const CKarvoProcObjs& cFrom, CBrumoProcObjs& cTo);
