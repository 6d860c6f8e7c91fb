#!/usr/bin/env bash
# The photograph decoded by the layer equals, byte for byte, what this machine's libjpeg (its
# djpeg) makes of it with the accurate integer inverse DCT: in full colour and in 236 colours.
# Both programs, the Linux one and the Windows one under Wine, are held to the same bytes.
#   same-as-djpeg.sh <photograph.jpg> <command that runs jpeg_dump...>
set -uo pipefail
photo=$1
shift
if ! command -v djpeg >/dev/null; then
    [ "${CI:-}" = true ] && { echo "FAIL: no djpeg (libjpeg-turbo-progs), and in CI this test must run"; exit 1; }
    echo "SKIP: no djpeg (libjpeg-turbo-progs)"
    exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
for colours in 0 236; do
    options=(-dct int -ppm)
    [ "$colours" -gt 0 ] && options+=(-colors "$colours")
    djpeg "${options[@]}" "$photo" >"$tmp/reference.ppm" || { echo "djpeg failed"; exit 1; }
    "$@" "$photo" "$colours" >"$tmp/layer.ppm" || { echo "jpeg_dump failed"; exit 1; }
    if cmp -s "$tmp/reference.ppm" "$tmp/layer.ppm"; then
        echo "ok: $colours colours (0: full colour), $(stat -c %s "$tmp/layer.ppm") bytes alike"
    else
        echo "FAIL: $colours colours: $(cmp "$tmp/reference.ppm" "$tmp/layer.ppm" | head -n 1)"
        status=1
    fi
done
exit $status
