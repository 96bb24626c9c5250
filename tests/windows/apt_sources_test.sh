#!/usr/bin/env bash
# The source entries that Qt's source package is fetched with (windows/apt-sources.sh),
# from sample apt configurations in both formats: each case is a sources file and the
# deb-src lines expected from it.
#
# Usage: apt_sources_test.sh APT_SOURCES_SH
set -uo pipefail
source "${1:?windows/apt-sources.sh}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME FILE-NAME EXPECTED (the file's text on standard input)
expect() {
  local name=$1 file=$work/$2 expected=$3 actual
  cat >"$file"
  actual=$(morvane_deb_src_lines "$file")
  if [ "$actual" = "$expected" ]; then
    printf 'ok: %s\n' "$name"
  else
    printf 'FAIL: %s\n--- expected:\n%s\n--- got:\n%s\n' "$name" "$expected" "$actual" >&2
    failures=$((failures + 1))
  fi
  rm -f "$file"
}

expect 'one-line: options, comments, spaces, a flat archive' sources.list \
'deb-src [arch=amd64 signed-by=/etc/apt/keyrings/local.gpg] http://mirror.local/debian bookworm main contrib
deb-src http://deb.debian.org/debian-security bookworm-security main
deb-src http://proxy:3142/debian bookworm-updates main
deb-src file:/srv/repo ./' <<'EOF'
# the machine's mirror
deb [ arch=amd64   signed-by=/etc/apt/keyrings/local.gpg ] http://mirror.local/debian bookworm main contrib  # and contrib
#deb http://old.mirror/debian bookworm main
deb http://deb.debian.org/debian-security bookworm-security main
	deb	http://proxy:3142/debian	bookworm-updates main
deb-src http://proxy:3142/debian bookworm-updates main
deb file:/srv/repo ./
deb [broken http://no.closing/bracket bookworm main

debsomething http://not.an/entry bookworm main
EOF

expect 'deb822: two suites, comments inside a stanza' debian.sources \
'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main' <<'EOF'
Types: deb
# http://snapshot.debian.org/archive/debian/20250520T000000Z
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
# http://snapshot.debian.org/archive/debian-security/20250520T000000Z
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF

expect 'deb822: several URIs and types, lists of options, field case' local.sources \
'deb-src [arch=amd64,i386 trusted=yes] http://a.local/debian bookworm main non-free-firmware
deb-src [arch=amd64,i386 trusted=yes] http://b.local/debian bookworm main non-free-firmware' <<'EOF'
types: deb deb-src
URIs: http://a.local/debian
 http://b.local/debian
suites: bookworm
COMPONENTS: main
  non-free-firmware
Architectures: amd64 i386
Trusted: yes
EOF

expect 'deb822: disabled stanzas, binary-less stanzas, flat archives, blank-line runs' more.sources \
'deb-src http://src.only/debian bookworm main
deb-src [signed-by=/k.gpg] http://flat.local/repo ./' <<'EOF'
Types: deb
URIs: http://disabled.local/debian
Suites: bookworm
Components: main
Enabled: no


Types: deb-src
URIs: http://src.only/debian
Suites: bookworm
Components: main

Types: deb
URIs: http://flat.local/repo
Suites: ./
Signed-By: /k.gpg

Types: rpm
URIs: http://not.debian/repo
Suites: x
EOF

expect 'deb822: a key inside the stanza has no one-line form and is left out' keyed.sources \
'deb-src [arch=amd64] http://keyed.local/debian bookworm main' <<'EOF'
Types: deb
URIs: http://keyed.local/debian
Suites: bookworm
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEZb0e6xYJKwYBBAHaRw8BAQdA
 -----END PGP PUBLIC KEY BLOCK-----
Architectures: amd64
EOF

expect 'nothing but comments gives nothing' empty.list '' <<'EOF'
# deb http://deb.debian.org/debian bookworm main

EOF

# The machine's files, in apt's order, and the same entry from two of them once.
etc=$work/etc
mkdir -p "$etc/sources.list.d"
echo 'deb http://one/debian bookworm main' >"$etc/sources.list"
echo 'deb http://two/debian bookworm main' >"$etc/sources.list.d/b.list"
printf 'Types: deb\nURIs: http://one/debian\nSuites: bookworm\nComponents: main\n' \
  >"$etc/sources.list.d/a.sources"
echo 'deb http://ignored/debian bookworm main' >"$etc/sources.list.d/c.list.disabled"
actual=$(mapfile -t files < <(MORVANE_APT_ETC=$etc morvane_machine_sources)
         printf '%s\n' "${files[@]##*/}"; morvane_deb_src_lines "${files[@]}")
expected='sources.list
b.list
a.sources
deb-src http://one/debian bookworm main
deb-src http://two/debian bookworm main'
if [ "$actual" = "$expected" ]; then
  echo 'ok: the machine'"'"'s files, each entry once'
else
  printf 'FAIL: the machine'"'"'s files\n--- expected:\n%s\n--- got:\n%s\n' "$expected" "$actual" >&2
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || { echo "$failures failed" >&2; exit 1; }
