/*
 * Turns a password into a salted libxcrypt hash, and checks a later attempt by hashing it again
 * with the stored hash as the setting and comparing the two.
 */
#include "platform/password.h"

#include <crypt.h>

#include <cstring>

namespace orbit {

namespace {
int password_cost = 0;
}  // namespace

// Out-of-range costs are clamped: -3 becomes 0 and 15 becomes 11.
void SetPasswordCost(int cost) { password_cost = cost < 0 ? 0 : cost > 11 ? 11 : cost; }

std::string ProtectPassword(std::string_view password) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  if (!crypt_gensalt_rn("$y$", static_cast<unsigned long>(password_cost), nullptr, 0, salt,
                        sizeof salt))
    return {};
  struct crypt_data data;
  std::memset(&data, 0, sizeof data);
  std::string pw(password);
  const char* h = crypt_rn(pw.c_str(), salt, &data, sizeof data);
  if (!h || h[0] == '*') return {};
  return h;
}

bool PasswordMatches(std::string_view password, std::string_view protected_form) {
  if (!IsProtectedForm(protected_form)) return false;
  struct crypt_data data;
  std::memset(&data, 0, sizeof data);
  // The stored hash carries its own method, cost and salt, so changing password_cost does not
  // affect this check.
  std::string pw(password), setting(protected_form);
  const char* h = crypt_rn(pw.c_str(), setting.c_str(), &data, sizeof data);
  if (!h || h[0] == '*') return false;
  size_t n = std::strlen(h);
  if (n != setting.size()) return false;
  unsigned char diff = 0;
  // Differences gather over the full length, so timing does not reveal where the first mismatch
  // lies.
  for (size_t i = 0; i < n; ++i) diff |= static_cast<unsigned char>(h[i] ^ setting[i]);
  return diff == 0;
}

bool IsProtectedForm(std::string_view text) {
  return text.size() > 10 && text[0] == '$';
}

}  // namespace orbit
