# Sourced by scripts/check-windows and scripts/screenshot-windows: a fresh Wine prefix in
# "$work/prefix" (the caller makes $work and removes it) that runs as a Chinese Windows does,
# with code page 936 as its ANSI code page. Defines $wine, wine_stop and wine_reg.

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
# winemenubuilder is off: the Start-menu link the setup program makes must not become a menu
# entry, nor its associations mime types, of this machine's own desktop.
export WINEDEBUG=-all WINEPREFIX="$work/prefix" WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Wine takes its code page from the locale, which must exist on this machine.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf-\?8'; then
    echo "wine-session: generating the zh_CN.UTF-8 locale"
    localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi
export LANG=zh_CN.UTF-8

# Wine's server outlives the programs; the caller stops it before the prefix goes away, and
# before a window program starts on an X display: any Wine command without a display (wineboot,
# a console program, reg, winepath) leaves a desktop process (explorer.exe /desktop) without
# one, and while it lives a window program's CreateWindowEx of a top-level window can fail
# (NULL, error 0), at once or after some seconds. A plain Win32 window does the same. Stopping
# the server ends that desktop; the next program starts one on its own display.
wine_stop() {
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
}

# reg.exe of the prefix: wine_reg query KEY /v NAME, wine_reg add KEY /v NAME /d DATA /f ...
wine_reg() { "$wine" reg "$@" 2>/dev/null | tr -d '\r'; }

"$wine" wineboot --init >/dev/null 2>&1
acp=$(wine_reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP |
    awk '$1 == "ACP" { print $3 }')
if [ "$acp" != 936 ]; then
    echo "wine-session: the Wine prefix runs with code page '$acp', not 936" >&2
    exit 1
fi
