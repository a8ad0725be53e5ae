/*
 * Finds firmware images in a folder and serves an image in blocks. The scan maps a file name to a
 * slot by its prefix, reads the version from the bit-reversed header and keeps the highest version
 * per slot, with 0 standing for no image. The upgrade reader is independent of the scan: bOpen
 * loads a whole file into memory, then pchGetNextHostDataBlock walks it by a block counter until a
 * block shorter than the block size has gone out. Both open files through the same helper, which
 * accepts regular files only.
 */
#include "Core/FirmwareImage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <cstdio>
#include <exception>
#include <utility>

#include "Core/XPAssert.h"
#include "Core/XPFileReplace.h"
#include "Core/XPString.h"
#include "Core/XPTrace.h"

namespace {

// Moves the lowest bit of uc to the bottom of ucOut eight times, so the first bit taken ends on
// top: 0x01 becomes 0x80 and 0x7B becomes 0xDE.
UCHAR ucReverseBits(UCHAR uc) {
  UCHAR ucOut = 0;
  for (int i = 0; i < 8; ++i) {
    ucOut = static_cast<UCHAR>((ucOut << 1) | (uc & 1));
    uc = static_cast<UCHAR>(uc >> 1);
  }
  return ucOut;
}

// Prefixes in the order they are tried, with their slots.
struct SPrefix {
  const char* pchPrefix;
  ULONG32 ulSlot;
};
// No prefix here begins another, so at most one can match a name. If two ever overlap, the longer
// has to come first.
const SPrefix PREFIXES[] = {
    {"Scarn", FIRMWARE_SLOT_SCARN},   {"Karvo", FIRMWARE_SLOT_KARVO},     {"Brumo", FIRMWARE_SLOT_BRUMO},
    {"Lurin", FIRMWARE_SLOT_LURIN},   {"Fendo", FIRMWARE_SLOT_FENDO},     {"Ostra", FIRMWARE_SLOT_OSTRA},
    {"Pellin", FIRMWARE_SLOT_PELLIN}, {"Morvane", FIRMWARE_SLOT_MORVANE}, {"Tarvex", FIRMWARE_SLOT_TARVEX},
};

// A regular file opened for reading (a FIFO, a device or a folder is refused
// without waiting), with its status; null for anything else.
FILE* pOpenRegularFile(const std::wstring& strPath, struct stat& sStat) {
  const int iFile = iXPOpenRegularFile(CFileSystemPath(strPath).pchGet());
  if (iFile < 0) return nullptr;
  // Once fdopen succeeds the stream owns the descriptor and fclose releases it; when fstat or
  // fdopen fails it is still ours and is closed below.
  FILE* pFile = fstat(iFile, &sStat) == 0 ? fdopen(iFile, "rb") : nullptr;
  if (!pFile) close(iFile);
  return pFile;
}

}  // namespace

bool bReadFirmwareFileHeader(const std::wstring& strPath, ULONG32& ulVersion) {
  ulVersion = 0;
  struct stat sStat;
  FILE* pFile = pOpenRegularFile(strPath, sStat);
  if (!pFile) return false;
  UCHAR aucHeader[FIRMWARE_HEADER_LENGTH];
  const size_t ulRead = fread(aucHeader, 1, sizeof aucHeader, pFile);
  fclose(pFile);
  if (ulRead < sizeof aucHeader) return false;
  // Reversed before the signature is compared, so in the file itself the four signature bytes are
  // 0x7B 0x8A 0xFF 0x00.
  for (UCHAR& uc : aucHeader) uc = ucReverseBits(uc);
  if (aucHeader[0] != 0xDE || aucHeader[1] != 0x51 || aucHeader[2] != 0xFF || aucHeader[3] != 0x00) return false;
  // Lowest byte first: reversed bytes 0x80 0x96 0x98 0x00 give 0x00989680, which is 10000000,
  // shown as 1.0.0.0.
  ulVersion = static_cast<ULONG32>(aucHeader[20]) | (static_cast<ULONG32>(aucHeader[21]) << 8) |
              (static_cast<ULONG32>(aucHeader[22]) << 16) | (static_cast<ULONG32>(aucHeader[23]) << 24);
  return true;
}

