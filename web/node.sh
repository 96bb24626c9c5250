#!/bin/sh
# Runs a WebAssembly program built by Emscripten in node. Emscripten 3.1.6's loader takes
# node's fetch for a browser's and fails to read the .wasm from disk, so fetch is off.
# Debian's node modules (/usr/share/nodejs) are found by Debian's node and by another one.
NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} exec node --no-experimental-fetch "$@"
