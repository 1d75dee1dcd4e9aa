// The kernel relink dialogue of the builds and the removal programs,
// answered as an administrator does. Each ASSERTs: call it inside
// ASSERT_NO_FATAL_FAILURE.
#pragma once

#include "termtest.h"

namespace termtest {

// The relink's own question answered yes, then its closing key.
void ConfirmRelink(Term &t);
// A program's closing "rebuild the kernel now" question answered yes, then
// ConfirmRelink.
void RelinkYes(Term &t);

} // namespace termtest
