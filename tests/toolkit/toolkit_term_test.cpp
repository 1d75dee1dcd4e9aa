#include "termtest.h"
#include <gtest/gtest.h>
