#pragma once
// Firmware images: the header check, the newest image per family file-name
// prefix found in the firmware folder, and the reader that hands an image
// out block by block during an upgrade.
//
// The system object holds one CFirmwareSlots (m_sFirmwareInfo) and fills it
// once at start with vScanFirmwareFolder(folder); each family then reads
// its slot, e.g. m_sFirmwareInfo[FIRMWARE_SLOT_KARVO].ulVersion. Each device
// holds one CFirmwareUpgrade, used under the device's mutex.
#include <string>

#include "Core/XPTypes.h"

// Slots, one per file-name prefix.
enum : ULONG32 {
  FIRMWARE_SLOT_BRUMO = 0,
  FIRMWARE_SLOT_KARVO = 1,
  FIRMWARE_SLOT_SCARN = 2,
  FIRMWARE_SLOT_LURIN = 3,
  FIRMWARE_SLOT_FENDO = 4,
  FIRMWARE_SLOT_PELLIN = 5,
  FIRMWARE_SLOT_OSTRA = 6,
  FIRMWARE_SLOT_MORVANE = 7,
  FIRMWARE_SLOT_TARVEX = 8,
  FIRMWARE_NUM_SLOTS = 9
};

// The header is the first 30 bytes, each read with its bit order reversed.
constexpr ULONG32 FIRMWARE_HEADER_LENGTH = 30;
// Block size the families upgrade with.
constexpr ULONG32 FIRMWARE_BLOCK_SIZE = 512;
// No unit takes an image anywhere near this large; a larger file is refused
// before anything is read.
constexpr unsigned long long FIRMWARE_MAX_IMAGE_BYTES = 64ull << 20;

// The newest image of one prefix. The path means something only while the
// version is above 0.
struct sFirmwareInfo {
  std::wstring strPath;
  ULONG32 ulVersion = 0;
};

// Reads an image's header: false when the file cannot be opened, is not a
// regular file (a FIFO, a device or a folder is refused without waiting), is
// shorter than the header or lacks the signature; otherwise true with the
// version.
bool bReadFirmwareFileHeader(const std::wstring& strPath, ULONG32& ulVersion);

// The version word of an image's header; 0 when the file cannot be read, is
// shorter than the header or lacks the signature (0 means no image).
ULONG32 ulReadFirmwareFileVersion(const std::wstring& strPath);

// The slot whose prefix begins the file name (tried in the order Scarn,
// Karvo, Brumo, Lurin, Fendo, Ostra, Pellin, Morvane, Tarvex; case-sensitive),
// or -1 for none.
LONG32 lFirmwareSlotForFileName(const std::string& strFileName);

// "a.b.c.d" of a decimal-packed version a*10000000 + b*100000 + c*1000 + d.
std::string strFirmwareVersionText(ULONG32 ulVersion);

class CFirmwareSlots {
 public:
  sFirmwareInfo& operator[](ULONG32 ulSlot);
  const sFirmwareInfo& operator[](ULONG32 ulSlot) const;

  // Sets every version to 0, then keeps for each prefix the regular file of
  // the folder with the highest version (the first listed wins a tie). A
  // path that names no directory leaves every version 0. A failure while an
  // entry is handled is traced and the scan goes on.
  void vScanFirmwareFolder(const std::wstring& strFolderPath);

 private:
  sFirmwareInfo m_asInfo[FIRMWARE_NUM_SLOTS];
};

// Reads a whole image into memory and hands it out in fixed-size blocks.
class CFirmwareUpgrade {
 public:
  CFirmwareUpgrade() = default;
  ~CFirmwareUpgrade();
  CFirmwareUpgrade(const CFirmwareUpgrade&) = delete;
  CFirmwareUpgrade& operator=(const CFirmwareUpgrade&) = delete;

  // Closes any image, then loads this one; false (and closed) when the file
  // cannot be opened or read, is not a regular file, is larger than
  // FIRMWARE_MAX_IMAGE_BYTES, or the block size is 0.
  bool bOpen(const std::wstring& strPath, ULONG32 ulBlockSize);
  // Frees the image and clears the path, the flags and the numbers.
  void vClose();
  // Exchanges everything with another reader (an image read elsewhere is
  // put in place without reading under a lock).
  void vSwap(CFirmwareUpgrade& cOther);

  // The next block and its length. After the last (short or empty) block:
  // null and length 0. An image that is a whole number of blocks long ends
  // with a further block of length 0.
  const char* pchGetNextHostDataBlock(ULONG32& ulLength);
  // Blocks handed out so far.
  ULONG32 ulGetNextDataBlockIndex() const { return m_ulBlocksSent; }
  // Block size x blocks handed out x 100 / file length; passes 100 after a
  // short last block. 0 for an empty image.
  float fGetPercentComplete() const;

  bool bIsOpen() const { return m_bOpen; }
  bool bLastBlockSent() const { return m_bLastBlockSent; }
  ULONG32 ulGetBlockSize() const { return m_ulBlockSize; }
  ULONG32 ulGetFileLength() const { return m_ulFileLength; }
  ULONG32 ulGetBlocksSent() const { return m_ulBlocksSent; }
  const std::wstring& strGetFirmwareFile() const { return m_strFirmwareFile; }

  bool m_bOpen = false;
  bool m_bLastBlockSent = false;
  ULONG32 m_ulBlockSize = 0;
  ULONG32 m_ulFileLength = 0;
  ULONG32 m_ulBlocksSent = 0;
  std::wstring m_strFirmwareFile;

 private:
  char* m_pchData = nullptr;
};
