/*
 * Wraps a std::string of bytes with null-tolerant construction, comparison, trimming and an
 * archive record, and supplies Base64, SHA-256 and UTF-8 conversion beside it. The Base64 members
 * forward to the free functions, which work on raw bytes and may yield embedded zeros. The path
 * class turns a wide string into a UTF-8 buffer that it owns, using the same converter as other
 * callers. Malformed text becomes U+FFFD in both conversion directions instead of stopping the
 * conversion.
 */
#include "Core/XPString.h"

#include <cstring>

#include "Core/XPArchive.h"
#include "Core/XPAssert.h"

const std::string BASE64_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

CXPString::CXPString() = default;
CXPString::CXPString(const CXPString& str) = default;
CXPString::CXPString(const std::string& str) : m_strString(str) {}
CXPString::CXPString(const char* pch, ULONG32 ulLength) : m_strString(pch, ulLength) {}
// std::string must not be built from a null pointer, so null becomes the empty string here and in
// the assignment below.
CXPString::CXPString(const char* pch) : m_strString(pch ? pch : "") {}
CXPString::~CXPString() = default;

CXPString& CXPString::operator=(const char* pch) {
  m_strString = pch ? pch : "";
  return *this;
}
CXPString& CXPString::operator=(const CXPString& str) = default;
CXPString& CXPString::operator=(const std::string& str) {
  m_strString = str;
  return *this;
}
CXPString& CXPString::operator+=(char ch) {
  m_strString += ch;
  return *this;
}
CXPString& CXPString::operator+=(const CXPString& str) {
  m_strString += str.m_strString;
  return *this;
}

bool CXPString::operator==(const CXPString& str) const { return m_strString == str.m_strString; }
bool CXPString::operator!=(const CXPString& str) const { return !(*this == str); }
// Null equals only an empty string. Lengths are compared before bytes, so a string holding an
// embedded zero never equals the shorter text in front of that zero.
bool CXPString::operator==(const char* pch) const {
  if (!pch) return m_strString.empty();
  size_t n = std::strlen(pch);
  return n == m_strString.size() && std::memcmp(pch, m_strString.data(), n) == 0;
}

// An index at or past the end answers a space, so callers can't tell it from a real space without
// checking the length.
char CXPString::cGetAt(ULONG32 ulIndex) const { return ulIndex < m_strString.size() ? m_strString[ulIndex] : ' '; }

// Counts bytes, not characters, so a cut can fall inside a multi-byte UTF-8 sequence. A count at
// or above the size gives the whole string, which also keeps the subtraction below from wrapping.
CXPString CXPString::strRight(ULONG32 ulCount) const {
  if (ulCount >= m_strString.size()) return *this;
  return CXPString(m_strString.substr(m_strString.size() - ulCount));
}

ULONG32 CXPString::ulRemoveChar(char ch) {
  ULONG32 ulRemoved = 0;
  std::string out;
  for (char c : m_strString) {
    if (c == ch) ++ulRemoved;
    else out += c;
  }
  m_strString.swap(out);
  return ulRemoved;
}

namespace {
// Classic-locale classes, independent of the process locale.
bool bIsClassicSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool bIsBase64Char(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}
}  // namespace

// Only ASCII space and the codes from tab to carriage return are trimmed, so bytes of multi-byte
// UTF-8 characters are never taken off.
void CXPString::vTrimRight() {
  while (!m_strString.empty() && bIsClassicSpace(static_cast<unsigned char>(m_strString.back()))) m_strString.pop_back();
}

