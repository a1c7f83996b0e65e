#!/usr/bin/env bash
# Builds the Debian package of Tolvek Tourney:
#   scripts/package.sh          ->  build/package/tolvek-tourney_<version>_<arch>.deb
# A Release build with Debian's hardening flags, installed under /usr, packed by
# CPack; the path of the package is the last line printed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh

# Debian's compiler and linker flags (hardening included), without the debug
# information the package would strip anyway.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
CXXFLAGS=$(echo " $CPPFLAGS $CXXFLAGS " | sed 's/ -g / /')
export CXXFLAGS LDFLAGS

cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DTT_SYSTEM_INSTALL=ON -DTT_BUILD_TESTS=OFF -DTT_BUILD_BENCH=OFF
cmake --build build/package
rm -f build/package/tolvek-tourney_*.deb
(cd build/package && cpack -G DEB >/dev/null)
ls "$PWD"/build/package/tolvek-tourney_*.deb
