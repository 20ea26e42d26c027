#!/bin/sh
# start.sh NODE [LINE [TELNET]]: the door for the caller on node NODE. LINE
# is what COM1 is (stdio, fd:N, tcp:HOST:PORT or a device) when the drop
# file does not say it itself; TELNET, on or off, is DOOR_TELNET. Kept in
# the game folder, it starts the door there.
case $0 in */*) cd "${0%/*}" || exit 1 ;; esac
[ -z "$2" ] || export DOOR_COM1="$2"
[ -z "$3" ] || export DOOR_TELNET="$3"
exec ./ppick "node$1.cfg"
