#!/usr/bin/env bash
# A whole working session with the real editor under an X server with a window manager, with
# real mouse clicks and keys: New, select and load a cell, draw with every tool on both
# canvases, the palette bar and the picker, the clip editor, a paste mirrored and see-through,
# Undo, register, Save-as, the animation preview of three cells, Load of the saved file, one
# more change with a plain paste saved with Overwrite-save, and Exit. Each saved sheet must
# equal, byte for byte, the one drawing_expect.py and session_expect.py make from base.bmp on
# their own, and the frames of the preview must show the cells pixel for pixel.
#
# Usage: zelkin-session.sh BINDIR [SHOTDIR]   (the screenshots taken along the way are copied
# to SHOTDIR when given)
set -euo pipefail

shotdir=${2:-}
e2e_name=zelkin-session
source "$(dirname "$0")/lib.sh"
e2e_begin "BINDIR [SHOTDIR]" "${1:-}" xdotool python3 import convert

# A window manager as on a desktop.
start_wm
start_editor "$bindir"

# New, answered with OK, starts again from the template.
menu 8
confirm 新規作成
wait_window 'FILE : base\.bmp$' >/dev/null
echo "new sheet"

drawing_steps zelkin-session-

save_drawing_and_check

# The animation preview: cells (2, 0), (4, 1) and (0, 0) of the strip as frames; each press of
# コマ送り shows the next one, after the third the first again.
click "$main" $((606 + 25)) $((453 + 12))
anime=$(wait_window '^アニメーション確認$')
sleep 0.5
frames=("2 0" "4 1" "0 0")
for f in "${frames[@]}"; do
    set -- $f
    click "$anime" $((10 + 48 * $1 + 20)) $((10 + 48 * $2 + 20))
done
for press in 0 1 2 3; do
    click "$anime" $((451 + 32)) $((120 + 26))
    set -- ${frames[press % 3]}
    shown=""
    for _ in $(seq 1 50); do
        shot "$anime" "$work/anime.png"
        convert "$work/anime.png" -format "%w %h" info: >"$work/anime.rgb.size"
        convert "$work/anime.png" -depth 8 rgb:"$work/anime.rgb"
        if python3 -B "$e2e_lib/session_expect.py" frame "$work/expected.bmp" "$1" "$2" \
            "$work/anime.rgb" $((392 + 2)) $((120 + 2)); then
            shown=yes
            break
        fi
        sleep 0.1
    done
    [[ -n $shown ]] || fail "press $press of コマ送り does not show cell ($1, $2)"
    [[ $press == 1 ]] && cp "$work/anime.png" "$work/shots/zelkin-session-anime.png"
done
click "$anime" $((523 + 32)) $((120 + 26))
wait_gone '^アニメーション確認$'
echo "animation preview stepped through three cells"

# New, then Load of the saved file.
menu 8
confirm 新規作成
wait_window 'FILE : base\.bmp$' >/dev/null
menu 144
answer_dialog "読込ファイルの指定" "$work/out/drawn.bmp"
wait_window 'FILE : drawn\.bmp$' >/dev/null
sleep 0.3
echo "loaded the saved sheet"

# One more change: cell (3, 1) onto picEdit, a pencil dot at (7, 7) in the drawing colour Load
# has set up again, the clip (0, 0)-(7, 7) around it pasted plain (the dialog still holds the
# mirrored see-through choice from before), dragged by (4, 4) so that its background covers the
# dot, committed, registered into cell (5, 0); then Overwrite-save, answered with OK.
select_cell 3 1
load_cell
tool 0
stroke 1 7 7
tool 5
stroke 1 0 0 7 7
paste_mode $((0 + 24 + 12)) $((104 + 16 + 16))
stroke 1 1 1 5 5
stroke 3 30 30
echo "pasted plain and committed"
select_cell 5 0
register
shot "$main" "$work/shots/zelkin-session-overwrite.png"
menu 272
confirm 上書保存
python3 -B "$e2e_lib/session_expect.py" change "$work/expected.bmp" "$work/expected2.bmp" 3 1 5 0 7 7 \
    0 0 7 7 4 4
wait_same "$work/out/drawn.bmp" "$work/expected2.bmp"
echo "overwritten sheet equals the expected one byte for byte"

# Exit, answered with OK, ends the program normally.
menu 536
confirm 終了
expect_clean_exit "$pid" "the editor"
echo "e2e zelkin-session: passed"
