#!/usr/bin/env bash
# Checks the release kit as a host developer and a vendor receive it: packs it from the build
# trees, checks its checksum and layout, builds the sample host against the unpacked kit (header
# and .a, not the build tree) and runs its tour under wine64, checks the Microsoft import
# libraries with LLVM's tools and links a program without any C runtime against them with
# lld-link, checks the version resources, and has the Windows kdwcfg.exe build a configuration,
# make a key and sign a file that the Linux kdwcfg accepts.
# Usage: kit_check.sh SOURCE-DIR SCRATCH-DIR WINE-RUN
set -euo pipefail
source=$1 scratch=$2 wine_run=$3
export WINEPREFIX="${WINEPREFIX:-$source/build/win64/wineprefix}"
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "-- $*"; }

rm -rf "$scratch" && mkdir -p "$scratch"
"$source/scripts/package.sh" --no-build --linux-tools "$source/build/native/bin" --out "$scratch/out" >"$scratch/package.log" 2>&1 ||
  { cat "$scratch/package.log"; fail "scripts/package.sh failed"; }
zip=$(ls "$scratch"/out/*.zip)
(cd "$scratch/out" && sha256sum -c --quiet "$(basename "$zip").sha256") || fail "the checksum does not match"
unzip -q "$zip" -d "$scratch/unpacked"
kit="$scratch/unpacked/$(basename "$zip" .zip)"
for file in README.txt bin/x86/Kdw32.dll bin/x64/Kdw32.dll include/kdw32.h lib/kdw32.def \
            lib/x86/libKdw32.dll.a lib/x86/Kdw32.lib lib/x64/libKdw32.dll.a lib/x64/Kdw32.lib \
            tools/linux/kdwcfg tools/linux/orderd tools/windows/kdwcfg.exe examples/vendor.toml \
            bin/x64/sample_host.exe samples/host/sample_host.c docs/host-guide.md docs/vendor-guide.md docs/contributing.md; do
  [ -s "$kit/$file" ] || fail "the kit lacks $file"
done
step "layout and checksum as expected"

exports=$(sed -n 's/^[ \t]\+\(KDW_[A-Za-z_]*\).*/\1/p' "$kit/lib/kdw32.def")
[ -n "$exports" ] || fail "no exports in lib/kdw32.def"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$source/build/win64/CMakeCache.txt")

# The sample host from the kit's header and MinGW import libraries; the 64-bit one runs its tour.
host64="$scratch/host64/bin/sample_host.exe"
mkdir -p "$(dirname "$host64")" "$scratch/host32"
x86_64-w64-mingw32-gcc-posix -Wall -I"$kit/include" "$kit/samples/host/sample_host.c" -L"$kit/lib/x64" -lKdw32 \
  -static -o "$host64" || fail "the sample host does not build against the 64-bit kit"
i686-w64-mingw32-gcc-posix -Wall -I"$kit/include" "$kit/samples/host/sample_host.c" -L"$kit/lib/x86" -lKdw32 \
  -static -o "$scratch/host32/sample_host.exe" || fail "the sample host does not link against the 32-bit kit"
"$source/tests/win/sample_tour.sh" "$kit/tools/linux/kdwcfg" "$wine_run" "$host64" "$kit/bin/x64/Kdw32.dll" "$kit" \
  >"$scratch/tour.log" 2>&1 || { cat "$scratch/tour.log"; fail "the sample host's tour against the kit failed"; }
# The kit's own sample host, as the vendor's guide runs it: from bin/x64 beside the DLL.
"$source/tests/win/sample_tour.sh" "$kit/tools/linux/kdwcfg" "$wine_run" "$kit/bin/x64/sample_host.exe" \
  "$kit/bin/x64/Kdw32.dll" "$kit" >"$scratch/kit-tour.log" 2>&1 ||
  { cat "$scratch/kit-tour.log"; fail "the kit's sample_host.exe failed its tour"; }
step "the sample host built against the kit, and the kit's own, ran every family under wine64"

# Microsoft import libraries: every export, under the names Microsoft's compiler calls them by.
for arch in x64 x86; do
  symbols=$(llvm-nm "$kit/lib/$arch/Kdw32.lib" 2>/dev/null)
  for name in $exports; do
    if [ "$arch" = x64 ]; then
      pattern="^[0-9a-f]+ T __imp_${name}\$"
    else
      pattern="^[0-9a-f]+ T __imp__${name}@[0-9]+\$"
    fi
    grep -Eq "$pattern" <<<"$symbols" || fail "lib/$arch/Kdw32.lib lacks $name (wanted /$pattern/)"
  done
  count=$(grep -Ec ' T __imp_' <<<"$symbols")
  [ "$count" -eq "$(wc -w <<<"$exports")" ] || fail "lib/$arch/Kdw32.lib has $count imports, the .def $(wc -w <<<"$exports")"
done
# The decorated 32-bit names must still be looked up undecorated in the DLL.
# (Outputs are read whole: grep -q would end a pipe early, which pipefail reports as a failure.)
name_types=$(llvm-readobj "$kit/lib/x86/Kdw32.lib" | grep 'Name type:' | sort | uniq -c)
[ "$(wc -l <<<"$name_types")" -eq 1 ] && grep -q "^ *$(wc -w <<<"$exports") Name type: undecorate\$" <<<"$name_types" ||
  fail "not every import of lib/x86/Kdw32.lib is looked up undecorated: $name_types"
step "both Kdw32.lib import every export, decorated _Name@N on 32 bits"

# A program built the way Microsoft's compiler builds it (clang in MSVC mode, the kit's header)
# that takes the address of every function, calls two (a query that fails before initialising,
# and the last error that says why) and exits through kernel32, linked with lld-link without
# any C runtime. The header needs no Windows header; the program's ExitProcess comes from a
# windows.h of its own.
mkdir -p "$scratch/msvc/include"
cat >"$scratch/msvc/include/windows.h" <<'EOF'
#define WINAPI __stdcall
__declspec(dllimport) void WINAPI ExitProcess(unsigned int code);
EOF
{
  echo '#include <windows.h>'
  echo '#include "kdw32.h"'
  echo 'void start(void) {'
  echo '    void *volatile every_function[] = {'
  for name in $exports; do echo "        (void *)&$name,"; done
  echo '    };'
  echo '    short major = 0, minor = 0;'
  echo '    unsigned short release = 0;'
  echo '    char text[1024];'
  echo '    char *buffer = text;'
  echo '    /* Before KDW_APP_Initialize every query fails and says why in the last-error text. */'
  echo '    KDW_RESULT r;'
  echo '    text[0] = 0;'
  echo '    r = KDW_RW_GetWizardVersion(&major, &minor, &release);'
  echo '    KDW_RESULT e = KDW_APP_GetLastError(&buffer);'
  echo '    ExitProcess(r == -1 && e == 1 && text[0] != 0 && every_function[0] ? 0u : 1u);'
  echo '}'
} >"$scratch/msvc/every_export.c"
for arch in x64 x86; do
  if [ "$arch" = x64 ]; then target=x86_64-pc-windows-msvc machine=x64 kernel=ExitProcess dlltool_machine=i386:x86-64
  else target=i686-pc-windows-msvc machine=x86 kernel=ExitProcess@4 dlltool_machine=i386; fi
  dir="$scratch/msvc/$arch"
  mkdir -p "$dir"
  printf 'LIBRARY kernel32.dll\nEXPORTS\n    %s\n' "$kernel" >"$dir/kernel32.def"
  llvm-dlltool -m "$dlltool_machine" -d "$dir/kernel32.def" -D kernel32.dll -l "$dir/kernel32.lib" -k
  clang --target="$target" -ffreestanding -fno-stack-protector -O1 -I"$kit/include" -I"$scratch/msvc/include" \
    -c "$scratch/msvc/every_export.c" -o "$dir/every_export.obj" || fail "the $arch program does not compile in MSVC mode"
  lld-link /nologo /machine:"$machine" /subsystem:console /nodefaultlib /entry:start /safeseh:no \
    /out:"$dir/every_export.exe" "$dir/every_export.obj" "$kit/lib/$arch/Kdw32.lib" "$dir/kernel32.lib" \
    >"$dir/link.log" 2>&1 || { cat "$dir/link.log"; fail "lld-link cannot link against lib/$arch/Kdw32.lib"; }
done
cp "$kit/bin/x64/Kdw32.dll" "$scratch/msvc/x64/"
"$wine_run" "$scratch/msvc/x64/every_export.exe" >/dev/null 2>&1 ||
  fail "the lld-linked program did not get the DLL's answers (exit status $?)"
step "lld-link linked against both Kdw32.lib without a C runtime; the 64-bit program ran"

# Version resources of the Windows binaries, the DLLs' visual-styles manifest.
for binary in "$kit/bin/x86/Kdw32.dll" "$kit/bin/x64/Kdw32.dll" "$kit/tools/windows/kdwcfg.exe" \
              "$kit/bin/x64/sample_host.exe"; do
  resources=$(llvm-readobj --coff-resources "$binary")
  grep -q 'Type: VERSIONINFO' <<<"$resources" || fail "$binary has no version resource"
  # The version strings of the resource are UTF-16.
  grep -qx "$version.0" <<<"$(strings -el "$binary")" || fail "$binary does not carry the version $version.0"
done
for binary in bin/x86/Kdw32.dll bin/x64/Kdw32.dll; do
  grep -q 'Type: MANIFEST' <<<"$(llvm-readobj --coff-resources "$kit/$binary")" || fail "$binary lost its manifest"
done
step "the DLLs, kdwcfg.exe and sample_host.exe carry version $version, the DLLs their manifest"

# The Windows set-up tool: a configuration the Linux tool verifies, and a key and a signature
# the Linux tool accepts.
work="$scratch/vendor"
mkdir -p "$work"
cp "$kit/tools/windows/kdwcfg.exe" "$kit/examples/vendor.toml" "$work/"
printf 'update body\r\n' >"$work/setup.exe"
(
  cd "$work"
  # Twice: a vendor builds again over the configuration of the last build.
  for _ in 1 2; do
    "$wine_run" kdwcfg.exe build vendor.toml -o KDWIZARD.CFG >build.log 2>&1 || { cat build.log; exit 1; }
  done
  "$wine_run" kdwcfg.exe keygen update.pem update.pub >keygen.log 2>&1 || { cat keygen.log; exit 1; }
  "$wine_run" kdwcfg.exe sign update.pem setup.exe --version 1.00.1 >sign.log 2>&1 || { cat sign.log; exit 1; }
) || fail "kdwcfg.exe failed under wine64"
"$kit/tools/linux/kdwcfg" verify "$work/KDWIZARD.CFG" >/dev/null || fail "the Linux kdwcfg rejects kdwcfg.exe's configuration"
grep -q 'PRIVATE KEY' "$work/keygen.log" && fail "kdwcfg.exe printed the private key"
linux_line=$("$kit/tools/linux/kdwcfg" pubkey "$work/update.pub" | grep '^UpdatePublicKey')
windows_line=$(tr -d '\r' <"$work/keygen.log" | grep '^UpdatePublicKey')
[ "$linux_line" = "$windows_line" ] || fail "the Linux kdwcfg reads another key from update.pub: $linux_line"
# The signature kdwcfg.exe wrote (r then s) checked by OpenSSL with the public key file, and the
# Windows tool's private key used by the Linux tool.
der_signature() {
  python3 -c 'import sys
raw = bytes.fromhex(open(sys.argv[1]).read().split("\nsignature ")[1].strip())
def integer(x):
    x = x.lstrip(b"\0") or b"\0"
    x = b"\0" + x if x[0] & 0x80 else x
    return b"\x02" + bytes([len(x)]) + x
body = integer(raw[:32]) + integer(raw[32:])
sys.stdout.buffer.write(b"\x30" + bytes([len(body)]) + body)' "$1"
}
# The signature covers the .sig's first four lines: the file's digest, name and version.
der_signature "$work/setup.exe.sig" >"$work/windows.der"
head -n 4 "$work/setup.exe.sig" >"$work/windows.statement"
grep -qx "sha256 $(sha256sum "$work/setup.exe" | cut -c1-64 | tr a-f A-F)" "$work/windows.statement" ||
  fail "kdwcfg.exe's signature file does not name the file's digest"
openssl dgst -sha256 -verify "$work/update.pub" -signature "$work/windows.der" "$work/windows.statement" >/dev/null ||
  fail "OpenSSL does not accept the signature kdwcfg.exe made"
"$kit/tools/linux/kdwcfg" verify-update "$work/setup.exe" --key "$work/update.pub" --version 1.00.1 >/dev/null ||
  fail "the Linux kdwcfg does not accept the signature kdwcfg.exe made"
"$kit/tools/linux/kdwcfg" sign "$work/update.pem" "$work/setup.exe" --version 1.00.1 -o "$work/linux.sig" >/dev/null ||
  fail "the Linux kdwcfg cannot use kdwcfg.exe's private key"
der_signature "$work/linux.sig" >"$work/linux.der"
head -n 4 "$work/linux.sig" >"$work/linux.statement"
openssl dgst -sha256 -verify "$work/update.pub" -signature "$work/linux.der" "$work/linux.statement" >/dev/null ||
  fail "the Linux kdwcfg's signature with kdwcfg.exe's key does not match its public key"
step "kdwcfg.exe built a configuration, a key and a signature the Linux kdwcfg accepts"
echo "the kit is complete and works from its own files"
