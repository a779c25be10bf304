// The protected one-way form of the system password: a salted yescrypt
// hash from libxcrypt.
#pragma once

#include <string>
#include <string_view>

namespace orbit {

// Protected form of a password; empty on failure.
std::string ProtectPassword(std::string_view password);
// True when `password` matches the protected form.
bool PasswordMatches(std::string_view password, std::string_view protected_form);
// True when the text looks like a protected form (not four plain characters).
bool IsProtectedForm(std::string_view text);

}  // namespace orbit
