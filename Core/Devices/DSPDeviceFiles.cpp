/*
 * Holds the single definition of each load failure text, so the header's file readers all give the
 * user the same wording; they answer an empty string on success.
 */
#include "Core/Devices/DSPDeviceFiles.h"

const char* const DSP_LOAD_LIBRARY_CORRUPT = "Load Failed - Library file corrupt";
const char* const DSP_LOAD_SETTINGS_CORRUPT = "Load Failed - Settings file corrupt";
const char* const DSP_LOAD_UNKNOWN_VERSION = "Load Failed - Unrecognised file version";
const char* const DSP_LOAD_PASSWORD_INCORRECT = "Load Failed - Password incorrect";
const char* const DSP_LOAD_LOCKED_FIRMWARE =
    "Cannot load locked settings into this firmware version - update firmware to latest version";
