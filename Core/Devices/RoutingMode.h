#pragma once
// Routing modes, channel link bytes and the crossover record shared by the
// routing wizard and the Karvo, Brumo and Corvel device models.
//
// The link byte of a channel is the mask of its link group on its own side:
// bit j set = linked with channel j of that side (inputs from bit 0 = input
// A, outputs from bit 0 = output 1). A channel alone has only its own bit;
// every member of a group carries the same byte; the lowest member leads.
#include <functional>
#include <string>

#include "Core/XPTypes.h"
#include "Core/ProcObjs/FilterObj.h"

// Values of the routing-mode byte of the current-settings header.
enum : ULONG32 {
  ROUTING_MODE_MIX_MATRIX = 0,
  ROUTING_MODE_FREE_ROUTING = 1,
  ROUTING_MODE_1X8_XOVER = 2,
  ROUTING_MODE_2X4_XOVER = 3,
  ROUTING_MODE_4X2_XOVER = 4,
  ROUTING_MODE_2X3_XOVER_2AUX = 5,
  ROUTING_MODE_2X3_XOVER = 6,
  ROUTING_MODE_2X2_XOVER_2AUX = 7,
  ROUTING_NUM_MODES = 8
};

// Crossover rows hold a high-pass filter-type code (XOVER_HPF_FIRST on); the
// low-pass edge of the same characteristic is that code plus 100.
enum : ULONG32 {
  XOVER_NUM_TYPES = 12,        // 100 to 111
  XOVER_DEFAULT_TYPE = 108,    // 24 dB Linkwitz-Riley
  XOVER_MAX_WAYS = 4,
  XOVER_MAX_ROWS = 5,
};

// The crossover set-up the routing wizard hands to vSetRoutingMode. With n
// ways, row 0 is the high-pass edge of way 0, row k (1 to n-1) the crossover
// point between ways k-1 and k, row n the low-pass edge of way n-1; way j
// takes its high-pass from row j and its low-pass from row j+1. Elements
// beyond the mode's ways and rows are carried but unused. The constructor
// gives the defaults.
struct XoverInfo {
  ULONG32 ulDelays[XOVER_MAX_WAYS];      // microseconds
  ULONG32 ulFreqs[XOVER_MAX_ROWS];       // 1/100 Hz
  ULONG32 ulXoverTypes[XOVER_MAX_ROWS];  // high-pass codes 100 to 111
  LONG32 lGains[XOVER_MAX_WAYS];         // 1/100 dB
  LONG32 lLimiters[XOVER_MAX_WAYS];      // limiter thresholds, 1/100 dB

  XoverInfo();
  bool operator==(const XoverInfo& o) const;
  bool operator!=(const XoverInfo& o) const { return !(*this == o); }
};

// Crossover ways of a mode: 4 in mode 3, 2 in modes 4 and 7, 3 in modes 5
// and 6, 0 otherwise (also for a value above 7).
ULONG32 ulGetXoverWays(ULONG32 ulRoutingMode);

// The input (0 = A) whose crosspoint feeds output o (0-7) in a crossover
// mode (2 to 7); the other crosspoints of that output are off. 0 for modes
// 0 and 1 and for a value above 7, which route nothing by themselves.
ULONG32 ulGetRoutingModeInput(ULONG32 ulRoutingMode, ULONG32 ulOutput);

// Whether a crossover mode (2 to 7) opens the crosspoint of output o (0-7)
// from input i (0 = A). On an eight-input unit the auxiliary outputs of
// modes 5 and 7 take every input from C on whose number has the output's
// parity (output 7 from C, E, G; output 8 from D, F, H); with four inputs
// this is the input of ulGetRoutingModeInput. False for modes 0 and 1 and a
// value above 7.
bool bRoutingModeFeeds(ULONG32 ulRoutingMode, ULONG32 ulOutput, ULONG32 ulInput);

// A mode's name ("Mix Matrix" .. "2x2 Crossover + 2 Aux"), "" above 7; and the
// text the panels show for it, "Routing Mode : " and the name ("" above 7).
const char* pchRoutingModeName(ULONG32 ulRoutingMode);
std::string strRoutingModeText(ULONG32 ulRoutingMode);

