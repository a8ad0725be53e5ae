/*
 * Turns a routing mode number into what the mode implies: crossover ways, the input feeding each
 * output, channel names and default link groups. The link functions work on one byte per channel,
 * where bit n stands for channel n of the same side, inputs and outputs counted apart. Linked
 * channels hold the same byte, which joining and leaving keep in step. The lowest channel of a
 * group leads it, and spreading copies from the leader to the others.
 */
#include "Core/Devices/RoutingMode.h"

#include <cstdio>
#include <cstring>

#include "Core/XPAssert.h"

namespace {

// Indexed by routing mode, so the order must follow the mode numbers; a mode added without a name
// would leave a null entry for the lookups below.
const char* const g_apchRoutingModeNames[ROUTING_NUM_MODES] = {
    "Mix Matrix",    "Free Routing",           "1x8 Crossover", "2x4 Crossover",
    "4x2 Crossover", "2x3 Crossover + 2 Aux", "2x3 Crossover", "2x2 Crossover + 2 Aux"};

const ULONG32 DEFAULT_FREQS[XOVER_MAX_ROWS] = {1000, 5000, 20000, 400000, 2000000};

// Output patterns of the crossover modes (outputs 1 to 8).
const UCHAR OUTPUTS_UNLINKED[8] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
// Each byte lists the output's whole group: 0x11 is bits 0 and 4, so outputs 1 and 5 are linked,
// the same band left and right.
const UCHAR OUTPUTS_2X4[8] = {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
const UCHAR OUTPUTS_4X2[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
const UCHAR OUTPUTS_2X3[8] = {0x09, 0x12, 0x24, 0x09, 0x12, 0x24, 0x40, 0x80};
const UCHAR OUTPUTS_2X2_2AUX[6] = {0x05, 0x0A, 0x05, 0x0A, 0x10, 0x20};

// Names of the crossover modes 3 to 7 (null: the plain name), channels 0-11.
const char* const g_aapchModeNames[5][12] = {
    {"In Left", "In Right", "Unused", "Unused", "Left LF", "Left LMF", "Left HMF", "Left HF", "Right LF", "Right LMF",
     "Right HMF", "Right HF"},
    {nullptr, nullptr, nullptr, nullptr, "A LF", "A HF", "B LF", "B HF", "C LF", "C HF", "D LF", "D HF"},
    {"In Left", "In Right", "Aux In 1", "Aux In 2", "Left LF", "Left MF", "Left HF", "Right LF", "Right MF", "Right HF",
     "Aux Out 1", "Aux Out 2"},
    {"In Left", "In Right", "Unused", "Unused", "Left LF", "Left MF", "Left HF", "Right LF", "Right MF", "Right HF",
     "Unused", "Unused"},
    {"In Left", "In Right", "Aux In 1", "Aux In 2", "Left LF", "Left HF", "Right LF", "Right HF", "Aux Out 1",
     "Aux Out 2", "Unused", "Unused"}};

}  // namespace

XoverInfo::XoverInfo() {
  for (ULONG32 i = 0; i < XOVER_MAX_WAYS; ++i) {
    ulDelays[i] = 0;
    lGains[i] = 0;
    lLimiters[i] = 0;
  }
  for (ULONG32 i = 0; i < XOVER_MAX_ROWS; ++i) {
    ulFreqs[i] = DEFAULT_FREQS[i];
    ulXoverTypes[i] = XOVER_DEFAULT_TYPE;
  }
}

bool XoverInfo::operator==(const XoverInfo& o) const {
  return std::memcmp(ulDelays, o.ulDelays, sizeof ulDelays) == 0 &&
         std::memcmp(ulFreqs, o.ulFreqs, sizeof ulFreqs) == 0 &&
         std::memcmp(ulXoverTypes, o.ulXoverTypes, sizeof ulXoverTypes) == 0 &&
         std::memcmp(lGains, o.lGains, sizeof lGains) == 0 && std::memcmp(lLimiters, o.lLimiters, sizeof lLimiters) == 0;
}

// The 1x8 crossover also gets 0 here, like the modes without a crossover and numbers out of range.
ULONG32 ulGetXoverWays(ULONG32 ulRoutingMode) {
  switch (ulRoutingMode) {
    case ROUTING_MODE_2X4_XOVER:
      return 4;
    case ROUTING_MODE_4X2_XOVER:
    case ROUTING_MODE_2X2_XOVER_2AUX:
      return 2;
    case ROUTING_MODE_2X3_XOVER_2AUX:
    case ROUTING_MODE_2X3_XOVER:
      return 3;
    default:
      return 0;
  }
}

// Outputs and inputs count from 0, and o is not range checked. In the 2x3 mode with aux, outputs 0
// to 2 give 0, 3 to 5 give 1, 6 gives 2 and 7 gives 3.
ULONG32 ulGetRoutingModeInput(ULONG32 ulRoutingMode, ULONG32 o) {
  switch (ulRoutingMode) {
    case ROUTING_MODE_2X4_XOVER:
      return o < 4 ? 0 : 1;
    case ROUTING_MODE_4X2_XOVER:
      return o / 2;
    case ROUTING_MODE_2X3_XOVER_2AUX:
      if (o > 5) return o % 2 == 0 ? 2 : 3;
      return o < 3 ? 0 : 1;
    case ROUTING_MODE_2X3_XOVER:
      return o < 3 ? 0 : 1;
    case ROUTING_MODE_2X2_XOVER_2AUX:
      if (o > 3) return o % 2 == 0 ? 2 : 3;
      return o < 2 ? 0 : 1;
    default:  // 1x8, and the modes that route nothing
      return 0;
  }
}

bool bRoutingModeFeeds(ULONG32 ulRoutingMode, ULONG32 o, ULONG32 i) {
  if (ulRoutingMode < ROUTING_MODE_1X8_XOVER || ulRoutingMode >= ROUTING_NUM_MODES || o >= 8) return false;
  const ULONG32 ulFirstAux = ulRoutingMode == ROUTING_MODE_2X3_XOVER_2AUX   ? 6
                             : ulRoutingMode == ROUTING_MODE_2X2_XOVER_2AUX ? 4
                                                                            : 8;
  // An aux output takes the inputs from 2 up that share its parity: output 6 is fed by inputs 2, 4
  // and 6, not just by the one ulGetRoutingModeInput returns.
  if (o >= ulFirstAux) return i >= 2 && i % 2 == o % 2;
  return ulGetRoutingModeInput(ulRoutingMode, o) == i;
}

std::string strGetRoutingModeChannelName(ULONG32 ulRoutingMode, ULONG32 c, bool bOutputLetters,
                                         ERoutingLinkLayout eLayout) {
  if (eLayout != ROUTING_LINKS_8_INPUTS) return strGetRoutingModeChannelName(ulRoutingMode, c, bOutputLetters);
  if (ulRoutingMode >= ROUTING_NUM_MODES || c >= 16) return "";
  // Outputs start at channel 8 in this layout but at 4 in the other overload, so 8 to 15 become 4
  // to 11.
  if (c >= 8) return strGetRoutingModeChannelName(ulRoutingMode, c - 4, bOutputLetters);
  if (c < 4) return strGetRoutingModeChannelName(ulRoutingMode, c, bOutputLetters);
  char szName[16];
  switch (ulRoutingMode) {
    case ROUTING_MODE_1X8_XOVER:
    case ROUTING_MODE_2X4_XOVER:
    case ROUTING_MODE_2X3_XOVER:
      return "Unused";
    case ROUTING_MODE_2X3_XOVER_2AUX:
    case ROUTING_MODE_2X2_XOVER_2AUX:
      // Continues from the table's Aux In 1 and 2 on channels 2 and 3: channel 4 is Aux In 3,
      // channel 7 is Aux In 6.
      std::snprintf(szName, sizeof(szName), "Aux In %u", static_cast<unsigned>(c - 1));
      return szName;
    default:
      std::snprintf(szName, sizeof(szName), "Input %c", static_cast<char>('A' + c));
      return szName;
  }
}

std::string strGetRoutingModeChannelName(ULONG32 ulRoutingMode, ULONG32 c, bool bOutputLetters) {
  if (ulRoutingMode >= ROUTING_NUM_MODES || c >= 12) return "";
  // The name table starts at mode 3, hence the subtraction; a null entry falls through to the
  // generated names.
  const char* pchFixed =
      ulRoutingMode >= ROUTING_MODE_2X4_XOVER ? g_aapchModeNames[ulRoutingMode - ROUTING_MODE_2X4_XOVER][c] : nullptr;
  if (ulRoutingMode == ROUTING_MODE_1X8_XOVER && c >= 1 && c < 4) pchFixed = "Unused";
  if (pchFixed) return pchFixed;
  char szName[16];
  if (c < 4)
    std::snprintf(szName, sizeof(szName), "Input %c", static_cast<char>('A' + c));
  else if (bOutputLetters)
    std::snprintf(szName, sizeof(szName), "Output %c", static_cast<char>('A' + c - 4));
  else
    std::snprintf(szName, sizeof(szName), "Output %u", static_cast<unsigned>(c - 3));
  return szName;
}

void vSpreadLinkGroups(const UCHAR* pucLinks, ULONG32 ulInputs, ULONG32 ulOutputs,
                       const std::function<void(ULONG32, ULONG32)>& fnCopy) {
  vSpreadLinkGroups(pucLinks, ulInputs, ulInputs, ulOutputs, fnCopy);
}

// The outputs' bytes start at ulFirstOutput, while the bits count from 0 within each side. fnCopy
// gets the leader's channel index, then the member's: with 0x09 on outputs 0 and 3 and
// ulFirstOutput 4, the group gives one call, with 4 and 7.
void vSpreadLinkGroups(const UCHAR* pucLinks, ULONG32 ulInputs, ULONG32 ulFirstOutput, ULONG32 ulOutputs,
                       const std::function<void(ULONG32, ULONG32)>& fnCopy) {
  auto vSide = [&](ULONG32 ulFirst, ULONG32 ulCount) {
    for (ULONG32 i = 0; i < ulCount; ++i) {
      const UCHAR uc = pucLinks[ulFirst + i];
      if (!bLeadsLinkGroup(uc, i)) continue;
      for (ULONG32 j = i + 1; j < ulCount && j < 8; ++j)
        if (uc & (1u << j)) fnCopy(ulFirst + i, ulFirst + j);
    }
  };
  vSide(0, ulInputs);
  vSide(ulFirstOutput, ulOutputs);
}

SRoutingLinkLayout sGetRoutingLinkLayout(ERoutingLinkLayout eLayout) {
  if (eLayout == ROUTING_LINKS_8_INPUTS) return {8, 8, 8, 16};
  return {4, 4, 8, 12};
}

// Matrix and free routing, and the 2x2 mode outside the four-input layout, leave the links
// untouched. The mode must be below ROUTING_NUM_MODES, as no other value picks an output pattern.
void vInitRoutingLinks(ULONG32 ulRoutingMode, ERoutingLinkLayout eLayout, UCHAR* pucLinks) {
  XP_ASSERT(ulRoutingMode < ROUTING_NUM_MODES);
  const SRoutingLinkLayout s = sGetRoutingLinkLayout(eLayout);
  UCHAR* pucInputs = pucLinks;
  UCHAR* pucOutputs = pucLinks + s.ulOutputOffset;
  const UCHAR* pucOutputPattern = nullptr;
  bool bPairInputs = false;  // inputs A and B linked, the rest alone
  switch (ulRoutingMode) {
    case ROUTING_MODE_MIX_MATRIX:
    case ROUTING_MODE_FREE_ROUTING:
      return;
    case ROUTING_MODE_1X8_XOVER:
      pucOutputPattern = OUTPUTS_UNLINKED;
      break;
    case ROUTING_MODE_2X4_XOVER:
      pucOutputPattern = OUTPUTS_2X4;
      bPairInputs = true;
      break;
    case ROUTING_MODE_4X2_XOVER:
      pucOutputPattern = OUTPUTS_4X2;
      break;
    case ROUTING_MODE_2X3_XOVER_2AUX:
    case ROUTING_MODE_2X3_XOVER:
      pucOutputPattern = OUTPUTS_2X3;
      bPairInputs = true;
      break;
    case ROUTING_MODE_2X2_XOVER_2AUX:
      // Six-output devices only: outputs 7 and 8 keep their bytes.
      if (eLayout != ROUTING_LINKS_4_INPUTS) return;
      vResetLinkGroups(pucInputs, s.ulNumInputs);
      pucInputs[0] = pucInputs[1] = 0x03;
      std::memcpy(pucOutputs, OUTPUTS_2X2_2AUX, sizeof OUTPUTS_2X2_2AUX);
      return;
  }
  vResetLinkGroups(pucInputs, s.ulNumInputs);
  // Must follow the reset, which would split the pair again.
  if (bPairInputs) pucInputs[0] = pucInputs[1] = 0x03;
  std::memcpy(pucOutputs, pucOutputPattern, s.ulNumOutputs);
}

// Merges two groups: with 0x03 on channels 0 and 1 and 0x0C on 2 and 3, joining 0 and 2 writes
// 0x0F to all four.
void vJoinLinkGroups(UCHAR* pucSide, ULONG32 ulCount, ULONG32 ulRow, ULONG32 ulColumn) {
  if (ulRow == ulColumn || ulRow >= ulCount || ulColumn >= ulCount) return;
  const UCHAR ucMerged = static_cast<UCHAR>(pucSide[ulRow] | pucSide[ulColumn]);
  pucSide[ulRow] = ucMerged;
  for (ULONG32 d = 0; d < ulCount; ++d) {
    if (ucMerged & (1u << d)) pucSide[d] = ucMerged;
  }
}

// Takes ulColumn out of its group: with 0x0F on channels 0 to 3, row 0 and column 2, channels 0, 1
// and 3 end at 0x0B and channel 2 at 0x04. The bit is cleared across the whole side, so no other
// byte still names the channel.
void vLeaveLinkGroup(UCHAR* pucSide, ULONG32 ulCount, ULONG32 ulRow, ULONG32 ulColumn) {
  if (ulRow == ulColumn || ulRow >= ulCount || ulColumn >= ulCount) return;
  const UCHAR ucBit = static_cast<UCHAR>(1u << ulColumn);
  pucSide[ulRow] = static_cast<UCHAR>(pucSide[ulRow] & ~ucBit);
  for (ULONG32 d = 0; d < ulCount; ++d) {
    if (!(pucSide[d] & ucBit)) continue;
    pucSide[d] = d == ulColumn ? ucBit : static_cast<UCHAR>(pucSide[d] & ~ucBit);
  }
}

void vResetLinkGroups(UCHAR* pucSide, ULONG32 ulCount) {
  for (ULONG32 d = 0; d < ulCount && d < 8; ++d) pucSide[d] = static_cast<UCHAR>(1u << d);
}

// The mask holds the bits below the channel: for channel 3 it is 0x07, which meets bit 0 of 0x09,
// so channel 3 does not lead. The channel's own bit is not tested, so a byte of 0 counts as
// leading.
bool bLeadsLinkGroup(UCHAR ucLinkByte, ULONG32 ulChannel) {
  if (ulChannel >= 8) return false;
  return (ucLinkByte & ((1u << ulChannel) - 1u)) == 0;
}

const char* pchRoutingModeName(ULONG32 ulRoutingMode) {
  return ulRoutingMode < ROUTING_NUM_MODES ? g_apchRoutingModeNames[ulRoutingMode] : "";
}

// An unknown mode gives an empty text, without the prefix.
std::string strRoutingModeText(ULONG32 ulRoutingMode) {
  if (ulRoutingMode >= ROUTING_NUM_MODES) return std::string();
  return std::string("Routing Mode : ") + g_apchRoutingModeNames[ulRoutingMode];
}
