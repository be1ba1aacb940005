#!/usr/bin/env bash
# Installs a build (default build/) into a temporary prefix as a plain user, as
# `cmake --install build --prefix ~/.local` does, removes what it installed from, and runs the
# installed programs: scope-cli --version, devices (the demo driver), decode and print, the
# window's "Select Type" listing the installed sample catalogue (offscreen), and no folder of
# the build or the checkout compiled into a program.
set -euo pipefail
cd "$(dirname "$0")/.."
source="$PWD"
build="$(cd "${1:-build}" && pwd)"
fail() { echo "test-install.sh: $*" >&2; exit 1; }
[[ -f "$build/cmake_install.cmake" ]] || fail "no build in $build"
[[ -x "$build/tests/app/select_type_listing" ]] ||
  fail "$build has no tests/app/select_type_listing (built with Qt 6 and the tests)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"

# The plain user may not be able to read the checkout: it installs from a copy of the install
# scripts and of the files they name, with the scripts' paths moved to the copy.
copy="$work/copy"
mapfile -t scripts < <(find "$build" -name cmake_install.cmake)
{
  printf '%s\n' "${scripts[@]}"
  grep -ho '"/[^"]*"' "${scripts[@]}" | tr -d '"'
} | sort -u | while IFS= read -r file; do
  case "$file" in
    "$build"/*) to="$copy/build/${file#"$build"/}" ;;
    "$source"/*) to="$copy/source/${file#"$source"/}" ;;
    *) continue ;;
  esac
  [[ -f "$file" ]] || continue
  mkdir -p "$(dirname "$to")"
  cp -p "$file" "$to"
done
find "$copy/build" -name cmake_install.cmake -exec \
  sed -i -e "s#$build/#$copy/build/#g" -e "s#$source/#$copy/source/#g" {} +
# The window's catalogue check: what "Select Type" lists for the installed program.
cp "$build/tests/app/select_type_listing" "$work/"
mkdir -m 0700 "$work/home" "$work/runtime"

user=()
if ((EUID == 0)); then
  chown -R 65534:65534 "$work"
  user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
as_user() {
  "${user[@]}" env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
    QT_QPA_PLATFORM=offscreen "$@"
}

prefix="$work/prefix"
as_user cmake --install "$copy/build" --prefix "$prefix" >/dev/null
rm -rf "$copy"
cli="$prefix/bin/scope-cli"

# No folder of the build or of the checkout is left in a program (debug information aside).
while IFS= read -r program; do
  strip -o "$work/stripped" "$program"
  ! strings "$work/stripped" | grep -qF "$source" || fail "$program names $source"
done < <(find "$prefix" -type f \( -perm -u+x -o -name '*.so' \))

[[ "$(as_user "$cli" --version)" == "scope 1.1" ]] || fail "scope-cli --version"
[[ "$(as_user "$prefix/bin/scope" --version)" == "scope 1.1" ]] || fail "scope --version"

if [[ -f "$build/modules/libscope_devices.so" ]]; then
  devices="$(as_user "$cli" devices)" || fail "devices failed"
  [[ "$devices" == *"driver: demo channels: D0 D1 D2 D3 D4 D5 D6 D7"* ]] ||
    fail "devices printed: $devices"
fi

if [[ -f "$build/modules/libscope_decoding.so" ]]; then
  # 'A' in UART 8N1, 10 samples a bit on channel 1, idle high around it.
  for bit in 1 1 0 1 0 0 0 0 0 1 0 1 1; do
    for _ in 1 2 3 4 5 6 7 8 9 10; do printf "\\x0$bit"; done
  done >"$work/uart.raw"
  decoded="$(as_user "$cli" decode "$work/uart.raw" --stack uart:baudrate=100000 \
    --clock 1000000 --hex --ascii)" || fail "decode failed"
  [[ "$decoded" == "30 rx-data 41 'A'" ]] || fail "decode printed: $decoded"
fi

as_user "$cli" generate sinus "$work/tone.kta" --freq 1000
printed="$(as_user "$cli" print "$work/tone.kta" "$work/tone.pdf")" || fail "print failed"
[[ "$printed" =~ ^pages:\ [1-9][0-9]*$'\n'page:\ 4958\ x\ 7017$ && -s "$work/tone.pdf" ]] ||
  fail "print printed: $printed"

# The window lists the installed catalogue as scope-cli reads it, and keeps its files in the
# configuration folder.
catalogue="$prefix/share/scope/scope.cfg"
expected="$(as_user "$cli" catalogue "$catalogue" | sed -n 's/^group [0-9]*: \(.*\) \[[0-9]*\] first=-\{0,1\}[0-9]*$/\1/p; /^  /p')"
listed="$(as_user "$work/select_type_listing" "$prefix/bin/scope" "$work/home/.config" 2>/dev/null)" ||
  fail "Select Type could not be listed"
[[ -n "$expected" && "$listed" == "$expected" ]] ||
  fail "Select Type lists:"$'\n'"$listed"$'\n'"expected:"$'\n'"$expected"
[[ -f "$work/home/.config/scope/scope.DAT" && ! -e "$prefix/bin/scope.DAT" ]] ||
  fail "the settings are not in the configuration folder"

for file in share/doc/scope/README.md share/doc/scope/LICENSE share/man/man1/scope.1 \
  share/man/man1/scope-cli.1 share/applications/scope.desktop; do
  [[ -s "$prefix/$file" ]] || fail "$file is not installed"
done
echo "test-install.sh: passed"
