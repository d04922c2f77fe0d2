#!/usr/bin/env bash
# Writes velloc.ico, the Windows application icon, from the 16, 32 and 48 pixel pictures beside
# it (drawn by make_icons.py). Run from anywhere: res/icons/make_ico.sh. Needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
# -strip: no time stamps or comments, so that the same pictures always give the same bytes.
convert velloc_16.xpm velloc_32.xpm velloc_48.xpm -strip velloc.ico
echo "make_ico: wrote res/icons/velloc.ico"
