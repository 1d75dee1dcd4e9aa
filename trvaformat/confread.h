// The reader core of the two configuration formats (TRVA and Yy): the walk
// from config_begin to config_end, the board-name token, and the entries
// both formats read the same way into a list of NODE (board type, io and mem
// addresses, the board's port count, value lines). Each format keeps its own
// keyword table, messages, node check and the entries only it has.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "conflex.h"

template <typename NODE>
struct LISTREADER {
    CONFLEX &lx;
    std::istream &fp;
    const KEYWORD *table;
    NODESTORE<NODE> &store;
    bool (*check)(NODE *);   // the format's node check, with its message
    NODE *tail;              // last node of the list: where the next one goes

    // Starts at the end of the list whose head is head.
    LISTREADER(CONFLEX &lx, std::istream &fp, const KEYWORD *table, NODESTORE<NODE> &store,
               bool (*check)(NODE *), NODE &head)
        : lx(lx), fp(fp), table(table), store(store), check(check), tail(&head)
    {
        while (tail->next)
            tail = tail->next;
    }

    bool Fail(const std::string &text) const { return LexFail(lx, text); }
    bool TailIs(int kind) const { return tail->kind == kind; }

    // Links a new node of that kind after the tail; null after "out of memory".
    NODE *Append(int kind)
    {
        NODE *node = StoreNew(store, kind);
        if (!node) {
            LexError(lx, "out of memory");
            return nullptr;
        }
        tail->next = node;
        tail = node;
        return node;
    }

    // The tail checked, then a new node of that kind after it.
    NODE *CheckAndAppend(int kind) { return check(tail) ? Append(kind) : nullptr; }

    bool Save(std::string &field, const std::string &text) const
    {
        if (!ConfStrSave(field, text))
            return Fail("out of memory");
        return true;
    }

    // The word after a keyword.
    bool Word(std::string &word) { return LexWord(lx, fp, word); }

    // The number after a keyword, its text in text.
    bool Number(NUMFIELD field, const char *badText, long long &value, std::string &text)
    {
        return LexNumber(lx, fp, field, badText, value, text);
    }

    // A board name met as a keyword: the type of a board tail, else text.
    bool BoardType(int code, const char *text)
    {
        if (!TailIs(BNODE))
            return Fail(text);
        tail->board.code = static_cast<uint8_t>(code);
        tail->board.hasType = true;
        return true;
    }

    // io (io true) or mem, and its number, on a board tail; the number and
    // its text as written.
    bool Address(bool io)
    {
        if (!TailIs(BNODE))
            return Fail(io ? "IO port only vaild for boards" : "memory address only vaild for boards");
        long long v;
        std::string text;
        if (!Number(io ? NUMFIELD::Io : NUMFIELD::Mem,
                    io ? "bad number for IO port" : "bad number for memory address", v, text))
            return false;
        auto &b = tail->board;
        if (!Save(io ? b.ioText : b.memText, text))
            return false;
        if (io) {
            b.io = static_cast<decltype(b.io)>(v);
            b.hasIo = true;
        } else {
            b.mem = static_cast<decltype(b.mem)>(v);
            b.hasMem = true;
        }
        return true;
    }

    // The number after nports, into an 8-bit port count.
    bool Ports(uint8_t &nports, bool &hasNports)
    {
        long long v;
        std::string text;
        if (!Number(NUMFIELD::Byte, "bad number for number of ports", v, text))
            return false;
        nports = static_cast<uint8_t>(v);
        hasNports = true;
        return true;
    }

    // A value line of the keyword code: the tail checked, a value node
    // appended, its value read.
    bool Value(int code)
    {
        const int kind = ValueKindOf(code);
        NODE *node = CheckAndAppend(kind);
        return node && LexValue(lx, fp, kind, node->value);
    }

    // The content of the file: tokens before config_begin skipped, then each
    // keyword up to config_end, where the tail is not checked. next(boardName)
    // gives the next keyword's code (boardName: the token right after board);
    // board() takes the keyword board, entry(code) any other.
    template <typename Next, typename Board, typename Entry>
    bool Content(Next next, Board board, Entry entry)
    {
        int code;
        do {
            code = next(false);
        } while (code != K_EOF && code != K_CONFIG_BEGIN);
        if (code == K_EOF)
            return Fail("unexpected EOF");

        bool boardName = false;
        for (;;) {
            code = next(boardName);
            boardName = false;
            if (code == K_REFUSED)
                return false;
            if (code == K_EOF)
                return Fail("unexpected EOF");
            if (code == K_CONFIG_END)
                return true;
            if (code == K_CONFIG_BEGIN)
                return Fail("unexpected config_begin\n");
            if (code == K_BOARD) {
                if (!board())
                    return false;
                boardName = true;
                continue;
            }
            if (!entry(code))
                return false;
        }
    }
};

// The one token right after board: K_EOF at the end of the file; a
// keyword's code; else the code oldName(token) gives, set as the type of a
// board tail (tail may be null), or K_REFUSED after refusedText when it gives 0.
template <typename NODE, typename OldName>
int LexBoardName(CONFLEX &lx, std::istream &fp, const KEYWORD *table, NODE *tail,
                 OldName oldName, const char *refusedText)
{
    const std::string *tok = LexToken(lx, fp);
    if (!tok)
        return K_EOF;
    lx.LastToken = *tok;
    if (int code = KeywordCode(table, *tok))
        return code;
    const int code = oldName(*tok);
    if (code == 0) {
        LexError(lx, refusedText);
        return K_REFUSED;
    }
    if (tail && tail->kind == BNODE) {
        tail->board.code = static_cast<uint8_t>(code);
        tail->board.hasType = true;
    }
    return code;
}

// Nodes of kind in the list whose head is head.
template <typename NODE>
int CountKind(const NODE &head, int kind)
{
    int count = 0;
    for (const NODE *n = head.next; n; n = n->next) {
        if (n->kind == kind)
            count++;
    }
    return count;
}
