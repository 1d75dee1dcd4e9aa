// Helpers of the tests of both configuration formats (TRVA and Yy).
#pragma once

#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include <gtest/gtest.h>

inline std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct PARSED {
    bool ok;                // the reader reached config_end
    std::string messages;
};

// Reads text with read(in, err); returns its result and what went to err.
template <typename Reader>
PARSED ParseWith(Reader read, const std::string &text)
{
    std::istringstream in(text);
    std::ostringstream err;
    const bool ok = read(in, &err);
    return {ok, err.str()};
}

// The read failed, with exactly these messages.
inline ::testing::AssertionResult FailedWith(const PARSED &p, const std::string &messages)
{
    if (p.ok)
        return ::testing::AssertionFailure() << "the read succeeded; messages: \"" << p.messages << '"';
    if (p.messages != messages)
        return ::testing::AssertionFailure()
               << "messages \"" << p.messages << "\", expected \"" << messages << '"';
    return ::testing::AssertionSuccess();
}

// What write(out, prefix, comment) makes of the list with no prefix or comment.
template <typename Writer>
std::string WrittenBy(Writer write)
{
    std::ostringstream out;
    EXPECT_TRUE(write(out, "", ""));
    return out.str();
}

// A stream that takes room bytes and refuses the rest, as a full disk does.
class SHORTBUF : public std::streambuf {
public:
    explicit SHORTBUF(std::string::size_type room) : room_(room) {}

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        if (taken_ >= room_)
            return traits_type::eof();
        taken_++;
        return c;
    }

private:
    std::string::size_type room_, taken_ = 0;
};

// What write(out, "", "") answers on a stream with room for room bytes.
template <typename Writer>
bool WroteInto(Writer write, std::string::size_type room)
{
    SHORTBUF buf(room);
    std::ostream out(&buf);
    return write(out, "", "");
}

// The n-th node (from 0) after the list head, null past the end.
template <typename NODE>
NODE *NthNode(NODE &list, int n)
{
    NODE *p = list.next;
    while (p && n-- > 0)
        p = p->next;
    return p;
}

// A malformed file and the messages it gives.
struct BADCASE {
    const char *name;
    const char *text;
    const char *messages;
};

inline std::string BadCaseName(const ::testing::TestParamInfo<BADCASE> &info)
{
    return info.param.name;
}
