// Configuration texts of our own for the line screen tests, and the
// records of a written list.
#pragma once

#include <string>
#include <vector>

namespace lines {

const std::string TrvaConf = "/etc/vorn/trva/trvaconf";

// A board with its lines: each line a cable, a speed code and concentrators
// given as model letters ("t" trv, "k" ky, "8" ky with 8 ports) with their
// ID letters and modules: "ta" a trv concentrator a, "tc:de" c with modules
// d and e (16 ports each), "tc:d8" d with 8 ports.
struct LINE {
    std::string cable;
    int speed;
    std::vector<std::string> concs;
};

inline std::string Board(const std::string &type, const std::string &method, const std::vector<LINE> &lines,
                         const std::string &io = "0x108", const std::string &mem = "0x000D0000")
{
    std::string s = "board\t" + type + "\n";
    if (type.find("_ISA") != std::string::npos)
        s += "\tio " + io + "\n";
    if (type.find("_MC") == std::string::npos)
        s += "\tmem " + mem + "\n";
    if (!method.empty())
        s += "\tmethod " + method + "\n";
    s += "\tstatus No\n";
    int n = 0;
    for (const LINE &l : lines) {
        s += "\tline " + std::to_string(n++) + "\n\t\tcable " + l.cable + "\n\t\tspeed " + std::to_string(l.speed) + "\n";
        for (const std::string &c : l.concs) {
            const bool eight = c[0] == '8';
            s += std::string("\t\tconc ") + (c[0] == 't' ? "trv" : "ky") + "\n\t\t\tconnect " + l.cable +
                 "\n\t\t\tspeed " + std::to_string(l.speed) + "\n\t\t\tnports " + (eight ? "8" : "16") +
                 "\n\t\t\tid " + c.substr(1, 1) + "\n";
            for (size_t i = 3; i < c.size(); i++) {
                const bool m8 = i + 1 < c.size() && c[i + 1] == '8';
                s += "\t\t\tmodule ports\n\t\t\t\tnports " + std::string(m8 ? "8" : "16") + "\n\t\t\t\tid " +
                     std::string(1, c[i]) + "\n";
                if (m8)
                    i++;
            }
        }
    }
    return s;
}

inline std::string YovBoard(const std::string &type, const std::vector<std::string> &modules,
                            const std::string &io = "0x324")
{
    std::string s = "board\t" + type + "\n";
    if (type.find("_ISA") != std::string::npos)
        s += "\tio " + io + "\n";
    s += "\tmem 0x000D0000\n\tstatus No\n";
    for (const std::string &m : modules)
        s += "\tmodule " + std::string(m[0] == 'm' ? "modem" : "ports") + "\n\t\tnports " + m.substr(2) +
             "\n\t\tid " + m.substr(1, 1) + "\n";
    return s;
}

inline std::string Conf(const std::string &boards, const std::string &altpin = "0")
{
    return "config_begin\n" + boards + "ttyname tty\nprname pr\naltpin " + altpin + "\nconfig_end\n";
}

// The concentrator and module lines of a written list, one text per record:
// "L cable speed", "C model connect speed nports id", "M type nports id".
inline std::vector<std::string> Records(const std::string &conf)
{
    std::vector<std::string> out;
    std::string cur;
    size_t p = 0;
    auto flush = [&] {
        if (!cur.empty())
            out.push_back(cur);
        cur.clear();
    };
    while (p < conf.size()) {
        size_t e = conf.find('\n', p);
        if (e == std::string::npos)
            e = conf.size();
        std::string l = conf.substr(p, e - p);
        p = e + 1;
        size_t a = l.find_first_not_of(" \t");
        if (a == std::string::npos)
            continue;
        l = l.substr(a);
        size_t c = l.find('#');
        if (c != std::string::npos)
            l = l.substr(0, c);
        while (!l.empty() && (l.back() == ' ' || l.back() == '\t'))
            l.pop_back();
        std::string word = l.substr(0, l.find_first_of(" \t"));
        std::string rest = l.size() > word.size() ? l.substr(l.find_first_not_of(" \t", word.size())) : "";
        if (word == "board") {
            flush();
            cur = "B " + rest;
        } else if (word == "line") {
            flush();
            cur = "L";
        } else if (word == "conc") {
            flush();
            cur = "C " + rest;
        } else if (word == "module") {
            flush();
            cur = "M " + rest;
        } else if (word == "cable" || word == "connect" || word == "speed" || word == "nports" || word == "id") {
            if (!cur.empty() && cur[0] != 'B')
                cur += " " + rest;
        } else if (word == "ttyname" || word == "config_end") {
            flush();
        }
    }
    flush();
    return out;
}

inline std::string Join(const std::vector<std::string> &v)
{
    std::string s;
    for (const std::string &x : v)
        s += x + "\n";
    return s;
}

} // namespace lines
