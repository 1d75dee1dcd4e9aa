// Helpers of the TRVA format tests.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "conftest.h"
#include "trva.h"

// Parses text into ConfList; returns the result and what went to the error stream.
// Without keepIds, a letter that is not one of ids becomes the first of them.
inline PARSED Parse(const std::string &text, bool keepIds = true, const std::string &ids = "")
{
    auto read = [keepIds, &ids](std::istream &in, std::ostream *err) { return ParseConf(in, keepIds, err, ids); };
    return ParseWith(read, text);
}

inline std::string Written() { return WrittenBy(WriteConf); }

// The n-th node (from 0) of ConfList, null past the end.
inline TRVANODE *Node(int n) { return NthNode(ConfList, n); }

inline int ListLength()
{
    int n = 0;
    for (TRVANODE *p = ConfList.next; p; p = p->next)
        n++;
    return n;
}

class TrvaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearConf();
    }
    void TearDown() override { ClearConf(); }
};
