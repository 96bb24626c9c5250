#!/bin/sh
# Runs a WebAssembly program built by Emscripten in node. Emscripten 3.1.6's loader takes
# node 18's fetch for a browser's and fails to read the .wasm from disk, so fetch is off.
exec node --no-experimental-fetch "$@"
