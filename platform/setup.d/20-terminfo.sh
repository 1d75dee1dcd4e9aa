# Terminal types the programs test for, in /etc/terminfo (searched first):
# ansi as the platform's console has it (function and page keys added to the
# host's entry, colours numbered in PC order: 1 blue, 3 cyan, 4 red, 6 brown),
# AT386 (the host ships it as at386 only), and wy60. ansi has no character
# repeat (rep), which the platform's console lacks. ansi and AT386 get xenl:
# the terminals they are shown on today defer the wrap at the last column,
# and with it curses never relies on where the cursor lands after it.
mkdir -p /etc/terminfo
pc='%?%p1%{1}%=%t4%e%p1%{3}%=%t6%e%p1%{4}%=%t1%e%p1%{6}%=%t3%e%p1%d%;'
infocmp -1 ansi | sed '/^#/d; /^\tseta[fb]=/d; /^\trep=/d' | {
    cat
    printf '\tsetaf=\\E[3%sm, setab=\\E[4%sm,\n' "$pc" "$pc"
    printf '\tkf1=\\E[M, kf2=\\E[N, kf3=\\E[O, kf4=\\E[P, kf5=\\E[Q, kf6=\\E[R,\n'
    printf '\tkf7=\\E[S, kf8=\\E[T, kf9=\\E[U, kf10=\\E[V, kf11=\\E[W, kf12=\\E[X,\n'
    printf '\tkend=\\E[F, knp=\\E[G, kpp=\\E[I, kich1=\\E[L,\n'
    printf '\txenl,\n'
} | tic -x -o /etc/terminfo - 2>/dev/null
infocmp -1 at386 | sed '/^#/d' | sed '1s/^/AT386|/' | { cat; printf '\txenl,\n'; } | tic -o /etc/terminfo - 2>/dev/null
infocmp wy60 >/dev/null 2>&1 || echo "simsys: no terminfo entry for wy60" >&2
exit 0
