#!/usr/bin/env bash
# Installs every Debian package the build and the tests need; with --bench also what the
# benchmarks need. Idempotent, and silent when everything is already there.
set -euo pipefail

PACKAGES=(
  # native build, tests and fuzzing
  cmake make ccache g++ googletest libgtest-dev clang libclang-rt-14-dev libtomlplusplus-dev
  # the reference order server: network and HTTP (Boost.Asio, Boost.Beast), storage, JSON; update keys and signatures in the tools
  libboost-dev libsqlite3-dev nlohmann-json3-dev libssl-dev
  # orderd's PostgreSQL store (libpq), and the server its tests start for themselves
  libpq-dev postgresql
  # Windows builds and running them
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64
  # the release kit: zip, Microsoft-toolchain import libraries and their checks (LLVM, lld-link),
  # the signatures of the Windows set-up tool checked by OpenSSL
  zip unzip llvm lld openssl
  # windows on a virtual display, driving and capturing them
  xvfb xauth xdotool imagemagick
  # printing tests: a local print server with a PDF printer, and PostScript to PNG and text
  cups cups-client cups-bsd printer-driver-cups-pdf ghostscript poppler-utils
  # the confirmation mail's tests: a real mail server
  python3-aiosmtpd
  # the download tests: real FTP servers (pyftpdlib's TLS needs python3-openssl)
  python3-pyftpdlib python3-openssl vsftpd
  # the demo: the downloaded update's signature checked once more
  openssl
  # the order desk's tests in a real browser: headless Chromium driven by Selenium
  chromium chromium-driver python3-selenium
)
# scripts/bench.sh only: Google Benchmark, the chart and curl, the download's reference (OpenSSL,
# the cipher reference, is above)
if [ "${1:-}" = "--bench" ]; then
  PACKAGES+=(libbenchmark-dev gnuplot-nox curl)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
