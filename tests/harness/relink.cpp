/*
 * Answers the kernel relink prompts on a terminal, waiting until each prompt shows before typing
 * its key, since a link may take long.
 */
#include "relink.h"

namespace termtest {

void ConfirmRelink(Term &t)
{
    ASSERT_TRUE(t.waitFor("Do you really want to rebuild the kernel now (y/n)? ")) << t.screen();
    t.type("y");
    ASSERT_TRUE(t.waitFor("Press any key to continue: ", 60000)) << t.screen();
    t.type(" ");
}

void RelinkYes(Term &t)
{
    ASSERT_TRUE(t.waitFor("Do you want to rebuild the kernel now (y/n)?", 60000)) << t.screen();
    t.type("y");
    ASSERT_NO_FATAL_FAILURE(ConfirmRelink(t));
}

} // namespace termtest
