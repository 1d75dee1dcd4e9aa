# Shared by the stand-ins of the simulated platform (sourced, not run).
# SIMSYS-STANDIN
#
# Settings that tests vary live in /etc/simsys: NAME.status holds the exit
# status a stand-in ends with, NAME.out text it prints instead of its own,
# NAME.delay the seconds it waits before it answers (to watch a screen that
# runs it).

SIM_LOG=/var/log/simsys/commands

# One line per call: the argv as called and the working directory.
simlog() {
    mkdir -p "${SIM_LOG%/*}"
    printf '%s (%s)\n' "$*" "$(pwd)" >>"$SIM_LOG"
    local delay=/etc/simsys/${1##*/}.delay
    if [ -s "$delay" ]; then sleep "$(head -n 1 "$delay")"; fi
}

# The exit status set for stand-in $1, or $2 when none is set.
simstatus() {
    local f=/etc/simsys/$1.status
    if [ -s "$f" ]; then head -n 1 "$f"; else echo "${2:-0}"; fi
}

# Prints the output set for stand-in $1 and succeeds, or fails when none is set.
simoutput() {
    local f=/etc/simsys/$1.out
    [ -f "$f" ] && cat "$f"
}

# The release the simulated system runs (3.2v5.0.6, 3.2v4.2, 3.2v2, ...).
simrelease() {
    if [ -s /etc/simsys/release ]; then head -n 1 /etc/simsys/release; else echo 3.2v5.0.6; fi
}

# The machine it runs on (i80486, i80386, ...), as the system-information call
# reports it too.
simmachine() {
    if [ -s /etc/simsys/machine ]; then head -n 1 /etc/simsys/machine; else echo i80486; fi
}
