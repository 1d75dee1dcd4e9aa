#!/bin/sh
# Builds the package as `./dev run` does (no sanitizers, no tests) into
# BINARY and installs it with its own install rules into BINARY/simsys/root,
# as the simulated system would: the programs stripped, as they ship.
#
#   shipbuild.sh SOURCE BINARY [CMAKE-ARG...]
set -e
src=$1 bin=$2
shift 2
cmake -S "$src" -B "$bin" -DBUILD_TESTING=OFF "$@" >"$bin.log" 2>&1 || { cat "$bin.log"; exit 1; }
cmake --build "$bin" -j4 >>"$bin.log" 2>&1 || { cat "$bin.log"; exit 1; }
rm -rf "$bin/simsys/root"
DESTDIR=$bin/simsys/root cmake --install "$bin" >>"$bin.log" 2>&1 || { cat "$bin.log"; exit 1; }
