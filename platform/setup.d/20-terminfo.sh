# Terminal types the programs test for, in /etc/terminfo (searched first):
# ansi as the platform's console has it (function and page keys added to the
# host's entry), AT386 (the host ships it as at386 only), and wy60.
mkdir -p /etc/terminfo
infocmp -1 ansi | sed '/^#/d' | {
    cat
    printf '\tkf1=\\E[M, kf2=\\E[N, kf3=\\E[O, kf4=\\E[P, kf5=\\E[Q, kf6=\\E[R,\n'
    printf '\tkf7=\\E[S, kf8=\\E[T, kf9=\\E[U, kf10=\\E[V, kf11=\\E[W, kf12=\\E[X,\n'
    printf '\tkend=\\E[F, knp=\\E[G, kpp=\\E[I, kich1=\\E[L,\n'
} | tic -x -o /etc/terminfo - 2>/dev/null
infocmp -1 at386 | sed '/^#/d' | sed '1s/^/AT386|/' | tic -o /etc/terminfo - 2>/dev/null
infocmp wy60 >/dev/null 2>&1 || echo "simsys: no terminfo entry for wy60" >&2
exit 0
