#!/usr/bin/env bash
# Installs the built package with apt-get into a throwaway root and takes it out again:
# apt-get brings the libraries the package depends on (and not what they merely
# recommend), the installed programs work with just those, and purging the package and
# what it pulled in leaves nothing of it behind.
#
# The throwaway root is this machine's own root seen through an overlay whose changes
# go to a scratch folder and vanish afterwards, in a mount namespace of its own. So the
# test never installs or removes anything on the machine itself, which may well be a
# developer's. It needs root (to mount and chroot) and overlayfs, and is skipped,
# saying why, where either is missing. The Qt libraries are purged inside the root
# first, so that apt-get has to bring them; it takes them from apt's cache, or from the
# archive when the cache lacks them.
#
# Usage: system_install_test.sh SOURCE_DIR BUILD_DIR WORK_DIR

source_dir=${1:?source folder}
build_dir=${2:?build folder}
work=${3:?scratch folder}
source "$(dirname "$0")/package_lib.sh"

# The steps inside the throwaway root; $1 is the package file there, in a folder of its
# own that also takes the notes of this test.
in_root() {
  set -uo pipefail
  local deb=$1 notes
  notes=$(dirname "$deb")
  export DEBIAN_FRONTEND=noninteractive PATH=/usr/sbin:/usr/bin:/sbin:/bin
  local apt=(apt-get -qq -y -o DPkg::Lock::Timeout=60 -o Dpkg::Use-Pty=0)
  installed() { dpkg-query -W -f='${db:Status-Status} ${Package}\n' | sed -n 's/^installed //p' | sort; }

  dpkg-query -W -f='${db:Status-Status}' morvane 2>/dev/null | grep -q installed &&
    { "${apt[@]}" purge morvane >/dev/null || fail "could not purge the morvane already installed"; }
  # The libraries it needs are missing at first.
  "${apt[@]}" purge --autoremove libqt6core6 >/dev/null || fail "could not purge Qt in the throwaway root"
  installed >"$notes/before"

  "${apt[@]}" install --no-install-recommends "$deb" >"$notes/install.log" 2>&1 ||
    { cat "$notes/install.log" >&2; fail "apt-get install $deb failed"; }
  installed >"$notes/after"
  local brought
  brought=$(comm -13 "$notes/before" "$notes/after" | sed 's/:.*//')
  for package in morvane libqt6core6 libqt6gui6 libqt6widgets6; do
    grep -qx "$package" <<<"$brought" || fail "apt-get install did not bring $package"
  done
  note "apt-get install brought morvane and $(($(wc -l <<<"$brought") - 1)) packages it needs"

  # The installed programs, as a user starts them, with no display.
  local out
  out=$(env -i PATH=/usr/bin:/bin morvane --version) || fail "morvane --version failed"
  [ "$out" = "morvane ${debian_version%-*}" ] || fail "morvane --version says '$out'"
  env -i PATH=/usr/bin:/bin morvane --help >/dev/null || fail "morvane --help failed"
  # The window starts with just these libraries: still running when stopped, it did not
  # fail for want of one (that ends it at once).
  env -i PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$notes" \
    timeout 5 morvane >"$notes/window.log" 2>&1
  [ $? -eq 124 ] || { cat "$notes/window.log" >&2; fail "the window program did not start"; }
  check_filter morvane-convert
  ! ldd /usr/bin/morvane /usr/bin/morvane-convert | grep 'not found' ||
    fail "libraries of the programs are missing"
  [ "$(man -w morvane-convert)" = /usr/share/man/man1/morvane-convert.1.gz ] ||
    fail "man does not find morvane-convert(1)"

  local files
  files=$(dpkg -L morvane)
  "${apt[@]}" purge morvane >/dev/null || fail "apt-get purge morvane failed"
  "${apt[@]}" autoremove --purge >/dev/null || fail "apt-get autoremove failed"
  installed >"$notes/removed"
  difference=$(diff "$notes/before" "$notes/removed") ||
    fail "after purge and autoremove the installed packages differ: $difference"
  dpkg-query -W morvane >/dev/null 2>&1 && fail "dpkg still knows morvane"
  local path
  while IFS= read -r path; do
    [ "$path" != /. ] && [ -e "$path" ] || continue
    # A folder stays only when other packages own it too.
    [ -d "$path" ] && dpkg -S "$path" >/dev/null 2>&1 && continue
    fail "$path is left behind"
  done <<<"$files"
  note "apt-get purge took out morvane and all it had brought"
}

# In a mount namespace of its own: the overlay, /proc and /dev, then the steps in it.
in_namespace() {
  local lower=/ upper=$work/upper scratch=$work/overlay-work root=$work/root
  local why
  why=$(mount -t overlay overlay -o "lowerdir=$lower,upperdir=$upper,workdir=$scratch" "$root" 2>&1) ||
    skip "no package mends this: overlayfs cannot be mounted over / here: $why"
  mount -t proc proc "$root/proc" && mount --rbind /dev "$root/dev" ||
    fail "cannot mount /proc and /dev in the throwaway root"
  # Nothing installed in there may start a service on the machine.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d" &&
    chmod +x "$root/usr/sbin/policy-rc.d" || fail "cannot keep services from starting"
  mkdir -p "$root/tmp/morvane-package"
  cp "$package_file" "$root/tmp/morvane-package/" || fail "cannot copy the package"
  chroot "$root" /bin/bash -c "$(declare -f fail note check_filter in_root)
    debian_version='$debian_version'; in_root '/tmp/morvane-package/$(basename "$package_file")'"
  local status=$?
  # Whatever of the package is still named anywhere in the root.
  [ "$status" -eq 0 ] && rm -rf "$root/tmp/morvane-package" &&
    leftovers=$(cd "$upper" && find . -name '*morvane*' ! -type c) && [ -n "$leftovers" ] &&
    { note "left behind in the throwaway root:"; note "$leftovers"; status=1; }
  return "$status"
}

[ "$(id -u)" -eq 0 ] || skip "no package mends this: needs root to mount and chroot into a throwaway root"
command -v unshare >/dev/null || skip "needs unshare (util-linux)"
rm -rf "$work"
mkdir -p "$work/upper" "$work/overlay-work" "$work/root"
# In a chroot, say, the kernel refuses: "cannot change root filesystem propagation".
why=$(unshare --mount --propagation private true 2>&1) ||
  skip "no package mends this: cannot make a mount namespace here: $why"
export -f fail note skip check_filter in_root in_namespace
export work package_file debian_version
unshare --mount --propagation private bash -c in_namespace
status=$?
rm -rf "$work"
[ "$status" -eq 0 ] && note "PASS: installed, used and purged $(basename "$package_file")"
exit "$status"
