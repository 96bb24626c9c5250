#!/usr/bin/env bash
# Builds Qt for 64-bit Windows from Debian's qt6-base source package, once per machine, and
# prints the folder it is installed in. The build is kept in a cache outside the checkout,
# named after a hash of this recipe, so a second run (or a second checkout) reuses it at once
# and a change to the recipe builds a new one. The install is relocatable.
#
#   windows/build-qt.sh            (MORVANE_JOBS=N to limit the parallel jobs)
#
# Only what Morvane uses is built: Core, Gui, Widgets, Test, the windows and offscreen
# platform plugins and the Windows styles. Moc, rcc and uic are the build machine's own
# (Debian's qt6-base-dev-tools, the same Qt version).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$root/cmake/mingw-w64-x86_64.cmake

say() { printf 'build-qt: %s\n' "$*" >&2; }

recipe_hash=$(cat "$root/windows/build-qt.sh" "$toolchain" | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/morvane
prefix=$cache/qt6-mingw-$recipe_hash
mkdir -p "$cache"

# Two checkouts building at once would share the work folder: one builds, the other waits.
exec 9>"$prefix.lock"
flock 9
if [ -f "$prefix/.morvane-qt-complete" ]; then
  echo "$prefix"
  exit 0
fi

work=$prefix.work
rm -rf "$work"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"

# The same version as the host tools: moc's output must match the headers it is built with.
version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
say "fetching the source of qt6-base $version"
# A private sources list and lists folder: the machine's apt configuration stays as it is.
# The release's updates and security suites as well: the installed tools may come from either.
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
signed='[signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]'
printf '%s\n' "deb-src $signed http://deb.debian.org/debian $codename main" \
  "deb-src $signed http://deb.debian.org/debian $codename-updates main" \
  "deb-src $signed http://deb.debian.org/debian-security $codename-security main" \
  >"$work/apt/sources.list"
apt_private=(-o "Dir::Etc::sourcelist=$work/apt/sources.list" -o "Dir::Etc::sourceparts=-"
             -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
             -o "APT::Sandbox::User=root")
(cd "$work" &&
  apt-get -qq "${apt_private[@]}" update &&
  apt-get -qq "${apt_private[@]}" source --download-only "qt6-base=$version" &&
  dpkg-source -x --no-check qt6-base_*.dsc src) </dev/null >"$work/fetch.log" 2>&1 ||
  { cat "$work/fetch.log" >&2; say "could not fetch the source of qt6-base"; exit 1; }

jobs=${MORVANE_JOBS:-$(nproc)}
say "configuring (log: $work/configure.log)"
mkdir -p "$work/build"
started=$(date +%s)
(cd "$work/build" && "$work/src/configure" \
  -prefix "$work/install" -release -shared \
  -nomake tests -nomake examples \
  -qt-host-path /usr \
  -no-opengl -no-dbus -no-icu -no-zstd -no-pkg-config \
  -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre \
  -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-xml \
  -no-feature-concurrent -no-feature-vulkan \
  -no-feature-jpeg -no-feature-gif -no-feature-ico -no-feature-movie \
  -no-feature-direct2d -no-feature-pdf -no-feature-textodfwriter \
  -no-feature-textmarkdownreader -no-feature-textmarkdownwriter \
  -no-feature-mdiarea -no-feature-calendarwidget -no-feature-wizard \
  -no-feature-fontdialog -no-feature-colordialog \
  `# Debian's source leaves out the tablet (wintab) headers.` \
  -no-feature-tabletevent \
  `# The platform plugin does not link against mingw's dwrite_3 declarations.` \
  -no-feature-directwrite3 \
  -- -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
     -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) </dev/null >"$work/configure.log" 2>&1 ||
  { tail -n 60 "$work/configure.log" >&2; say "configure failed"; exit 1; }

say "building with $jobs jobs (log: $work/build.log); this takes a while, once"
(cd "$work/build" && cmake --build . --parallel "$jobs" && cmake --install .) \
  </dev/null >"$work/build.log" 2>&1 ||
  { tail -n 60 "$work/build.log" >&2; say "build failed"; exit 1; }

# The processor time of all that this script ran (user, then system).
times >"$work/times"
say "built in $(( $(date +%s) - started )) s of wall time and $(tail -n 1 "$work/times") of processor time (user, system)"

touch "$work/install/.morvane-qt-complete"
rm -rf "$prefix"
mv "$work/install" "$prefix"
rm -rf "$work"
echo "$prefix"
