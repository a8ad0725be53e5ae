#pragma once
// Stand-ins for the glue's output-channel panels until the family's glue
// provides them.
#include "Core/XPTypes.h"

class CBrumoDevice;

namespace BrumoGlue {
bool vOpenOutputChannelFile(CBrumoDevice* pcDevice, ULONG32 ulChannel);
bool bGetSaveOutputChannelPath(CBrumoDevice* pcDevice, ULONG32 ulChannel);
}  // namespace BrumoGlue