ULONG32 ulReadFirmwareFileVersion(const std::wstring& strPath) {
  ULONG32 ulVersion = 0;
  return bReadFirmwareFileHeader(strPath, ulVersion) ? ulVersion : 0;
}

LONG32 lFirmwareSlotForFileName(const std::string& strFileName) {
  for (const SPrefix& s : PREFIXES) {
    // A name shorter than the prefix compares unequal, so it needs no length check.
    if (strFileName.compare(0, std::char_traits<char>::length(s.pchPrefix), s.pchPrefix) == 0) {
      return static_cast<LONG32>(s.ulSlot);
    }
  }
  return -1;
}

std::string strFirmwareVersionText(ULONG32 ulVersion) {
  char ach[48];
  snprintf(ach, sizeof ach, "%u.%u.%u.%u", ulVersion / 10000000, ulVersion % 10000000 / 100000,
           ulVersion % 100000 / 1000, ulVersion % 1000);
  return ach;
}

sFirmwareInfo& CFirmwareSlots::operator[](ULONG32 ulSlot) {
  XP_ASSERT(ulSlot < FIRMWARE_NUM_SLOTS);
  return m_asInfo[ulSlot];
}

const sFirmwareInfo& CFirmwareSlots::operator[](ULONG32 ulSlot) const {
  XP_ASSERT(ulSlot < FIRMWARE_NUM_SLOTS);
  return m_asInfo[ulSlot];
}

void CFirmwareSlots::vScanFirmwareFolder(const std::wstring& strFolderPath) {
  namespace fs = boost::filesystem;
  // Only the versions are reset. Paths from an earlier scan stay behind and are void while their
  // version is 0.
  for (sFirmwareInfo& s : m_asInfo) s.ulVersion = 0;

  const CFileSystemPath cFolder(strFolderPath);
  const fs::path cPath(cFolder.pchGet());
  boost::system::error_code ec;
  if (strFolderPath.empty() || !fs::is_directory(cPath, ec) || ec) return;

  fs::directory_iterator it(cPath, ec);
  if (ec) {
    vXPTrace("Exception caught : %s\n", ec.message().c_str());
    return;
  }
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) {
      // The listing itself failed: nothing further can be walked.
      vXPTrace("Exception caught : %s\n", ec.message().c_str());
      return;
    }
    try {
      // This overload throws when the status cannot be read; the handler below then skips just
      // this entry.
      if (!fs::is_regular_file(it->path())) continue;
      const std::string strName = it->path().filename().string();
      const LONG32 lSlot = lFirmwareSlotForFileName(strName);
      if (lSlot < 0) continue;
      const std::wstring strFile = strFolderPath + L"/" + wstrFromUTF8(strName);
      const ULONG32 ulVersion = ulReadFirmwareFileVersion(strFile);
      sFirmwareInfo& s = m_asInfo[lSlot];
      // Strictly greater also drops files without a valid header, since their version 0 cannot
      // exceed the starting 0.
      if (ulVersion > s.ulVersion) {
        s.ulVersion = ulVersion;
        s.strPath = strFile;
      }
    } catch (const std::exception& e) {
      vXPTrace("Exception caught : %s\n", e.what());
    }
  }
  // A failed increment can leave the iterator at the end, which stops the loop before the check
  // inside it sees the error.
  if (ec) vXPTrace("Exception caught : %s\n", ec.message().c_str());
}

CFirmwareUpgrade::~CFirmwareUpgrade() { vClose(); }

// Deleting null does nothing, so this may run on a reader that was never opened or is already
// closed; bOpen relies on that for its first step and its failure paths.
void CFirmwareUpgrade::vClose() {
  delete[] m_pchData;
  m_pchData = nullptr;
  m_strFirmwareFile.clear();
  m_bOpen = false;
  m_bLastBlockSent = false;
  m_ulBlockSize = 0;
  m_ulFileLength = 0;
  m_ulBlocksSent = 0;
}

