#!/usr/bin/env bash
# The manual pages render without a warning of groff (every warning on, -ww) in the C locale and
# in C.UTF-8, without one of man when it is installed, and with no words run together by a
# macro given too many arguments (as ".BR \-\-x ); the rest" once rendered "--x);therest").
# Usage: check_man_pages.sh PAGE...
set -euo pipefail
status=0
fail() { echo "check_man_pages: $*" >&2; status=1; }
for page in "$@"; do
    for locale in C C.UTF-8; do
        # -k: the pages are UTF-8 (preconv); -Tutf8: the Chinese words have glyphs there.
        out=$(LC_ALL=$locale groff -k -Tutf8 -ww -z -man "$page" 2>&1) || fail "$page: groff failed"
        [ -z "$out" ] || fail "$page ($locale): $out"
    done
    if command -v man >/dev/null; then
        out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) ||
            fail "$page: man failed"
        [ -z "$out" ] || fail "$page (man): $out"
    fi
    text=$(LC_ALL=C.UTF-8 groff -k -Tutf8 -man -P-cbou "$page" 2>/dev/null)
    if run=$(grep -nE '[a-z)][;,.][a-z]{3}' <<<"$text" | grep -vE '[a-z]\.(txt|epub|json|conf|md|gz|jar)|e\.g\.|[a-z]+\.[a-z]+/' ); then
        fail "$page: words run together: $run"
    fi
done
exit "$status"