std::string strBase64Encode(const unsigned char* pData, size_t ulLength) {
  static const std::string cAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Rounds up to whole groups of three, four characters each: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((ulLength + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= ulLength; i += 3) {
    unsigned v = (pData[i] << 16) | (pData[i + 1] << 8) | pData[i + 2];
    out += cAlphabet[(v >> 18) & 63];
    out += cAlphabet[(v >> 12) & 63];
    out += cAlphabet[(v >> 6) & 63];
    out += cAlphabet[v & 63];
  }
  size_t ulLeft = ulLength - i;
  if (ulLeft) {
    // One or two bytes remain and are padded with zero bits. The single byte 0x4D makes v
    // 0x4D0000, whose top sextets are 19 and 16, giving "TQ==".
    unsigned v = pData[i] << 16;
    if (ulLeft == 2) v |= pData[i + 1] << 8;
    out += cAlphabet[(v >> 18) & 63];
    out += cAlphabet[(v >> 12) & 63];
    out += ulLeft == 2 ? cAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Lenient decoder: it stops at the first '=' or character outside the alphabet, including a space
// or line break, and returns what came before. Use bBase64DecodeWhole when such input must be
// rejected.
std::string strBase64Decode(const std::string& str) {
  static const std::string cAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned aQuad[4];
  int iCount = 0;
  for (unsigned char c : str) {
    if (c == '=' || !bIsBase64Char(c)) break;
    aQuad[iCount++] = static_cast<unsigned>(cAlphabet.find(static_cast<char>(c)));
    if (iCount == 4) {
      unsigned v = (aQuad[0] << 18) | (aQuad[1] << 12) | (aQuad[2] << 6) | aQuad[3];
      out += static_cast<char>((v >> 16) & 0xFF);
      out += static_cast<char>((v >> 8) & 0xFF);
      out += static_cast<char>(v & 0xFF);
      iCount = 0;
    }
  }
  // Two leftover characters carry one byte and three carry two; a single one holds only 6 bits and
  // is dropped. For "TQ==", 19 << 18 | 16 << 12 is 0x4D0000, which gives back 0x4D.
  if (iCount >= 2) {
    unsigned v = (aQuad[0] << 18) | (aQuad[1] << 12) | (iCount == 3 ? aQuad[2] << 6 : 0);
    out += static_cast<char>((v >> 16) & 0xFF);
    if (iCount == 3) out += static_cast<char>((v >> 8) & 0xFF);
  }
  return out;
}

// Strict form: true only if all the text is Base64 with valid padding. strOut is cleared before
// str is read, so the two must be different strings. Empty input succeeds with an empty result.
bool bBase64DecodeWhole(const std::string& str, std::string& strOut) {
  strOut.clear();
  size_t ulData = str.size();
  while (ulData > 0 && str.size() - ulData < 2 && str[ulData - 1] == '=') --ulData;
  for (size_t i = 0; i < ulData; ++i)
    if (!bIsBase64Char(static_cast<unsigned char>(str[i]))) return false;
  // Padding is optional, but when present the total must be a multiple of four: "TQ" and "TQ=="
  // pass, "TQ=" fails. Without padding, a remainder of one character can't encode a byte.
  if (ulData != str.size() ? str.size() % 4 != 0 : ulData % 4 == 1) return false;
  strOut = strBase64Decode(str.substr(0, ulData));
  return true;
}

CXPString CXPString::strEncodeBase64() const {
  return CXPString(strBase64Encode(reinterpret_cast<const unsigned char*>(m_strString.data()), m_strString.size()));
}

CXPString CXPString::strDecodeBase64() const { return CXPString(strBase64Decode(m_strString)); }

// The record is version 1, the byte length, then the bytes with no terminator; an empty string
// writes no bytes.
void CXPString::vXPSerialise(CXPArchive* pcArchive) {
  XP_ASSERT(pcArchive != nullptr);
  XP_ASSERT(pcArchive->bIsStoring() || pcArchive->bIsLoading());
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<ULONG32>(1) << static_cast<ULONG32>(m_strString.size());
    if (!m_strString.empty()) pcArchive->vWrite(m_strString.data(), static_cast<ULONG32>(m_strString.size()));
    return;
  }
  ULONG32 ulVersion = 0;
  *pcArchive >> ulVersion;
  if (ulVersion != 1) {
    pcArchive->vSetFailed();
    return;
  }
  // From here the old text is gone, so a later failure leaves the string empty, whereas a wrong
  // version above leaves it untouched.
  m_strString.clear();
  ULONG32 ulLength = 0;
  *pcArchive >> ulLength;
  LONG32 lLength = static_cast<LONG32>(ulLength);
  if (lLength <= 0) return;
  // Never allocate from a length the data cannot hold.
  if (!pcArchive->bCheckRemaining(ulLength)) return;
  // Reads into a temporary and swaps it in only on success, so a partial read never shows in the
  // member.
  std::string str(ulLength, '\0');
  pcArchive->vRead(str.data(), ulLength);
  if (!pcArchive->bFailed()) m_strString.swap(str);
}

// --- SHA-256 (FIPS 180-4) ---
namespace {
const uint32_t K256[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98, 0x12835b01,
    0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc,
    0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147,
    0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08,
    0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208,
    0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
// n must be 1 to 31, since a shift by 32 is undefined for a 32-bit value.
inline uint32_t ror(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
}  // namespace

// Returns the digest as 64 lowercase hex characters, not 32 raw bytes. The whole input is copied
// so the padding can be appended to it.
std::string CSHA256::strHash(const unsigned char* pData, size_t ulLength) {
  uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::string msg(reinterpret_cast<const char*>(pData), ulLength);
  uint64_t ulBits = static_cast<uint64_t>(ulLength) * 8;
  // The marker byte, zeros and an 8-byte length fill whole 64-byte blocks. Three bytes of input
  // take 52 zeros and one block; 56 bytes no longer leave room for the length and need two.
  msg += static_cast<char>(0x80);
  while (msg.size() % 64 != 56) msg += '\0';
  // The bit length goes in most significant byte first, as the words below are also read, whatever
  // the byte order of the machine.
  for (int i = 7; i >= 0; --i) msg += static_cast<char>((ulBits >> (i * 8)) & 0xFF);
  for (size_t off = 0; off < msg.size(); off += 64) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i) {
      const unsigned char* p = reinterpret_cast<const unsigned char*>(msg.data()) + off + i * 4;
      w[i] = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    }
    for (int i = 16; i < 64; ++i) {
      uint32_t s0 = ror(w[i - 15], 7) ^ ror(w[i - 15], 18) ^ (w[i - 15] >> 3);
      uint32_t s1 = ror(w[i - 2], 17) ^ ror(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < 64; ++i) {
      uint32_t S1 = ror(e, 6) ^ ror(e, 11) ^ ror(e, 25);
      uint32_t ch = (e & f) ^ (~e & g);
      uint32_t t1 = hh + S1 + ch + K256[i] + w[i];
      uint32_t S0 = ror(a, 2) ^ ror(a, 13) ^ ror(a, 22);
      uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
      uint32_t t2 = S0 + maj;
      // Shifted from the last variable back to the first, so each value is copied before it is
      // overwritten. Sums wrap modulo 2^32, as the algorithm requires.
      hh = g; g = f; f = e; e = d + t1; d = c; c = b; b = a; a = t1 + t2;
    }
    h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += hh;
  }
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (uint32_t v : h)
    for (int i = 28; i >= 0; i -= 4) out += hex[(v >> i) & 0xF];
  return out;
}

std::string CSHA256::strHash(const std::string& str) {
  return strHash(reinterpret_cast<const unsigned char*>(str.data()), str.size());
}

// --- UTF-8 / UTF-32 ---
std::wstring wstrFromUTF8(const std::string& str) {
  std::wstring out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(str.data());
  const size_t n = str.size();
  size_t i = 0;
  while (i < n) {
    const unsigned c = p[i];
    if (c < 0x80) {
      out += static_cast<wchar_t>(c);
      ++i;
      continue;
    }
    // The lead byte gives the number of continuation bytes; 0 here marks a stray continuation or
    // invalid lead, since ASCII was handled above.
    const int iExtra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 0;
    bool bOk = iExtra > 0 && i + static_cast<size_t>(iExtra) < n;
    // Keeps the payload bits of the lead: masks 0x1F, 0x0F and 0x07 for 1, 2 and 3 extra bytes. E2
    // 82 AC starts with 2, then becomes 0x82 and finally 0x20AC.
    unsigned cp = c & (0x3Fu >> iExtra);
    for (int k = 1; bOk && k <= iExtra; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) bOk = false;
      else cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Smallest code point allowed for each length, which rejects overlong forms: C0 80 decodes to
    // 0, below 0x80.
    static const unsigned aMin[4] = {0, 0x80, 0x800, 0x10000};
    if (!bOk || cp < aMin[iExtra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out += static_cast<wchar_t>(0xFFFD);
      // Advances one byte only, so a valid character right after a broken lead is still decoded.
      // C0 80 therefore gives two U+FFFD.
      ++i;
      continue;
    }
    out += static_cast<wchar_t>(cp);
    i += static_cast<size_t>(iExtra) + 1;
  }
  return out;
}

std::string strUTF8FromWString(const std::wstring& wstr) {
  std::string out;
  for (wchar_t wc : wstr) {
    uint32_t cp = static_cast<uint32_t>(wc);
    // Surrogates are replaced one by one, not joined in pairs, so each wchar_t is expected to hold
    // a whole code point.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp < 0x800) { out += static_cast<char>(0xC0 | (cp >> 6)); out += static_cast<char>(0x80 | (cp & 0x3F)); }
    else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12)); out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      // U+1F600 becomes F0 9F 98 80 here.
      out += static_cast<char>(0xF0 | (cp >> 18)); out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)); out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// A null path gives a buffer holding just the terminator, so m_pchBuffer is never null after
// construction.
CFileSystemPath::CFileSystemPath(const wchar_t* pwchPath) {
  std::string str = strUTF8FromWString(pwchPath ? std::wstring(pwchPath) : std::wstring());
  m_pchBuffer = new char[str.size() + 1];
  // The extra byte copies the terminating zero.
  std::memcpy(m_pchBuffer, str.c_str(), str.size() + 1);
}

CFileSystemPath::~CFileSystemPath() { delete[] m_pchBuffer; }
