#!/usr/bin/env bash
# Draws with every canvas tool, from the mouse and the keyboard, on both canvases of the real
# editor under an X server; cuts a clip, recolours a pixel of it in the clip editor, pastes it
# mirrored and see-through, drags and commits it, takes a later stroke back with Undo,
# registers both canvases and saves the sheet through the real dialog. The saved file must
# equal, byte for byte, the sheet that drawing_expect.py makes from base.bmp on its own.
#
# Usage: zelkin-drawing.sh BINDIR [SHOTDIR]   (screenshots of a drawn cell, the clip editor and
# a placed paste go to SHOTDIR when given)
set -euo pipefail

shotdir=${2:-}
e2e_name=zelkin-drawing
source "$(dirname "$0")/lib.sh"
e2e_begin "BINDIR [SHOTDIR]" "${1:-}" xdotool python3 import convert

start_editor "$bindir"
drawing_steps zelkin-

save_drawing_and_check

stop_program "$pid"
echo "e2e zelkin-drawing: passed"
