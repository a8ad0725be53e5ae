#pragma once
// The Tarvex device-level parameter numbers (channel DEVICE_LEVEL_CHANNEL)
// that the panel's controls write and read; 0-6 are the panel's views.
// The object kinds of channel references are in TarvexDeviceHelper.h.
#include "Core/XPTypes.h"

enum : ULONG32 {
  TARVEX_PARAM_VIEW_OUTPUTS_1_8 = 0,
  TARVEX_PARAM_VIEW_OUTPUTS_9_16 = 1,
  TARVEX_PARAM_VIEW_EQ = 2,  // element 1: the second-channel word is the output
  TARVEX_PARAM_VIEW_MATRIX = 3,
  TARVEX_PARAM_VIEW_PRESETS = 4,
  TARVEX_PARAM_VIEW_SYSTEM = 5,
  TARVEX_PARAM_VIEW_ALL_OUTPUTS = 6,
  TARVEX_PARAM_VIEW_LAST = 6,
  TARVEX_PARAM_SELECT_OUTPUT = 7,  // the output in the object word
  TARVEX_PARAM_DEVICE_NAME = 8,
  TARVEX_PARAM_UPGRADE_FIRMWARE = 9,
  TARVEX_PARAM_FLASH_ID = 10,
  TARVEX_PARAM_STORE_PRESET = 11,
  TARVEX_PARAM_RECALL_PRESET = 12,
  TARVEX_PARAM_DELETE_PRESET = 13,
  TARVEX_PARAM_RENAME_PRESET = 14,
  TARVEX_PARAM_PRESET_NAME = 15,  // element: the slot renamed
  TARVEX_PARAM_PRESET_LIST = 16,  // element 0-29 a row, 30 the selection
  TARVEX_PARAM_RECALL_FLAG = 17,  // element the slot, second-channel word the flag type 0-4
  TARVEX_PARAM_NOTHING = 18,
  TARVEX_PARAM_OUTPUT_NAME = 19,  // the output in the object word
  TARVEX_PARAM_OUTPUT_LINKING = 20,
  TARVEX_PARAM_ROUTING_MODE_TEXT = 21,
  TARVEX_PARAM_OPEN_PRESET_FILE = 22,
  TARVEX_PARAM_SAVE_PRESET_FILE = 23,
  TARVEX_PARAM_RESET_SETTINGS = 24,
  TARVEX_PARAM_INPUT_SETUP = 25,  // element: the bit
  TARVEX_PARAM_SAVE_LIBRARY_FILE = 26,
  TARVEX_PARAM_OPEN_LIBRARY_FILE = 27,
  TARVEX_PARAM_LINKED_NAMES = 28,  // the output in the object word
  TARVEX_PARAM_CURRENT_PRESET_NAME = 29,
  TARVEX_PARAM_LOCK = 30,
  TARVEX_PARAM_SHOW_GLOBAL_EQ = 31,
  TARVEX_PARAM_BYPASS_ALL_EQ = 32,  // element: the output
  TARVEX_PARAM_RESET_PEQ = 33,
  TARVEX_PARAM_GPIO_OPTION = 34,  // element: the option 0-3
  TARVEX_PRESET_LIST_SELECTION = 30,
  // Recall flag types of the preset list's boxes.
  TARVEX_RECALL_TYPE_MUTE = 0,
  TARVEX_RECALL_TYPE_MATRIX = 2,
  TARVEX_RECALL_TYPE_OUTPUTS = 3,
  // The wall panels' gains note: 16 output gains, 256 crosspoints and 256
  // empty slots after the 16-byte head.
  TARVEX_WALL_PANEL_GAIN_SLOTS = 528,
  TARVEX_WALL_PANEL_GAINS_SIZE = 16 + 4 * TARVEX_WALL_PANEL_GAIN_SLOTS
};