// The name a mode gives channel c: "Input A".., "Output 1".. (or "Output
// A".. with bOutputLetters) where the mode names nothing of its own; "" for a
// mode above 7 or a channel past the layout's. In the four-input layout
// inputs are 0-3 and outputs 4-11; in the eight-input layout inputs 0-7 and
// outputs 8-15, and inputs E to H are "Unused" where the mode routes no
// input but A (mode 2) or only A and B (modes 3 and 6), and "Aux In 3" to
// "Aux In 6" where they feed the auxiliary outputs (modes 5 and 7).
std::string strGetRoutingModeChannelName(ULONG32 ulRoutingMode, ULONG32 ulChannel, bool bOutputLetters);

// Makes every member of each link group a copy of its lowest member: calls
// fnCopy(from, to) for each member above the leader, inputs first (channels
// 0 to ulInputs-1, bytes 0 on), then outputs (channels and bytes from
// ulFirstOutput, ulInputs unless given), each in increasing order.
void vSpreadLinkGroups(const UCHAR* pucLinks, ULONG32 ulInputs, ULONG32 ulOutputs,
                       const std::function<void(ULONG32, ULONG32)>& fnCopy);
void vSpreadLinkGroups(const UCHAR* pucLinks, ULONG32 ulInputs, ULONG32 ulFirstOutput, ULONG32 ulOutputs,
                       const std::function<void(ULONG32, ULONG32)>& fnCopy);

// The wizard's 16 link bytes in one of two layouts.
enum : ULONG32 { ROUTING_NUM_LINK_BYTES = 16 };
enum ERoutingLinkLayout : ULONG32 {
  ROUTING_LINKS_4_INPUTS = 0,  // Karvo, Brumo: bytes 0-3 inputs A-D, 4-11 outputs 1-8, 12-15 unused
  ROUTING_LINKS_8_INPUTS = 1,  // Corvel: bytes 0-7 inputs A-H, 8-15 outputs 1-8
};
struct SRoutingLinkLayout {
  ULONG32 ulNumInputs;     // 4 or 8; the input bytes start at 0
  ULONG32 ulOutputOffset;  // first output byte
  ULONG32 ulNumOutputs;    // 8
  ULONG32 ulDeviceBytes;   // bytes that correspond to the device's (12 or 16)
};
SRoutingLinkLayout sGetRoutingLinkLayout(ERoutingLinkLayout eLayout);
// strGetRoutingModeChannelName in either layout (the three-argument form is
// the four-input layout).
std::string strGetRoutingModeChannelName(ULONG32 ulRoutingMode, ULONG32 ulChannel, bool bOutputLetters,
                                         ERoutingLinkLayout eLayout);

// Sets the link bytes to the pattern of a mode (modes 0 and 1 keep them;
// mode 7 exists only in the 4-input layout and keeps the bytes of outputs 7
// and 8; in the 8-input layout it keeps everything). A mode above 7 is a
// programming error.
void vInitRoutingLinks(ULONG32 ulRoutingMode, ERoutingLinkLayout eLayout, UCHAR* pucLinks);

// Edits of the ulCount link bytes of one side, channel r and c counted from 0
// within that side; r == c (or an index outside the side) changes nothing.
// Join: the groups of r and c become one.
void vJoinLinkGroups(UCHAR* pucSide, ULONG32 ulCount, ULONG32 ulRow, ULONG32 ulColumn);
// Leave: c leaves r's group, keeping only its own bit.
void vLeaveLinkGroup(UCHAR* pucSide, ULONG32 ulCount, ULONG32 ulRow, ULONG32 ulColumn);
// Every channel of the side alone.
void vResetLinkGroups(UCHAR* pucSide, ULONG32 ulCount);
// True when the byte of channel n has no bit below n: n leads its group (or
// stands alone).
bool bLeadsLinkGroup(UCHAR ucLinkByte, ULONG32 ulChannel);
