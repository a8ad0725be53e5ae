/*
 * Plays a Karvo unit with four inputs and eight outputs, keeping its settings in m_sModel and
 * turning them into the channel reports, gain and mute tables a client reads. The engine hands
 * incoming frames to bAnswer, which either adds a reply and returns true, or changes the model and
 * returns false so that the engine acknowledges. The bSend methods push frames out on command.
 * Both directions share the model, which the engine's mutex guards. Channel numbers run from 0 to
 * 3 for inputs and from 4 to 11 for outputs.
 */
#include "support/SimulatedKarvoUnit.h"

#include "Core/Devices/DSPSettingsBlock.h"

#include <cmath>
#include <cstring>

#include "Core/CommsMessage.h"

namespace vantor_test {

namespace {

// Chooses the limiter reference in the constructor; a type not in this list gets one of the other
// two values there.
bool bAmplifier(ULONG32 ulType) {
  for (ULONG32 u : {206, 207, 210, 211, 213, 214, 221, 222, 225, 228, 230, 231, 232, 233, 236, 237, 242, 243})
    if (u == ulType) return true;
  return false;
}

}  // namespace

// Offsets follow from the field widths: six PEQ bands of 18 bytes from 14 reach 122, where the
// compressor starts, and two DEQ blocks of 43 from 162 end at 248, the whole report. A change to
// one width moves everything after it. Bytes no writer touches keep the zero they were filled
// with.
std::string strKarvoInputReport(const CKarvoProcObjs& c, ULONG32 i, LONG32 lCompRef) {
  std::string str(248, '\0');
  SReportWriter w{str};
  w.vGain(0, c.m_cGain[i]);
  for (ULONG32 b = 0; b < 6; ++b) w.vPEQ(14 + 18 * b, c.m_cInputPEQ[i][b]);
  w.vCompressor(122, c.m_cCompressor[i], lCompRef);
  w.vWord(143, c.m_cDelay[i].m_ulDelay);
  w.vWord(147, c.m_cDelay[i].m_ulSecondDelay);
  w.vXover(152, c.m_cInputHPF[i]);
  for (ULONG32 b = 0; b < 2; ++b) w.vDEQ(162 + 43 * b, c.m_cInputDEQ[i][b], lCompRef, 18);
  return str;
}

// The matrix is indexed input first, so one report gathers a column: the four crosspoints feeding
// output o, 14 bytes each, in bytes 0 to 55. Eight PEQ bands from 56 end at 200, and the DEQ pair
// from 220 ends at 306.
std::string strKarvoOutputReport(const CKarvoProcObjs& c, ULONG32 o, LONG32 lCompRef, LONG32 lLimRef) {
  std::string str(354, '\0');
  SReportWriter w{str};
  for (ULONG32 i = 0; i < 4; ++i) w.vGain(14 * i, c.m_cMatrixGain[i][o]);
  for (ULONG32 b = 0; b < 8; ++b) w.vPEQ(56 + 18 * b, c.m_cOutputPEQ[o][b]);
  w.vXover(200, c.m_cOutputHPF[o]);
  w.vXover(210, c.m_cOutputLPF[o]);
  for (ULONG32 b = 0; b < 2; ++b) w.vDEQ(220 + 43 * b, c.m_cOutputDEQ[o][b], lCompRef, 18);
  // Gains and delays each sit in one array over both sides, inputs first, so output 2 is entry 6.
  w.vGain(306, c.m_cGain[4 + o]);
  w.vLimiter(320, c.m_cLimiter[o], lLimRef);
  w.vWord(345, c.m_cDelay[4 + o].m_ulDelay);
  w.vByte(353, c.m_cDelay[4 + o].m_ucLock);
  return str;
}

void vKarvoDemoSettings(SKarvoUnitModel& m) {
  const char* apch[12] = {"Vocal", "Guitar", "Keys", "Track", "Main L", "Main R", "Sub L", "Sub R",
                          "Fill L", "Fill R", "Mon 1", "Mon 2"};
  for (int c = 0; c < 12; ++c) vKarvoPutName(m.sCurrentHeader.ucChannelNames[c], KARVO_CHANNEL_NAME_SIZE, apch[c]);
  vKarvoPutName(m.sCurrentHeader.ucPresetName, KARVO_PRESET_NAME_SIZE, "Evening Show");
  m.sInfo.ucCurrentPreset = 1;
  // The filters as a unit leaves them at reset: bands spread over the range.
  const ULONG32 aulFreqs[KARVO_NUM_OUTPUT_PEQ] = {6350, 12500, 25000, 50000, 100000, 200000, 400000, 800000};
  // The inputs take the leading KARVO_NUM_INPUT_PEQ entries of aulFreqs, so that count must not
  // exceed KARVO_NUM_OUTPUT_PEQ.
  for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) {
    for (ULONG32 b = 0; b < KARVO_NUM_INPUT_PEQ; ++b) m.cCurrent.m_cInputPEQ[i][b].vSetDefaultsAtFreq(aulFreqs[b]);
    m.cCurrent.m_cInputHPF[i].vSetHPFDefaults();
  }
  for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) {
    for (ULONG32 b = 0; b < KARVO_NUM_OUTPUT_PEQ; ++b) m.cCurrent.m_cOutputPEQ[o][b].vSetDefaultsAtFreq(aulFreqs[b]);
    m.cCurrent.m_cOutputHPF[o].vSetHPFDefaults();
    m.cCurrent.m_cOutputLPF[o].vSetLPFDefaults();
  }
  m.cCurrent.m_cGain[2].m_ucFlags = 0x1;  // input C muted
  m.cCurrent.m_cGain[5].m_lGain = -600;
  // Output o takes input o % 4 at gain 0 and the other three at -4500, so outputs 1 and 5 both
  // carry input 1.
  for (int i = 0; i < 4; ++i)
    for (int o = 0; o < 8; ++o) m.cCurrent.m_cMatrixGain[i][o].m_lGain = (i == o % 4) ? 0 : -4500;
  m.cCurrent.m_cInputPEQ[0][2].m_lGain = 450;
  m.cCurrent.m_cOutputPEQ[0][3].m_lGain = -600;
  m.ucUsed[0] = m.ucUsed[3] = 1;
  vKarvoPutName(m.sPresetHeader[0].ucPresetName, KARVO_PRESET_NAME_SIZE, "Evening Show");
  vKarvoPutName(m.sPresetHeader[3].ucPresetName, KARVO_PRESET_NAME_SIZE, "Matinee");
}

