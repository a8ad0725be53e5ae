// Settings transfer: the section, header and name payloads, what a push and a
// pull queue, and the queueing rule.
#include "KarvoFixture.h"

namespace vantor_test {
namespace {

// Compares the bytes and the order of settings-transfer messages with values written out by hand.
// Tests either fetch one message straight from the device through strSection, which leaves the
// queue alone, or let vSync fill the queue and then read back its IDs and payloads. Both helpers
// lock m_cMutex themselves, and it is a std::mutex, so a test must not already hold it when it
// calls them.
class KarvoTransferTest : public CKarvoFixture {
 protected:
  // Takes ownership of the message and deletes it. The string is built with an explicit length
  // because payloads are full of zero bytes that would otherwise cut it short.
  std::string strPayload(CCommsMessage* pc) {
    std::string str(reinterpret_cast<const char*>(pc->pchGetPayload()), pc->ulGetPayloadLength());
    delete pc;
    return str;
  }
  std::string strSection(ULONG32 ulPreset, ULONG32 ulSection, CKarvoDevice* pc = nullptr) {
    if (!pc) pc = m_pcDevice;
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    CCommsMessage* pcMessage = pc->pcGetPresetSetMessage(ulPreset, ulSection);
    EXPECT_TRUE(pcMessage);
    if (!pcMessage) return std::string();
    EXPECT_TRUE(pcMessage->bKeep());
    EXPECT_TRUE(pcMessage->bExpectReply());
    // Only the header, section 125, travels under its own message ID; the numbered sections share
    // 126 and are told apart by the section word in the payload.
    EXPECT_EQ(pcMessage->ulGetMessageID(), ulSection == 125 ? 125u : 126u);
    return strPayload(pcMessage);
  }
  void vSync(ULONG32 ulMode, CKarvoDevice* pc = nullptr) {
    if (!pc) pc = m_pcDevice;
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    // Empties the queue first, so what a test reads back comes from this synchronise alone.
    pc->vClearMessageQueue();
    pc->vSynchroniseSettings(ulMode);
  }
};

TEST_F(KarvoTransferTest, SectionPayloads) {
  CKarvoProcObjs& c = m_pcDevice->m_cCurrentProcObjs;
  c.m_cGain[0].m_lGain = -100;
  c.m_cGain[0].m_ucFlags = 1;
  CFilterObj& f = c.m_cInputPEQ[0][0];
  f.m_ulFrequency = 100000;
  f.m_lGain = -300;
  f.m_ulQ = 200;
  f.m_ulType = 0;
  f.m_ucBypass = 1;
  const std::string str0 = strSection(0, 0);
  // Three words lead the data: preset, section and byte count. The 44 bytes compared below are
  // those 12 plus two 16-byte blocks, gain and first PEQ band. Values are little-endian
  // hundredths, so 100000 is 1 kHz and goes out as A0 86 01 00.
  ASSERT_EQ(str0.size(), 12u + 976);
  EXPECT_EQ(strToHex(str0.substr(0, 44)),
            strToHex(strHex("00 00 00 00"                                        // preset 0: current settings
                            "00 00 00 00"                                        // section 0
                            "D0 03 00 00"                                        // 976 data bytes
                            "9C FF FF FF 00 00 00 00 00 00 00 00 01 00 00 00"    // input A gain block, muted
                            "A0 86 01 00 D4 FE FF FF C8 00 00 00 00 01 00 00"))); // band 1: 1 kHz, -3 dB, Q 2, bypassed
  // Section 1: output 1's crossover blocks follow its crosspoints and PEQ bands.
  const std::string str1 = strSection(0, 1);
  // Skips the 12-byte lead, four crosspoints and eight PEQ bands of 16 bytes each, landing on byte
  // 204. The test sets none of the crossover values, so these are the defaults.
  EXPECT_EQ(strToHex(str1.substr(12 + 4 * 16 + 8 * 16, 16)),
            strToHex(strHex("E8 03 00 00 6C 00 00 00"     // high-pass: 10 Hz, type 108, in circuit
                            "80 84 1E 00 D0 01 00 00")));  // low-pass: 20 kHz, type 208, bypassed
  // Section 3: output 1's gain, limiter and delay blocks.
  CKarvoProcObjs& o = m_pcDevice->m_cCurrentProcObjs;
  // Channels 0 to 3 are the inputs, so index 4 is output 1; the limiter array holds outputs only
  // and starts at 0 for the same output.
  o.m_cGain[4].m_lGain = -50;
  o.m_cGain[4].m_ucFlags = 2;
  CLimiterObj& l = o.m_cLimiter[0];
  // The threshold is sent relative to the reference level, so this arrives as -100 whatever the
  // reference is.
  l.m_lThreshold = l.m_lReferenceLevel - 100;
  l.m_ulAttack = 1000;
  l.m_ulReleaseMultiple = 8;
  l.m_lClipThreshold = 300;
  l.m_ulClipReleaseMultiple = 4;
  l.m_ulAuto = 1;
  o.m_cDelay[4].m_ulDelay = 500;
  const std::string strDyn = strSection(0, 3);
  // One output takes 56 bytes: 16 for gain, 28 for the limiter and 12 for delay. Eight of them
  // make the 448 in the length word.
  EXPECT_EQ(strToHex(strDyn.substr(0, 12 + 56)),
            strToHex(strHex("00 00 00 00 03 00 00 00 C0 01 00 00"              // preset 0, section 3, 448 bytes
                            "CE FF FF FF 00 00 00 00 00 00 00 00 02 00 00 00"  // gain -0.5 dB, inverted
                            "9C FF FF FF E8 03 00 00 08 00 00 00 2C 01 00 00"  // limiter -1 dB from the reference,
                            "04 00 00 00 01 00 00 00 00 00 00 00"              //   1 ms, x8, clip 3 dB, x4, auto
                            "F4 01 00 00 00 00 00 00 00 00 00 00")));          // delay 0.5 ms
  for (ULONG32 s : {1u, 2u}) {
    const std::string str = strSection(0, s);
    ASSERT_EQ(str.size(), 12u + 1184) << s;
    EXPECT_EQ(str.substr(4, 8), strWord(s) + strWord(1184));
  }
  // Section 3 carries eight outputs on a six-output type too.
  CKarvoDevice* pcSix = pcAdd(206);
  // The used flags count from 0 while messages number stored presets from 1, so index 2 is preset
  // 3.
  pcSix->m_ucPresetUsed[2] = 1;
  const std::string str3 = strSection(3, 3, pcSix);
  EXPECT_EQ(str3.substr(0, 12), strWord(3) + strWord(3) + strWord(448));
  EXPECT_EQ(str3.size(), 12u + 448);

  vKarvoPutName(m_pcDevice->m_sPresetMemoryInfo[6].ucPresetName, 64, "Seven");
  const std::string strHeader = strSection(7, 125);
  // A header has no section word: preset and length take 8 bytes, followed by 256 of data.
  ASSERT_EQ(strHeader.size(), 264u);
  EXPECT_EQ(strHeader.substr(0, 13), strWord(7) + strWord(256) + "Seven");
  EXPECT_EQ(strHeader.substr(8 + 208, 4), strWord(96000));
  // Locked only now, since the strSection calls above each take the same mutex.
  std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
  // There is no section 4, and asking for it gives a null pointer instead of an empty message.
  EXPECT_EQ(m_pcDevice->pcGetPresetSetMessage(0, 4), nullptr);
}

TEST_F(KarvoTransferTest, DeviceNamePayload) {
  struct SCase {
    std::string strName;
    std::string strExpected;
  };
  // The name field is always 50 bytes (0x32) after its length word. Ten characters get 40 zeros of
  // padding, and 60 are cut to 49 so that a terminator still fits.
  const SCase asCases[] = {
      {"Stage Left", strHex("32 00 00 00") + "Stage Left" + std::string(40, '\0')},
      {std::string(60, 'x'), strHex("32 00 00 00") + std::string(49, 'x') + std::string(1, '\0')},
  };
  for (const SCase& s : asCases) {
    m_pcDevice->vSetName(s.strName);
    vClearQueue();
    {
      std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
      m_pcDevice->vSendDeviceName();
    }
    ASSERT_EQ(cQueueIDs(), (std::vector<ULONG32>{113}));
    EXPECT_EQ(strToHex(strQueuedPayload(0)), strToHex(s.strExpected));
  }
}

TEST_F(KarvoTransferTest, PushAndPullOrder) {
  m_pcDevice->m_ucPresetUsed[2] = 1;
  m_pcDevice->m_ucPresetUsed[40] = 1;  // beyond the 30 the unit is sent
  vSync(1);
  const std::vector<ULONG32> cPush = {113, 125, 126, 126, 126, 126, 104, 124, 125, 126, 126, 126, 126};
  EXPECT_EQ(cQueueIDs(), cPush);
  // Entry 8 is the second 125: one name, five messages of current settings, then 104 and 124 come
  // before it.
  EXPECT_EQ(strQueuedPayload(8).substr(0, 4), strWord(3));  // preset 3 after the current settings

  vSync(0);
  std::vector<ULONG32> cPull = {104, 119};
  for (int c = 0; c < 12; ++c) cPull.push_back(104);
  cPull.push_back(118);
  EXPECT_EQ(cQueueIDs(), cPull);
  std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
  EXPECT_EQ(m_pcDevice->pcGetQueuedMessage(0)->lGetChannel(), -1);
  // Entries 2 to 13 ask for channels 0 to 11, four inputs and eight outputs. They share ID 104 yet
  // all stay queued, as each names a different channel.
  for (size_t n = 2; n < 14; ++n) {
    EXPECT_EQ(m_pcDevice->pcGetQueuedMessage(n)->lGetChannel(), static_cast<LONG32>(n - 2));
    EXPECT_EQ(m_pcDevice->pcGetQueuedMessage(n)->lGetSubIndex(), -1);
  }
}

TEST_F(KarvoTransferTest, LockedSettingsAreNotPushedToOldFirmware) {
  struct SCase {
    ULONG32 ulFirmware;
    bool bPushes;
  };
  // The first two cases sit either side of the firmware limit; a version of 0 counts as supporting
  // locks.
  for (const SCase& s : {SCase{600371, false}, SCase{600372, true}, SCase{0, true}}) {
    SCOPED_TRACE(s.ulFirmware);
    m_cPlatform.vClearNotes();
    CKarvoDevice* pc = pcAdd(201);
    pc->m_sDeviceInfo.ulFirmwareVersion = s.ulFirmware;
    pc->m_ucPresetUsed[11] = 1;
    // The lock is in stored preset 12, not the current settings, and still stops the whole push:
    // not even the name message, 113, leads the queue.
    pc->m_cPresetProcObjs[11].m_cLimiter[0].m_ucLock = 0x80;
    vSync(1, pc);
    EXPECT_EQ(cQueueIDs(pc).front(), s.bPushes ? 113u : 104u);
    m_cPlatform.ulDrain();
    size_t ulWarnings = 0;
    for (const std::string& str : m_cPlatform.cNotes())
      if (str.find("Cannot load locked settings into this firmware version") != std::string::npos) ++ulWarnings;
    EXPECT_EQ(ulWarnings, s.bPushes ? 0u : 1u);
    EXPECT_EQ(pc->bLockedSettingsSupported(), s.bPushes);
  }
}

TEST_F(KarvoTransferTest, RepeatedEditLeavesOneMessageAndSectionsAreKept) {
  CTraceCapture cTrace;
  std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
  for (LONG32 lGain : {-100, -200}) {
    CParam cParam = CParam::cMakeGain(CParamRef(m_pcDevice->ulGetDeviceID(), 5, 0, 0, 0, 0), lGain);
    m_pcDevice->vAddCommsMessage(m_pcDevice->m_cCurrentProcObjs.m_cGain[5].pcSetParameter(&cParam, true));
  }
  // The second edit of channel 5 replaces the first, so one message remains and carries the later
  // gain, -200.
  ASSERT_EQ(m_pcDevice->ulGetQueueLength(), 1u);
  EXPECT_EQ(lXPGetLONG32(m_pcDevice->pcGetQueuedMessage(0)->pchGetPayload()), -200);
  EXPECT_TRUE(cTrace.bContains("vAddCommsMessage - repeat message deleted"));
  m_pcDevice->vAddCommsMessage(m_pcDevice->pcGetPresetSetMessage(0, 1));
  m_pcDevice->vAddCommsMessage(m_pcDevice->pcGetPresetSetMessage(0, 1));
  // Two identical section messages both stay, because they are marked to be kept: one gain plus
  // two sections makes three.
  EXPECT_EQ(m_pcDevice->ulGetQueueLength(), 3u);
}

TEST_F(KarvoTransferTest, CalibrationPayload) {
  // Members not set here are expected to go out as zero.
  KarvoCalInfo s;
  s.ulFirst = 1;
  s.lInput[3] = -2;
  s.lOutput[7] = 3;
  s.ulSerialNumber = 0x00BC614E;
  {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->vSetCalInfo(s);
  }
  ASSERT_EQ(cQueueIDs(), (std::vector<ULONG32>{129}));
  EXPECT_EQ(strToHex(strQueuedPayload(0)),
            strToHex(strHex("01 00 00 00"                                     // first word
                            "00 00 00 00 00 00 00 00 00 00 00 00 FE FF FF FF" // inputs A-D
                            "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                            "00 00 00 00 00 00 00 00 00 00 00 00 03 00 00 00" // outputs 1-8
                            "00 00 00 00"                                     // spare
                            "4E 61 BC 00")));                                 // serial number 12345678
  EXPECT_NE(m_pcDevice->strGetDeviceInfoText().find("Serial Number : 12345678\n"), std::string::npos);
}

}  // namespace
}  // namespace vantor_test
