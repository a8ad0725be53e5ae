#pragma once
// The password field of the families' locked preset files.
//
// Version 2 (written): "<salt>:<digest>", both lower-case hexadecimal: a
// 16-byte salt from the system's cryptographic random source and the 32-byte
// PBKDF2-HMAC-SHA256 digest of the password under that salt, with
// LOCKED_PRESET_PBKDF2_ITERATIONS iterations (a fixed constant of the file
// format: changing it makes every version 2 file unreadable).
// Version 1: the password in Base64 (read only), or, from the families whose
// locked files stay at version 1, the version 2 field behind
// LOCKED_PRESET_DIGEST_MARK, a character outside the Base64 alphabet, so the
// first character tells the two apart. A version 1 field that is neither is
// damage (bIsWellFormedLockedPresetPasswordField).
// The password is always the NFD UTF-8 bytes of the password dialog
// (strPasswordBytes).
#include <string>

#include "Core/XPTypes.h"

enum : ULONG32 {
  LOCKED_PRESET_FILE_VERSION_BASE64 = 1,
  LOCKED_PRESET_FILE_VERSION_DIGEST = 2,
  LOCKED_PRESET_PBKDF2_ITERATIONS = 210000,
  LOCKED_PRESET_SALT_BYTES = 16,
  LOCKED_PRESET_DIGEST_BYTES = 32,
  // No field the program writes or a password dialog gives comes near this;
  // a longer one is damage, refused before it is decoded or checked.
  LOCKED_PRESET_MAX_FIELD_BYTES = 4096
};
constexpr char LOCKED_PRESET_DIGEST_MARK = '$';

// A version 2 field for the password; empty when no random salt could be had
// (the file must then not be written).
std::string strMakeLockedPresetPasswordField(const std::string& strPassword);
// The version 2 field of a given salt (the tests' fixed bytes).
std::string strLockedPresetPasswordField(const std::string& strPassword, const unsigned char* pucSalt);
// The digest form of a version 1 file: the mark, then a version 2 field;
// empty when no random salt could be had.
std::string strMakeMarkedLockedPresetPasswordField(const std::string& strPassword);
// False for a field that cannot be what that file version writes: one
// longer than LOCKED_PRESET_MAX_FIELD_BYTES, or a version 1 field that
// neither carries the mark nor decodes. (A digest is checked when a password
// is tried.)
bool bIsWellFormedLockedPresetPasswordField(ULONG32 ulVersion, const std::string& strField);
// Whether the password matches a field of that file version; a malformed
// field or another version never matches. Compared in constant time.
bool bCheckLockedPresetPassword(ULONG32 ulVersion, const std::string& strField, const std::string& strPassword);