// Words 0 to 15 hold four per input, 16 to 23 the gain reduction of each output, 24 to 31 the
// output levels, and 32 to 47 a pair per output. The words depend on t alone, so the same moment
// gives the same picture.
std::vector<ULONG32> cKarvoDemoMeterWords(double t) {
  std::vector<ULONG32> c(48, 0);
  // 0 dB is 1 << 23, and -20 dB is a tenth of that: 838860 once the cast drops the fraction.
  auto ulLevel = [](double dB) { return static_cast<ULONG32>(std::ldexp(std::pow(10.0, dB / 20.0), 23)); };
  for (int i = 0; i < 4; ++i) {
    // Swings between -32 and -4 dB; the added i * 0.9 keeps the channels from moving together.
    const double dB = -18.0 + 14.0 * std::sin(t * 1.3 + i * 0.9);
    c[4 * i] = ulLevel(dB);
    c[4 * i + 1] = static_cast<ULONG32>(static_cast<LONG32>(std::ldexp(std::pow(10.0, -3.0 / 20.0), 23)));
    c[4 * i + 2] = c[4 * i + 3] = ulLevel(-2.0);
  }
  for (int o = 0; o < 8; ++o) {
    const double dB = -20.0 + 16.0 * std::sin(t * 0.7 + o * 0.6);
    c[24 + o] = ulLevel(dB);
    // Gain reduction: 0 dB is 1 << 24.
    const double dReduction = (o == 2 || o == 5) ? -4.0 - 2.0 * std::sin(t + o) : 0.0;
    // Indexes 2 and 5 range from -6 to -2 dB; the other outputs have a factor of 1 and so get
    // exactly 1 << 24.
    c[16 + o] = static_cast<ULONG32>(std::ldexp(std::pow(10.0, dReduction / 20.0), 24));
    c[32 + 2 * o] = c[33 + 2 * o] = ulLevel(-1.0);
  }
  return c;
}

