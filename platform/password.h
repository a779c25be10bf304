// The protected one-way form of the system password: a salted yescrypt
// hash from libxcrypt.
#pragma once

#include <string>
#include <string_view>

namespace orbit {

// Protected form of a password; empty on failure.
std::string ProtectPassword(std::string_view password);
// The work factor of new protected forms: libxcrypt's yescrypt cost (1-11),
// 0 for its default. Only the fuzz targets, which protect a password per
// input, lower it.
void SetPasswordCost(int cost);
// True when `password` matches the protected form.
bool PasswordMatches(std::string_view password, std::string_view protected_form);
// True when the text looks like a protected form (not four plain characters).
bool IsProtectedForm(std::string_view text);

}  // namespace orbit
