/*
 * Turns a preset password into a text field for storage and checks a typed password against such a
 * field. The digest form is the salt in hex, a colon and the PBKDF2-HMAC-SHA256 digest in hex; a
 * check derives the digest again with the stored salt and compares. The file version selects the
 * form: the base64 version holds the encoded password or, behind a mark character, the digest
 * form. The functions that make a field return an empty string on failure, so callers have to test
 * for it before storing.
 */
#include "Core/LockedPresetPassword.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "Core/XPString.h"

namespace {

std::string strHex(const unsigned char* puc, size_t ulLength) {
  static const char achDigits[] = "0123456789abcdef";
  std::string str;
  for (size_t i = 0; i < ulLength; ++i) {
    str += achDigits[puc[i] >> 4];
    str += achDigits[puc[i] & 0xF];
  }
  return str;
}

int iHexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

bool bUnhex(const std::string& str, unsigned char* puc, size_t ulLength) {
  // The exact length keeps the writes within puc. A bad digit further on leaves puc partly filled,
  // so its contents count only when this returns true.
  if (str.size() != 2 * ulLength) return false;
  for (size_t i = 0; i < ulLength; ++i) {
    const int iHigh = iHexDigit(str[2 * i]), iLow = iHexDigit(str[2 * i + 1]);
    if (iHigh < 0 || iLow < 0) return false;
    // The shift binds tighter than the or: "a7" gives 10 << 4 | 7, which is 0xA7.
    puc[i] = static_cast<unsigned char>(iHigh << 4 | iLow);
  }
  return true;
}

bool bDigest(const std::string& strPassword, const unsigned char* pucSalt, unsigned char* pucDigest) {
  // The iteration count and both lengths are not recorded in the field, so changing any of them
  // makes existing digest fields stop matching.
  return PKCS5_PBKDF2_HMAC(strPassword.data(), static_cast<int>(strPassword.size()), pucSalt,
                           LOCKED_PRESET_SALT_BYTES, LOCKED_PRESET_PBKDF2_ITERATIONS, EVP_sha256(),
                           LOCKED_PRESET_DIGEST_BYTES, pucDigest) == 1;
}

}  // namespace

std::string strLockedPresetPasswordField(const std::string& strPassword, const unsigned char* pucSalt) {
  unsigned char aucDigest[LOCKED_PRESET_DIGEST_BYTES];
  if (!bDigest(strPassword, pucSalt, aucDigest)) return std::string();
  return strHex(pucSalt, LOCKED_PRESET_SALT_BYTES) + ":" + strHex(aucDigest, sizeof(aucDigest));
}

std::string strMakeLockedPresetPasswordField(const std::string& strPassword) {
  unsigned char aucSalt[LOCKED_PRESET_SALT_BYTES];
  // A fresh salt each time gives the same password a different field on every call.
  if (RAND_bytes(aucSalt, sizeof(aucSalt)) != 1) return std::string();
  return strLockedPresetPasswordField(strPassword, aucSalt);
}

std::string strMakeMarkedLockedPresetPasswordField(const std::string& strPassword) {
  const std::string strField = strMakeLockedPresetPasswordField(strPassword);
  // A failure has to stay empty; with the mark in front it would pass for a marked field.
  return strField.empty() ? strField : LOCKED_PRESET_DIGEST_MARK + strField;
}

namespace {
bool bIsMarked(ULONG32 ulVersion, const std::string& strField) {
  return ulVersion == LOCKED_PRESET_FILE_VERSION_BASE64 && !strField.empty() &&
         strField[0] == LOCKED_PRESET_DIGEST_MARK;
}
}  // namespace

bool bIsWellFormedLockedPresetPasswordField(ULONG32 ulVersion, const std::string& strField) {
  if (strField.size() > LOCKED_PRESET_MAX_FIELD_BYTES) return false;
  std::string strDecoded;
  // For digest fields, marked or not, only the size is judged here; a malformed salt or digest is
  // refused later by bCheckLockedPresetPassword.
  return ulVersion != LOCKED_PRESET_FILE_VERSION_BASE64 || bIsMarked(ulVersion, strField) ||
         bBase64DecodeWhole(strField, strDecoded);
}

bool bCheckLockedPresetPassword(ULONG32 ulVersion, const std::string& strField, const std::string& strPassword) {
  if (strField.size() > LOCKED_PRESET_MAX_FIELD_BYTES) return false;
  // Drops the mark and checks the rest as a digest field. The call goes one level deep, because
  // bIsMarked holds only for the base64 version.
  if (bIsMarked(ulVersion, strField))
    return bCheckLockedPresetPassword(LOCKED_PRESET_FILE_VERSION_DIGEST, strField.substr(1), strPassword);
  if (ulVersion == LOCKED_PRESET_FILE_VERSION_BASE64) {
    std::string strStored;
    // The sizes are compared first because CRYPTO_memcmp takes one length for both buffers and
    // would read past the shorter.
    const bool bMatch = bBase64DecodeWhole(strField, strStored) && strStored.size() == strPassword.size() &&
                        CRYPTO_memcmp(strStored.data(), strPassword.data(), strStored.size()) == 0;
    // The decoded field is the password itself.
    if (!strStored.empty()) OPENSSL_cleanse(strStored.data(), strStored.size());
    return bMatch;
  }
  if (ulVersion != LOCKED_PRESET_FILE_VERSION_DIGEST) return false;
  const size_t ulColon = strField.find(':');
  if (ulColon == std::string::npos) return false;
  unsigned char aucSalt[LOCKED_PRESET_SALT_BYTES], aucStored[LOCKED_PRESET_DIGEST_BYTES],
      aucDigest[LOCKED_PRESET_DIGEST_BYTES];
  // Splitting at the first colon is enough: a second one lands in the digest part and fails as a
  // non-hex digit.
  if (!bUnhex(strField.substr(0, ulColon), aucSalt, sizeof(aucSalt)) ||
      !bUnhex(strField.substr(ulColon + 1), aucStored, sizeof(aucStored)))
    return false;
  if (!bDigest(strPassword, aucSalt, aucDigest)) return false;
  return CRYPTO_memcmp(aucDigest, aucStored, sizeof(aucDigest)) == 0;
}
