#pragma once
// The Corvel parameter numbers of the device level and the lock-option bits
// the device itself tests; the object kinds of channel references are in
// CorvelDeviceHelper.h.
#include "Core/XPTypes.h"

// Device-level parameter numbers (channel DEVICE_LEVEL_CHANNEL); 0-8 are
// the panel's pages.
enum : ULONG32 {
  CORVEL_PARAM_VIEW_LAST = 8,
  CORVEL_PARAM_VIEW_EQ = 2,   // index 1: the sub-channel word is the channel
  CORVEL_PARAM_VIEW_DEQ = 3,
  CORVEL_PARAM_SELECT_CHANNEL = 9,  // the channel in the object word
  CORVEL_PARAM_DEVICE_NAME = 10,
  CORVEL_PARAM_UPGRADE_FIRMWARE = 11,
  CORVEL_PARAM_FLASH_ID = 12,
  CORVEL_PARAM_STORE_PRESET = 13,
  CORVEL_PARAM_RECALL_PRESET = 14,
  CORVEL_PARAM_DELETE_PRESET = 15,
  CORVEL_PARAM_RENAME_PRESET = 16,
  CORVEL_PARAM_PRESET_NAME = 17,  // index: the slot renamed
  CORVEL_PARAM_PRESET_LIST = 18,  // index 0-29 a row, 30 the selection
  CORVEL_PARAM_RECALL_FLAG = 19,  // index the slot, sub-channel the switch
  CORVEL_PARAM_CHANNEL_NAME = 21,
  CORVEL_PARAM_ROUTING_WIZARD = 22,
  CORVEL_PARAM_ROUTING_MODE_TEXT = 23,
  CORVEL_PARAM_OPEN_PRESET_FILE = 24,
  CORVEL_PARAM_SAVE_PRESET_FILE = 25,
  CORVEL_PARAM_RESET_SETTINGS = 26,
  CORVEL_PARAM_INPUT_SETUP = 27,
  CORVEL_PARAM_SAVE_LIBRARY_FILE = 28,
  CORVEL_PARAM_OPEN_LIBRARY_FILE = 29,
  CORVEL_PARAM_LINKED_CHANNEL_NAMES = 30,
  CORVEL_PARAM_CURRENT_SETTINGS_NAME = 31,
  CORVEL_PARAM_LOCK = 32,
  CORVEL_PARAM_SHOW_GLOBAL_EQ = 33,
  CORVEL_PARAM_BYPASS_ALL_EQ = 34,
  CORVEL_PARAM_RESET_PEQ = 35,
  CORVEL_PARAM_DEVICE_OPTION = 36,
  CORVEL_PRESET_LIST_SELECTION = 30,
  // Kind 11 names no object: a write changes nothing and sends nothing.
  CORVEL_OBJ_NONE = 11,
  // Bits of ulRestrictionFlags the device tests itself (edit options; the
  // view option is the next bit).
  CORVEL_LOCK_EDIT_OUTPUT_EQ = 14,
  CORVEL_LOCK_EDIT_NETWORK_MATRIX = 16,
  // The wall panels' gains note: 16 channel gains, 64 local and 64 network
  // crosspoints after the 16-byte head.
  CORVEL_WALL_PANEL_GAINS = 144,
  CORVEL_WALL_PANEL_GAINS_SIZE = 16 + 4 * CORVEL_WALL_PANEL_GAINS
};
