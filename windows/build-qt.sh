#!/usr/bin/env bash
# Builds Qt for 64-bit Windows from Debian's qt6-base source package, once per machine, and
# prints the folder it is installed in. The build is kept in a cache outside the checkout,
# named after a hash of its recipe (windows/qt-recipe.sh, the toolchain file and Qt's
# version), so a second run (or a second checkout) reuses it at once and a change to the
# recipe builds a new one. The install is relocatable.
#
#   windows/build-qt.sh            (MORVANE_JOBS=N to limit the parallel jobs)
#
# Only what Morvane uses is built: Core, Gui, Widgets, Test, the windows and offscreen
# platform plugins and the Windows styles. Moc, rcc and uic are the build machine's own
# (Debian's qt6-base-dev-tools, the same Qt version).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$root/windows/mingw-w64-x86_64.cmake
source "$root/windows/qt-recipe.sh"
source "$root/windows/apt-sources.sh"

say() { printf 'build-qt: %s\n' "$*" >&2; }

# The same version as the host tools: moc's output must match the headers it is built with.
version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
# Only what decides the built Qt: the recipe, the toolchain and the version.
recipe_hash=$({ cat "$root/windows/qt-recipe.sh" "$toolchain"; echo "$version"; } |
  sha256sum | cut -c1-12)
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

say "fetching the source of qt6-base $version"
# From the archives the machine's packages come from (its own mirror, proxy or copy): the
# source entries of its apt configuration, in a private sources list and lists folder, so
# that configuration stays as it is.
mapfile -t sources < <(morvane_machine_sources)
morvane_deb_src_lines ${sources[@]+"${sources[@]}"} >"$work/apt/sources.list"
[ -s "$work/apt/sources.list" ] ||
  { say "no package sources in /etc/apt to fetch the source of qt6-base from"; exit 1; }
apt_private=(-o "Dir::Etc::sourcelist=$work/apt/sources.list" -o "Dir::Etc::sourceparts=-"
             -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
             -o "APT::Sandbox::User=root")
# An archive without sources (another vendor's) fails its update; the download below says
# whether the ones that answered have the source.
(cd "$work" &&
  { apt-get -q "${apt_private[@]}" update ||
    echo "build-qt: not every archive has sources; trying those that answered"; } &&
  apt-get -q "${apt_private[@]}" source --download-only "qt6-base=$version" &&
  dpkg-source -x --no-check qt6-base_*.dsc src) </dev/null >"$work/fetch.log" 2>&1 ||
  { tail -n 30 "$work/fetch.log" >&2; say "could not fetch the source of qt6-base from:"
    cat "$work/apt/sources.list" >&2; say "(the whole log: $work/fetch.log)"; exit 1; }

jobs=${MORVANE_JOBS:-$(nproc)}
say "configuring (log: $work/configure.log)"
started=$(date +%s)
morvane_qt_configure "$work/src" "$work/build" "$work/install" "$toolchain" \
  </dev/null >"$work/configure.log" 2>&1 ||
  { tail -n 60 "$work/configure.log" >&2; say "configure failed"; exit 1; }

say "building with $jobs jobs (log: $work/build.log); this takes a while, once"
morvane_qt_build "$work/build" "$jobs" </dev/null >"$work/build.log" 2>&1 ||
  { tail -n 60 "$work/build.log" >&2; say "build failed"; exit 1; }

# The processor time of all that this script ran (user, then system).
times >"$work/times"
say "built in $(( $(date +%s) - started )) s of wall time and $(tail -n 1 "$work/times") of processor time (user, system)"

touch "$work/install/.morvane-qt-complete"
rm -rf "$prefix"
mv "$work/install" "$prefix"
rm -rf "$work"
echo "$prefix"