bool CFirmwareUpgrade::bOpen(const std::wstring& strPath, ULONG32 ulBlockSize) {
  vClose();
  // A zero block size would hand out empty blocks for ever.
  if (ulBlockSize == 0) return false;
  m_strFirmwareFile = strPath;
  m_ulBlockSize = ulBlockSize;
  m_ulBlocksSent = 0;
  m_bLastBlockSent = false;

  struct stat sStat;
  FILE* pFile = pOpenRegularFile(strPath, sStat);
  if (!pFile) {
    vClose();
    return false;
  }
  // Refused before reading: memory is taken only for an image a unit can take.
  if (sStat.st_size < 0 || static_cast<unsigned long long>(sStat.st_size) > FIRMWARE_MAX_IMAGE_BYTES) {
    vXPTrace("Firmware file too large (%lld bytes)\n", static_cast<long long>(sStat.st_size));
    fclose(pFile);
    vClose();
    return false;
  }
  // The size check above keeps the length within 32 bits, so the cast loses nothing.
  const ULONG32 ulLength = static_cast<ULONG32>(sStat.st_size);
  // An empty file opens too. Its one block has length 0 but a non-null pointer, unlike the null
  // returned after it.
  char* pchData = new char[ulLength ? ulLength : 1];
  const size_t ulRead = ulLength ? fread(pchData, 1, ulLength, pFile) : 0;
  fclose(pFile);
  if (ulRead != ulLength) {
    // Cut short while reading: never send part of an image as if whole.
    delete[] pchData;
    vClose();
    return false;
  }
  // The members take the buffer only after a complete read; until then the local pointer owns it
  // and the failure path frees it there.
  m_pchData = pchData;
  m_ulFileLength = ulLength;
  m_bOpen = true;
  vXPTrace("Starting Firmware upgrade\n");
  return true;
}

// Ownership of the buffer moves with the pointer, so each reader later frees what it then holds. A
// new field has to be added here and in vClose.
void CFirmwareUpgrade::vSwap(CFirmwareUpgrade& cOther) {
  std::swap(m_bOpen, cOther.m_bOpen);
  std::swap(m_bLastBlockSent, cOther.m_bLastBlockSent);
  std::swap(m_ulBlockSize, cOther.m_ulBlockSize);
  std::swap(m_ulFileLength, cOther.m_ulFileLength);
  std::swap(m_ulBlocksSent, cOther.m_ulBlocksSent);
  m_strFirmwareFile.swap(cOther.m_strFirmwareFile);
  std::swap(m_pchData, cOther.m_pchData);
}

const char* CFirmwareUpgrade::pchGetNextHostDataBlock(ULONG32& ulLength) {
  vXPTrace("pchGetNextHostDataBlock\n");
  ulLength = 0;
  if (m_bLastBlockSent || !m_bOpen) return nullptr;
  // Computed in 64 bits so that neither the product nor the sum below wraps for a large block
  // size.
  const unsigned long long ullOffset = static_cast<unsigned long long>(m_ulBlockSize) * m_ulBlocksSent;
  // With 1000 bytes and blocks of 512, the second call finds 512 + 512 > 1000 and returns the
  // remaining 488 as the last block. With 1024 bytes the second block is still full, and a third
  // call returns length 0.
  if (ullOffset + m_ulBlockSize > m_ulFileLength) {
    m_bLastBlockSent = true;
    ulLength = static_cast<ULONG32>(m_ulFileLength - ullOffset);
  } else {
    ulLength = m_ulBlockSize;
  }
  ++m_ulBlocksSent;
  return m_pchData + ullOffset;
}

float CFirmwareUpgrade::fGetPercentComplete() const {
  if (m_ulFileLength == 0) return 0.0f;
  // Counts whole blocks, so 1000 bytes sent as two blocks of 512 give 102.4.
  return static_cast<float>(static_cast<double>(m_ulBlockSize) * m_ulBlocksSent * 100.0 / m_ulFileLength);
}
