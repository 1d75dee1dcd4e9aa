// Shared pieces of the line screen tests: a trvainst run on a configuration
// of our own, keys, screen places and the list the run leaves.
#pragma once

#include "linesconf.h"
#include "termtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using termtest::Cell;
using termtest::Sim;
using termtest::Term;

namespace lines {

// One run of trvainst on a configuration file of our own.
struct Session {
    Sim sim;
    std::unique_ptr<Term> t;

    // setup prepares the simulated system before the program starts.
    explicit Session(const std::string &conf = "", const std::string &args = "-i -e",
                     const std::function<void(const Sim &)> &setup = nullptr, int rows = 24)
    {
        if (!conf.empty())
            sim.write(TrvaConf, conf);
        if (setup)
            setup(sim);
        std::vector<std::string> argv = {"/etc/vorn/trvainst"};
        for (size_t p = 0; p < args.size();) {
            size_t e = args.find(' ', p);
            if (e == std::string::npos)
                e = args.size();
            argv.push_back(args.substr(p, e - p));
            p = e + 1;
        }
        t = std::make_unique<Term>(sim, argv, rows, 80, "ansi");
        EXPECT_TRUE(t->waitFor("Board Configuration")) << t->screen();
        EXPECT_TRUE(t->waitIdle());
    }
    Term &operator*() { return *t; }
    Term *operator->() { return t.get(); }

    // Each key typed once the program waits for the next.
    void Key(const std::string &name, int times = 1) { t->press(name, times); }
    // Keys that open a screen or a help window wait for its text.
    Term::Result KeyFor(const std::string &name, const std::string &text)
    {
        t->press(name);
        return t->waitFor(text, 8000);
    }
    // Re-reads the screen until holds() is true.
    Term::Result Until(const std::function<bool()> &holds, int ms = 8000)
    {
        return t->waitUntil("the expected screen", holds, ms);
    }
    size_t Bells() const { return t->bells(); }
    // Closes a help window that shows text.
    Term::Result Help(const std::string &text)
    {
        Term::Result shown = t->waitFor(text, 5000);
        t->press("Space");
        return shown;
    }
    // From the Lvistra/Altpin screen: saves with F5 and lets the build run,
    // declining the relink; the exit status.
    int Build()
    {
        t->key("F5");
        // Every question of the build ("n" declines the relink and the log).
        for (int i = 0; i < 40 && t->waitIdle(60000); i++)
            t->press("n");
        return t->wait(30000);
    }
    std::string Conf() const { return sim.read(TrvaConf); }
    std::string Screen() const { return t->screen(); }
    // n cells from (r, c) with the line-drawing characters as letters:
    // - | r 7 L J corners, } left tee, { right tee, T top tee, ^ bottom tee.
    std::string Draw(int r, int c, int n) const
    {
        std::string out;
        for (int i = 0; i < n; i++) {
            unsigned cp = t->cell(r, c + i).codepoint;
            switch (cp) {
            case 0: out += ' '; break;
            case 196: out += '-'; break;
            case 179: out += '|'; break;
            case 218: out += 'r'; break;
            case 191: out += '7'; break;
            case 192: out += 'L'; break;
            case 217: out += 'J'; break;
            case 195: out += '}'; break;
            case 180: out += '{'; break;
            case 194: out += 'T'; break;
            case 193: out += '^'; break;
            default: out += cp < 128 ? static_cast<char>(cp) : '?'; break;
            }
        }
        return out;
    }
    // The screen reads text from (r, c) (plain characters only).
    bool At(int r, int c, const std::string &text) const
    {
        return Draw(r, c, static_cast<int>(text.size())) == text;
    }
};

} // namespace lines
