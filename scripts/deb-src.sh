# Sourced by the scripts that build libraries from Debian's source packages
# (apt-get source, which apt checks against the signed archive). When apt knows no source
# package, a deb-src entry with the URIs and suites of this machine's own Debian sources is
# added to /etc/apt/sources.list.d.

# A deb-src entry for every Debian source of this release that apt reads, in deb822 form.
src_list=/etc/apt/sources.list.d/velloc-deb-src.sources
add_deb_src() {
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    python3 - "$codename" "$src_list" "$(basename "$0")" <<'EOF'
import glob, re, sys
codename, out = sys.argv[1], sys.argv[2]
ours = re.compile(r"^" + re.escape(codename) + r"(-[a-z]+)?$")
entries = []
def add(uris, suites, components, signed_by):
    suites = [s for s in suites if ours.match(s)]
    if uris and suites and components:
        entries.append((uris, suites, components, signed_by))
# One-line form: deb [options] URI SUITE COMPONENT...
for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        lines = open(path).read().splitlines()
    except OSError:
        continue
    for line in lines:
        line = line.split("#", 1)[0].strip()
        m = re.match(r"^deb\s+(\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s+(.+)$", line)
        if m:
            signed = re.search(r"signed-by=(\S+?)[\s\]]", m.group(1) or "")
            add([m.group(2)], [m.group(3)], m.group(4).split(), signed.group(1) if signed else "")
# deb822 form.
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    if path == out:
        continue
    for stanza in re.split(r"\n\s*\n", open(path).read()):
        fields = {}
        for line in stanza.splitlines():
            if line.startswith("#") or ":" not in line:
                continue
            key, value = line.split(":", 1)
            fields[key.strip().lower()] = value.split()
        if "deb" in fields.get("types", []) and fields.get("enabled", ["yes"]) != ["no"]:
            add(fields.get("uris", []), fields.get("suites", []), fields.get("components", []),
                " ".join(fields.get("signed-by", [])))
if not entries:
    sys.exit(sys.argv[3] + ": no Debian source of this release in the apt sources")
with open(out, "w") as f:
    f.write("# Added by Velloc's scripts/deb-src.sh: the source packages of the Debian sources above.\n")
    for uris, suites, components, signed_by in entries:
        f.write("\nTypes: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n"
                % (" ".join(uris), " ".join(suites), " ".join(components)))
        if signed_by:
            f.write("Signed-By: %s\n" % signed_by)
EOF
}

# The version of the source package $1 that apt knows; empty when it knows none.
src_version() {
    apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2; exit }'
}

# Makes apt know the source package $1: adds the deb-src entry when there is none, and reads the
# lists again.
need_deb_src() {
    [ -z "$(src_version "$1")" ] || return 0
    local me
    me=$(basename "$0")
    [ "$(id -u)" -eq 0 ] || { echo "$me: adding a deb-src entry needs root" >&2; exit 1; }
    [ -f "$src_list" ] || { add_deb_src; echo "$me: added $src_list"; }
    apt-get update -qq
}
