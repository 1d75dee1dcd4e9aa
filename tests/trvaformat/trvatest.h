// Helpers of the TRVA format tests.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "trva.h"

inline std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct PARSED {
    int result;
    std::string messages;
};

// Parses text into ConfList; returns the result and what went to the error stream.
inline PARSED Parse(const std::string &text, int keepIds = 1)
{
    std::istringstream in(text);
    std::ostringstream err;
    int r = ParseConf(in, keepIds, &err);
    return {r, err.str()};
}

inline std::string Written()
{
    std::ostringstream out;
    WriteConf(out, "", "");
    return out.str();
}

// The n-th node (from 0) of ConfList, null past the end.
inline TRVANODE *Node(int n)
{
    TRVANODE *p = ConfList.next;
    while (p && n-- > 0)
        p = p->next;
    return p;
}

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
        IdAlphabet.clear();
        BoardCount = 0;
    }
    void TearDown() override { ClearConf(); }
};
