# How Qt for Windows is configured and built from its unpacked source: all that decides the
# built Qt besides the toolchain file and Qt's version. windows/build-qt.sh names its cache
# after a hash of these three, so a change here builds a new Qt and a change of how the
# source is fetched does not. Sourced by windows/build-qt.sh.

# morvane_qt_configure SOURCE BUILD INSTALL TOOLCHAIN
morvane_qt_configure() {
  local source=$1 build=$2 install=$3 toolchain=$4
  mkdir -p "$build"
  (cd "$build" && "$source/configure" \
    -prefix "$install" -release -shared \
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
       -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
}

# morvane_qt_build BUILD JOBS: builds and installs into the configured prefix.
morvane_qt_build() {
  (cd "$1" && cmake --build . --parallel "$2" && cmake --install .)
}
