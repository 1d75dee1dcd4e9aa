// A screen program ended by a signal while it waits for a key.
#pragma once

#include "termtest.h"

#include <gtest/gtest.h>

namespace termtest {

// Once the program waits for input, `sig` ends it as Esc does: status 1,
// the terminal back in line mode.
inline void EndsOnSignal(Term &t, int sig)
{
    ASSERT_TRUE(t.waitIdle());
    ASSERT_TRUE(t.signal(sig));
    EXPECT_EQ(1, t.wait(20000));
    EXPECT_TRUE(t.lineModeSane());
}

} // namespace termtest
