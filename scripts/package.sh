#!/usr/bin/env bash
# Makes the release kit: one zip with the DLLs for 32 and 64 bits, the header, MinGW and
# Microsoft-toolchain import libraries, the .def, kdwcfg for Linux and Windows, orderd for Linux,
# the sample host (64-bit program and source), the example vendor source and the guides, plus a
# SHA-256 file.
#
#   scripts/package.sh [--no-build] [--linux-tools DIR] [--out DIR]
#
# It builds the presets kit (Linux Release tools), win32 and win64 first; --no-build takes what
# those trees hold already and fails when something is missing. --linux-tools takes kdwcfg and
# orderd for Linux from DIR instead of the kit tree (the kit's check packs the test tree's, which
# are built already, rather than compiling them once more). The zip and its checksum land in DIR
# (default build/kit).
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
cd "$source_dir"

build=yes
out="$source_dir/build/kit"
linux_tools=build/kit/bin
while [ $# -gt 0 ]; do
  case "$1" in
    --no-build) build="" ;;
    --out) out="$2"; shift ;;
    --linux-tools) linux_tools="$2"; shift ;;
    *) echo "usage: scripts/package.sh [--no-build] [--linux-tools DIR] [--out DIR]" >&2; exit 2 ;;
  esac
  shift
done
mkdir -p "$out"
out="$(cd "$out" && pwd)"

if [ -n "$build" ]; then
  scripts/install-deps.sh
  cmake --preset kit >/dev/null
  cmake --build --preset kit --target kdwcfg orderd
  cmake --preset win32 >/dev/null
  cmake --build --preset win32
  cmake --preset win64 >/dev/null
  cmake --build --preset win64 --target Kdw32 kdwcfg sample_host
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win64/CMakeCache.txt 2>/dev/null || true)
[ -n "$version" ] || { echo "build/win64 is not configured: run without --no-build" >&2; exit 1; }
name="Kdw32-$version-kit"

# What goes where inside the kit, from the build trees; checked before anything is written.
declare -A built=(
  [bin/x86/Kdw32.dll]=build/win32/bin/Kdw32.dll
  [bin/x64/Kdw32.dll]=build/win64/bin/Kdw32.dll
  [bin/x64/sample_host.exe]=build/win64/bin/sample_host.exe
  [lib/x86/libKdw32.dll.a]=build/win32/lib/libKdw32.dll.a
  [lib/x64/libKdw32.dll.a]=build/win64/lib/libKdw32.dll.a
  [tools/windows/kdwcfg.exe]=build/win64/bin/kdwcfg.exe
  [tools/linux/kdwcfg]=$linux_tools/kdwcfg
  [tools/linux/orderd]=$linux_tools/orderd
)
# The 32-bit build writes the stdcall names (Name@N) beside its import library.
stdcall_def=build/win32/win/kdw32-stdcall.def
missing=""
for file in "${built[@]}" "$stdcall_def"; do
  [ -f "$file" ] || missing="$missing $file"
done
[ -z "$missing" ] || { echo "not built:$missing (run scripts/package.sh without --no-build)" >&2; exit 1; }

stage="$out/$name"
rm -rf "$stage" "$out/$name.zip" "$out/$name.zip.sha256"
mkdir -p "$stage"
for target in "${!built[@]}"; do
  mkdir -p "$stage/$(dirname "$target")"
  cp "${built[$target]}" "$stage/$target"
done
strip "$stage/tools/linux/kdwcfg" "$stage/tools/linux/orderd"

# Import libraries for Microsoft's linker, made from the .def. On 32 bits a WINAPI function is
# called by the decorated name _Name@N while the DLL exports Name: --kill-at records that.
mkdir -p "$stage/include" "$stage/samples" "$stage/docs"
cp win/dll/kdw32.def "$stage/lib/kdw32.def"
llvm-dlltool -m i386:x86-64 -d win/dll/kdw32.def -D Kdw32.dll -l "$stage/lib/x64/Kdw32.lib"
llvm-dlltool -m i386 -d "$stdcall_def" -D Kdw32.dll -l "$stage/lib/x86/Kdw32.lib" -k

cp include/kdw32.h "$stage/include/"
cp -r examples "$stage/examples"
mkdir -p "$stage/samples/host"
cp samples/host/sample_host.c "$stage/samples/host/"
cp -r docs/. "$stage/docs/"
sed "s/@VERSION@/$version/g" scripts/kit-readme.txt.in > "$stage/README.txt"

# Stable archive: sorted names, the time of the last commit on every entry, no owner fields.
stamp=$(git log -1 --format=%cI 2>/dev/null || date -u +%Y-%m-%dT%H:%M:%SZ)
find "$stage" -exec touch -d "$stamp" {} +
(cd "$out" && find "$name" -print | LC_ALL=C sort | zip -X -q -@ "$name.zip")
(cd "$out" && sha256sum "$name.zip" > "$name.zip.sha256")
rm -rf "$stage"
echo "$out/$name.zip"
echo "$out/$name.zip.sha256"