CSimulatedKarvoUnit::CSimulatedKarvoUnit(const std::string& strAddress, unsigned short usUnitPort,
                                         unsigned short usDiscoveryPort, ULONG32 ulDeviceType,
                                         const std::vector<UCHAR>& cMAC)
    : m_ulType(ulDeviceType),
      m_cMAC(cMAC),
      m_cEngine(strAddress, usUnitPort, usDiscoveryPort, ulDeviceType, cMAC, *this) {
  // vSetMAC gets only a pointer, and the gain and mute reports read six bytes from this vector, so
  // a short address is padded with zeros and a long one cut first.
  m_cMAC.resize(6);
  // Type 216 uses 1000 for both references. Another type takes 2200 here and, if bAmplifier lists
  // it, 1400 for the limiter: type 206 ends with 2200 and 1400.
  m_lCompressorRef = ulDeviceType == 216 ? 1000 : 2200;
  m_lLimiterRef = bAmplifier(ulDeviceType) ? 1400 : (ulDeviceType == 216 ? 1000 : 2200);
  // The unit's own state: its name, MAC, a firmware version, references.
  vKarvoPutName(m_sModel.sInfo.ucDeviceName, KARVO_DEVICE_NAME_SIZE, "Unit " + strAddress);
  m_sModel.sInfo.vSetMAC(m_cMAC.data());
  m_sModel.sInfo.ulFirmwareVersion = 60040000;
  m_sModel.sInfo.ulSampleRate = 48000;
  // The channel reports pass the same two references to the writer, so objects and reports must
  // agree on them. DEQ blocks on both sides follow the compressor reference, not the limiter's.
  auto vRefs = [this](CKarvoProcObjs& c) {
    for (auto& k : c.m_cCompressor) k.vSetReferenceLevel(m_lCompressorRef);
    for (auto& l : c.m_cLimiter) l.vSetReferenceLevel(m_lLimiterRef);
    for (auto& a : c.m_cInputDEQ)
      for (auto& d : a) d.vSetReferenceLevel(m_lCompressorRef);
    for (auto& a : c.m_cOutputDEQ)
      for (auto& d : a) d.vSetReferenceLevel(m_lCompressorRef);
  };
  vRefs(m_sModel.cCurrent);
  // Presets need the references too, because a recall copies their settings over the current ones.
  for (CKarvoProcObjs& c : m_sModel.cPresets) vRefs(c);
  m_sModel.sCurrentHeader.vSetDefaultLinkMasks();
  // Comes last, once the name, MAC, version, rate and references are in the model.
  m_cEngine.vRefreshDiscoveryPayload();
}

SKarvoUnitModel CSimulatedKarvoUnit::sModel() { return tCopyUnitModel(m_cEngine, m_sModel); }

std::string CSimulatedKarvoUnit::strDeviceInfoPayload() { return strDSPDeviceInfoPayload(m_ulType, m_sModel); }

// Runs with the engine's mutex held, so it works on the model directly and must not take that lock
// again.
bool CSimulatedKarvoUnit::bAnswer(const SUnitFrame& s, std::vector<std::string>& cReplies) {
  SKarvoUnitModel& m = m_sModel;
  if (s.lChannel >= 0) {
    const ULONG32 c = static_cast<ULONG32>(s.lChannel);
    // Sub-index -1 means the channel as a whole rather than one of its objects. Channel 6, for
    // example, gives the report of output 2.
    if (s.lSubIndex == -1 && s.ulMessageID == GET_DEVICE_INFO) {
      cReplies.push_back(CSimulatedDSPUnit::strReplyTo(
          s, c < 4 ? strKarvoInputReport(m.cCurrent, c, m_lCompressorRef)
                   : strKarvoOutputReport(m.cCurrent, c - 4, m_lCompressorRef, m_lLimiterRef)));
      return true;
    }
    return bApplyDSPGainEdit(s, m.cCurrent, cReplies);  // false: acknowledged
  }
  if (s.ulMessageID == SET_SAMPLE_RATE && s.strPayload.size() >= 4) {
    const ULONG32 ulRate = ulXPGetULONG32(reinterpret_cast<const UCHAR*>(s.strPayload.data()));
    // Another rate leaves the model as it was, yet the frame is still acknowledged.
    if (ulRate == 48000 || ulRate == 96000) m.sInfo.ulSampleRate = ulRate;
    return false;  // acknowledged
  }
  // Nothing is returned from this step, so a store or recall frame still goes on to the handler
  // below, which settles the reply.
  vTakeFourInputStoreOrRecall(s, m, KARVO_MAX_INPUTS, KARVO_MAX_OUTPUTS,
                              [](CKarvoProcObjs& t, const CKarvoProcObjs& f, ULONG32 ulFlags) {
                                // inputs (0x2), crosspoints (0x4), outputs (0x8)
                                if (!(ulFlags & 0x2)) vCopyDSPRecalledInputs(t, f);
                                // A set bit holds its group back: with flags 0x6 the inputs and
                                // crosspoints of t stay and the outputs come from f.
                                if (!(ulFlags & 0x4))
                                  for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i)
                                    for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o)
                                      t.m_cMatrixGain[i][o] = f.m_cMatrixGain[i][o];
                                if (!(ulFlags & 0x8)) vCopyDSPRecalledOutputs(t, f);
                              });
  return bAnswerDSPDeviceFrame(
      s, m, 4,
      [](const CKarvoProcObjs& c, ULONG32 ulSection, UCHAR* pucOut, ULONG32 ulSpace) {
        return ulWriteKarvoSection(c, ulSection, 4, pucOut, ulSpace);
      },
      [](CKarvoProcObjs& c, ULONG32 ulSection, const UCHAR* pucIn, ULONG32 n) {
        return bReadKarvoSection(c, ulSection, 4, pucIn, n);
      },
      cReplies);  // false: the engine answers the rest
}

