// ADMIN, the administration program of the main menu: the registrations of
// SCREEN.ADM and FORM.ADM listed by access name, a page at a time; a new
// access name registered, so that the main menu accepts it; registrations
// removed or renamed, each change confirmed first. Removing the
// registration of a screen asks separately whether its files go too.
#pragma once

#include "common/program.h"

namespace orbit {

void AdminMain(Runtime& rt, const PrologueResult& pro);
void RegisterAdminProgram();

}  // namespace orbit