bool CSimulatedKarvoUnit::bSendMeters(ULONG32 ulWord, bool bWithErrorCount, ULONG32 ulErrors) {
  // The error count adds one word and eight zero words after it, making 57 in all, or 228 bytes.
  std::vector<ULONG32> c(48, ulWord);
  if (bWithErrorCount) {
    c.push_back(ulErrors);
    c.resize(c.size() + 8, 0);
  }
  return m_cEngine.bSendMeterWords(c, c.size());
}

bool CSimulatedKarvoUnit::bSendMeterWords(const std::vector<ULONG32>& cWords) {
  return m_cEngine.bSendMeterWords(cWords, 48);
}

bool CSimulatedKarvoUnit::bSendRecall(ULONG32 ulSlot) {
  // Sends the slot number without changing m_sModel here; a test that wants the settings to follow
  // can use vEdit.
  return m_cEngine.bSendDeviceFrame(RECALL_PRESET, strWord(ulSlot));
}

bool CSimulatedKarvoUnit::bSendGains() {
  std::string str;
  {
    // The lock covers the building of the string, so all gains come from one state of the model,
    // and is released before the send.
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    str = strWord(m_ulType) + std::string(reinterpret_cast<const char*>(m_cMAC.data()), 6) + std::string(2, '\0') +
          strWord(44);
    for (ULONG32 c = 0; c < 12; ++c) str += strWord(static_cast<ULONG32>(m_sModel.cCurrent.m_cGain[c].m_lGain));
    // Crosspoints go out grouped by output: output 2 from input 1 is gain 12 + 2 * 4 + 1 = 21 of
    // the 44 counted above.
    for (ULONG32 o = 0; o < 8; ++o)
      for (ULONG32 i = 0; i < 4; ++i) str += strWord(static_cast<ULONG32>(m_sModel.cCurrent.m_cMatrixGain[i][o].m_lGain));
  }
  return m_cEngine.bSendDeviceFrame(CONTROL_PANEL_GET_GAINS, str);
}

bool CSimulatedKarvoUnit::bSendMutes() {
  std::string str;
  {
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    // Six zero bytes and no count word follow the MAC, so the entries start at byte 16, as the
    // gains do in the other report.
    str = strWord(m_ulType) + std::string(reinterpret_cast<const char*>(m_cMAC.data()), 6) + std::string(6, '\0');
    // One byte per channel carrying bit 0 of the flags; the other flag bits are masked off.
    for (ULONG32 c = 0; c < 12; ++c) str += static_cast<char>(m_sModel.cCurrent.m_cGain[c].m_ucFlags & 1);
    for (ULONG32 o = 0; o < 8; ++o)
      for (ULONG32 i = 0; i < 4; ++i) str += static_cast<char>(m_sModel.cCurrent.m_cMatrixGain[i][o].m_ucFlags & 1);
  }
  return m_cEngine.bSendDeviceFrame(CONTROL_PANEL_GET_MUTES, str);
}

}  // namespace vantor_test
